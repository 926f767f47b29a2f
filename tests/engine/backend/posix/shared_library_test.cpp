/*
 * Opens shared libraries by name, looks up functions in them and checks the outcome together with
 * the log. The log is captured before the library object is made, because a failed opening is
 * logged too. The second constructor argument is the consequence that ends such a log line.
 */
#include "engine/backend/shared_library.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/log_capture.h"

using engine::SharedLibrary;

namespace {

using CurlVersion = char*();

TEST(SharedLibrary, OpensALibraryAndFindsItsFunctions) {
  testing_support::LogCapture log;
  const SharedLibrary curl("libcurl.so.4", "HTTP requests fail");
  ASSERT_TRUE(curl.isOpen());
  CurlVersion* version = nullptr;
  ASSERT_TRUE(curl.resolve("curl_version", version));
  // rfind from position 0 can match only at the start, so a result of 0 means that the text begins
  // with this prefix.
  EXPECT_EQ(std::string(version()).rfind("libcurl/", 0), 0u);
  EXPECT_TRUE(log.lines().empty());
}

TEST(SharedLibrary, AMissingFunctionIsOneLogLineAndNull) {
  testing_support::LogCapture log;
  const SharedLibrary curl("libcurl.so.4", "HTTP requests fail");
  CurlVersion* function = nullptr;
  // A successful lookup first makes the pointer non-null, so the next one shows that a failure
  // sets it back to null.
  ASSERT_TRUE(curl.resolve("curl_version", function));
  EXPECT_FALSE(curl.resolve("curl_no_such_function", function));
  EXPECT_EQ(function, nullptr);
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"libcurl.so.4 has no curl_no_such_function; HTTP requests fail."});
}

TEST(SharedLibrary, AMissingLibraryStaysClosedAfterOneLogLine) {
  testing_support::LogCapture log;
  const SharedLibrary missing("libtindrakel-no-such-library.so.9", "sounds stay silent");
  EXPECT_FALSE(missing.isOpen());
  CurlVersion* version = nullptr;
  EXPECT_FALSE(missing.resolve("curl_version", version));
  EXPECT_EQ(version, nullptr);
  // The failed lookup on the closed library adds no second line.
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string& line = log.lines().front();
  EXPECT_EQ(line.rfind("Cannot open libtindrakel-no-such-library.so.9 (", 0), 0u) << line;
  EXPECT_TRUE(line.ends_with("); sounds stay silent.")) << line;
}

}  // namespace

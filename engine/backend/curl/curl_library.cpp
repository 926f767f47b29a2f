/*
 * Loads libcurl's functions into one table the first time they are asked for and keeps the
 * outcome, null included, so a failed load is not tried again.
 */
#include "engine/backend/curl/curl_library.h"

#include "engine/backend/shared_library.h"
#include "engine/core/log.h"

namespace engine {
namespace {

const CurlLibrary* openCurl() {
  static const SharedLibrary library("libcurl.so.4", "HTTP requests fail");
  static CurlLibrary functions;
#define TK_CURL_RESOLVE(member, function) &&library.resolve(#function, functions.member)
  // The list expands to a chain of &&, which ends at the first function not found.
  const bool resolved = library.isOpen() TK_CURL_FUNCTIONS(TK_CURL_RESOLVE);
#undef TK_CURL_RESOLVE
  if (!resolved) return nullptr;
  if (functions.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    logf("Cannot initialise libcurl; HTTP requests fail.");
    return nullptr;
  }
  return &functions;
}

}  // namespace

const CurlLibrary* curlLibrary() {
  static const CurlLibrary* const library = openCurl();
  return library;
}

}  // namespace engine

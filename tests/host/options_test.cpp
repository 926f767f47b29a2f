// The command line: what each option sets, and every refusal in one line.
#include "host/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "desktop/desktop_host.h"
#include "tests/support/picture_files.h"

namespace {

using host::Options;
using host::OptionsOutcome;
using host::parseOptions;

// Lets a test write its command line as a braced list. The views point at string literals, which
// outlive the vector that dies on return.
OptionsOutcome parse(std::vector<std::string_view> args) { return parseOptions(args); }

TEST(OptionsTest, DefaultsSuitAWindowOnAPhoneShapedFrame) {
  OptionsOutcome outcome = parse({});
  // Asserted rather than expected: the options below mean something only when the outcome is to
  // run.
  ASSERT_EQ(outcome.action, OptionsOutcome::Action::Run);
  EXPECT_EQ(outcome.options.frameWidth, 720);
  EXPECT_EQ(outcome.options.frameHeight, 1280);
  EXPECT_FALSE(outcome.options.headless);
  // Without --lang the language stays unset and reads as false, so a caller can tell "not asked
  // for" from a chosen language.
  EXPECT_FALSE(outcome.options.language);
  EXPECT_EQ(outcome.options.platform, engine::TargetPlatform::Desktop);
  EXPECT_FALSE(outcome.options.assetsDir.empty());
}

TEST(OptionsTest, EveryOptionSetsItsValueInEitherSpelling) {
  // The list mixes the two spellings, "--lang=ja" in one argument and "--frame" followed by its
  // value in the next. It also holds values that start with a dash: "-" after --script, and -3
  // behind an equals sign.
  OptionsOutcome outcome = parse({"--frame",
                                  "1080x1920",
                                  "--lang=ja",
                                  "--platform",
                                  "android",
                                  "--data-dir",
                                  "/tmp/d",
                                  "--assets=/a",
                                  "--script",
                                  "-",
                                  "--version-url",
                                  "http://127.0.0.1:8000/v.xml",
                                  "--ca-file",
                                  "ca.pem",
                                  "--seed",
                                  "18446744073709551615",
                                  "--consent-status=-3",
                                  "--verbose",
                                  "--draw-every-frame",
                                  "--sway"});
  // On a refusal the message names the option at fault, which the bare action would not tell in so
  // long a list.
  ASSERT_EQ(outcome.action, OptionsOutcome::Action::Run) << outcome.error;
  const Options& o = outcome.options;
  EXPECT_EQ(o.frameWidth, 1080);
  EXPECT_EQ(o.frameHeight, 1920);
  EXPECT_EQ(o.language, engine::LanguageType::Japanese);
  EXPECT_EQ(o.platform, engine::TargetPlatform::Android);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.assetsDir, "/a");
  EXPECT_EQ(o.scriptFile, "-");
  EXPECT_TRUE(o.headless);  // a script runs headless
  EXPECT_EQ(o.versionUrl, "http://127.0.0.1:8000/v.xml");
  EXPECT_EQ(o.caFile, "ca.pem");
  // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value. Reading the seed through
  // a signed integer or a double would lose it.
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_EQ(o.consentStatus, -3);
  EXPECT_TRUE(o.verbose);
  // The default side of the flag: it must be off unless given, or the check above would pass for a
  // value that is stuck on.
  EXPECT_FALSE(parse({}).options.verbose);
  EXPECT_TRUE(o.drawEveryFrame);
  // Parsed again with the script alone, to show that a headless script run does not switch this on
  // by itself. The sway is checked the same way below.
  EXPECT_FALSE(parse({"--script", "-"}).options.drawEveryFrame);
  EXPECT_TRUE(o.sway);
  EXPECT_FALSE(parse({"--script", "-"}).options.sway);
  // The other spelling and the other language from the list above, so both values and both forms
  // of --lang are covered.
  EXPECT_EQ(parse({"--lang", "en"}).options.language, engine::LanguageType::English);
}

TEST(OptionsTest, HelpAndVersionWinOverEverythingAfterThem) {
  // Parsing ends at --help, so "--bogus", which is refused on its own, is not reached.
  EXPECT_EQ(parse({"--help", "--bogus"}).action, OptionsOutcome::Action::Help);
  // Valid options before --version do not get in its way: 10x10 is an accepted frame, and the
  // action is still Version.
  EXPECT_EQ(parse({"--frame", "10x10", "--version"}).action, OptionsOutcome::Action::Version);
  // The two literals join at compile time, so TK_VERSION_FOR_TESTS has to be defined by the build
  // as a quoted string.
  EXPECT_EQ(host::versionText(), "tindrakel " TK_VERSION_FOR_TESTS);
}

TEST(OptionsTest, HelpListsEveryOption) {
  const std::string help = host::helpText();
  // The list is written by hand and not drawn from the parser, so a new option has to be added
  // here too. Each entry includes its value's placeholder, which pins the wording of the help as
  // well as the name.
  for (const char* option :
       {"--help", "--version", "--frame WxH", "--lang ja|en", "--data-dir DIR", "--platform android|desktop",
        "--headless", "--script FILE", "--version-url URL", "--ca-file FILE", "--seed N",
        "--consent-status N", "--assets DIR", "--verbose", "--draw-every-frame", "--sway"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(OptionsTest, RefusesBadOptionsInOneLine) {
  struct Refused {
    // The arguments without the program's name: the first element is already read as an option, as
    // "--bogus" shows.
    std::vector<std::string_view> args;
    const char* error;
  };
  // The messages are compared whole, so a change of wording has to be made here too. The frame
  // rows probe the limits one by one: "0x1280" has a width below 1, "9000x100" one above 8192,
  // "720x1280x3" a part too many, and "+7x9" a sign, which is refused although 7 is in range.
  const Refused cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"-h"}, "unknown option \"-h\""},
      {{"game.tks"}, "unknown option \"game.tks\""},
      {{"--frame"}, "--frame needs WxH"},
      {{"--frame", "720"}, "--frame needs WIDTHxHEIGHT in pixels, each 1 to 8192, not \"720\""},
      {{"--frame", "0x1280"}, "--frame needs WIDTHxHEIGHT in pixels, each 1 to 8192, not \"0x1280\""},
      {{"--frame", "720x1280x3"}, "--frame needs WIDTHxHEIGHT in pixels, each 1 to 8192, not \"720x1280x3\""},
      {{"--frame", "9000x100"}, "--frame needs WIDTHxHEIGHT in pixels, each 1 to 8192, not \"9000x100\""},
      {{"--frame", "+7x9"}, "--frame needs WIDTHxHEIGHT in pixels, each 1 to 8192, not \"+7x9\""},
      {{"--lang", "fr"}, "--lang needs ja or en, not \"fr\""},
      {{"--platform", "ios"}, "--platform needs android or desktop, not \"ios\""},
      {{"--seed", "-1"}, "--seed needs a whole number from 0, not \"-1\""},
      {{"--seed", "1.5"}, "--seed needs a whole number from 0, not \"1.5\""},
      {{"--consent-status", "two"}, "--consent-status needs a whole number, not \"two\""},
      {{"--version-url", "ftp://x"}, "--version-url needs an https:// or http:// address, not \"ftp://x\""},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--headless"}, "--headless needs --script FILE (or --script - for standard input)"},
      {{"--script="}, "--script needs a file, or - for standard input"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
  };
  for (const Refused& c : cases) {
    OptionsOutcome outcome = parseOptions(c.args);
    EXPECT_EQ(outcome.action, OptionsOutcome::Action::Refuse) << c.error;
    EXPECT_EQ(outcome.error, c.error);
    // Checks the table as well: an expected text with a line break in it would pass the comparison
    // above but fail here.
    EXPECT_EQ(outcome.error.find('\n'), std::string::npos);
  }
}

TEST(OptionsTest, NamedFilesMustBeThereBeforeAnythingStarts) {
  engine_test::TempDir dir;
  auto root = [&dir] { return std::filesystem::path(dir.path()); };
  // The stream is a temporary, so it is closed and the script is on disk before the next statement
  // runs.
  std::ofstream(root() / "play.tks") << "wait 1\n";
  Options options;
  // The assets folder has to exist for the checks that follow, or its own message would come back
  // instead of an empty one.
  options.assetsDir = dir.path();
  EXPECT_EQ(host::checkOptionFiles(options), "");
  options.scriptFile = "-";
  // "-" stands for standard input and is not looked up as a file.
  EXPECT_EQ(host::checkOptionFiles(options), "");
  options.scriptFile = (root() / "play.tks").string();
  EXPECT_EQ(host::checkOptionFiles(options), "");

  options.scriptFile = (root() / "missing.tks").string();
  EXPECT_EQ(host::checkOptionFiles(options), "cannot read the script " + options.scriptFile);
  options.scriptFile = dir.path();  // a folder is no script
  EXPECT_EQ(host::checkOptionFiles(options), "cannot read the script " + options.scriptFile);
  // Cleared so that the CA file is the only thing wrong in the next check.
  options.scriptFile.clear();
  options.caFile = (root() / "ca.pem").string();
  EXPECT_EQ(host::checkOptionFiles(options), "cannot read the --ca-file " + options.caFile);
  // The CA file named above is still absent, so this also fixes the order: the assets folder is
  // reported before it.
  options.assetsDir = (root() / "nothing").string();
  EXPECT_EQ(host::checkOptionFiles(options),
            "no assets folder " + options.assetsDir + " (build the assets target, or give --assets DIR)");
}

// The environment variable for the length of a test, then as it was.
class ScopedEnv {
 public:
  // A null value removes the variable for the test, which is not the same as setting it to an
  // empty string.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied at once, because the pointer from getenv may no longer hold after
    // the variable is changed.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // A variable that was not set before is removed again rather than left behind as an empty one.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name has to outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDirectoryTest, TheOptionThenXdgDataHomeThenHome) {
  Options options;
  ScopedEnv home("HOME", "/home/player");
  {
    // The block puts XDG_DATA_HOME back at its end, before the next value is tried.
    ScopedEnv xdg("XDG_DATA_HOME", "/data");
    EXPECT_EQ(desktop::dataDirectory(options), "/data/tindrakel");
    // The option is taken as it stands: "/qa/run1" gets no "/tindrakel" after it, while the folder
    // from the environment does.
    options.dataDir = "/qa/run1";
    EXPECT_EQ(desktop::dataDirectory(options), "/qa/run1");
    options.dataDir.clear();
  }
  {
    // A relative XDG_DATA_HOME is invalid and ignored.
    ScopedEnv xdg("XDG_DATA_HOME", "relative");
    EXPECT_EQ(desktop::dataDirectory(options), "/home/player/.local/share/tindrakel");
  }
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(desktop::dataDirectory(options), "/home/player/.local/share/tindrakel");
  // A second guard on the same variable. Destructors run in reverse order, so this one puts
  // "/home/player" back first and then the outer one restores the real value.
  ScopedEnv noHome("HOME", nullptr);
  // With no option and neither variable there is nothing to build a path from, and the result is
  // empty rather than a relative path.
  EXPECT_EQ(desktop::dataDirectory(options), "");
}

}  // namespace

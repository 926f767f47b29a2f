/*
 * Turns the command line into an Options value or a one-line reason to refuse it. One table holds
 * each option's name, value placeholder, help line and storing function; parseOptions() looks the
 * arguments up in it and helpText() prints it, so the two stay in step. A storing function returns
 * an error text, empty on success, and the first error ends the parsing. checkOptionFiles() is the
 * part that looks at the disk, and it expects options that parseOptions() has completed with an
 * assets folder.
 */
#include "host/options.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>

#include "host/asset_location.h"
#include "host/controls.h"

#ifndef TK_VERSION
// Stands in when the build defines no version; versionText() then gives "tindrakel 0".
#define TK_VERSION "0"
#endif

namespace host {
namespace {

// The error text of --frame spells out 8192 itself, so the two must change together.
constexpr int kMaxFrameSide = 8192;

// True only when the number takes up the whole text: "12px" stops at the p, so end falls short and
// it is refused. Leading blanks and numbers too large for T are refused too, and so is a minus
// sign when T is unsigned. The value may have been written even when the result is false, as 12 is
// here, so use it only on true.
template <typename T>
bool parseWhole(std::string_view text, T& value) {
  if (text.empty() || text.front() == '+') return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Splits at the first x: "720x1280" gives 720 and 1280, while "720x1280x2" leaves "1280x2" as the
// height and is refused.
bool parseFrame(std::string_view text, int& width, int& height) {
  size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return parseWhole(text.substr(0, x), width) && parseWhole(text.substr(x + 1), height) && width > 0 &&
         height > 0 && width <= kMaxFrameSide && height <= kMaxFrameSide;
}

// One option: its name, the placeholder of its value (empty for a flag),
// its help line, and how it stores the value (an error text when refused).
struct OptionSpec {
  std::string_view name;
  std::string_view value;
  std::string_view help;
  // Null for --help and --version, which parseOptions() answers before it gets to this call;
  // calling an empty std::function would throw.
  std::function<std::string(Options&, std::string_view)> apply;
};

// Builds the end of a refusal from the rule and the text given: --lang needs ja or en, not "fr".
std::string needsText(std::string_view what, std::string_view got) {
  return std::string(what) + ", not \"" + std::string(got) + "\"";
}

// Built on the first call and kept until the program ends, so the pointers findSpec() returns stay
// valid. The order of the entries is the order of the help text.
const std::vector<OptionSpec>& optionSpecs() {
  static const std::vector<OptionSpec> specs = {
      {"--help", "", "print this help and exit", nullptr},
      {"--version", "", "print the version and exit", nullptr},
      {"--frame", "WxH", "the phone's frame in pixels (default 720x1280); a window shows it scaled to fit",
       [](Options& o, std::string_view v) {
         return parseFrame(v, o.frameWidth, o.frameHeight)
                    ? std::string()
                    : needsText("--frame needs WIDTHxHEIGHT in pixels, each 1 to 8192", v);
       }},
      {"--lang", "ja|en", "the device language the game is told (default: from $LANG)",
       [](Options& o, std::string_view v) {
         if (v == "ja")
           o.language = engine::LanguageType::Japanese;
         else if (v == "en")
           o.language = engine::LanguageType::English;
         else
           return needsText("--lang needs ja or en", v);
         return std::string();
       }},
      {"--platform", "android|desktop", "the platform the game is told it runs on (default desktop)",
       [](Options& o, std::string_view v) {
         if (v == "android")
           o.platform = engine::TargetPlatform::Android;
         else if (v == "desktop")
           o.platform = engine::TargetPlatform::Desktop;
         else
           return needsText("--platform needs android or desktop", v);
         return std::string();
       }},
      {"--data-dir", "DIR", "keep the settings in DIR (default $XDG_DATA_HOME/tindrakel)",
       [](Options& o, std::string_view v) {
         // Stored before it is tested, which does no harm: on an error parseOptions() returns a
         // fresh outcome without these options.
         o.dataDir = v;
         return v.empty() ? std::string("--data-dir needs a folder") : std::string();
       }},
      {"--assets", "DIR",
       "take pictures, sounds and the font from DIR (default: share/tindrakel beside the "
       "program's bin folder, else the assets of the build it came from)",
       [](Options& o, std::string_view v) {
         o.assetsDir = v;
         return v.empty() ? std::string("--assets needs a folder") : std::string();
       }},
      {"--headless", "", "run without a window, drawing offscreen, 60 frames per game second; needs --script",
       [](Options& o, std::string_view) {
         o.headless = true;
         return std::string();
       }},
      {"--verbose", "", "in the window, write the debug log to standard error (headless runs always do)",
       [](Options& o, std::string_view) {
         o.verbose = true;
         return std::string();
       }},
      {"--draw-every-frame", "",
       "headless: draw every frame as a window would (for timing runs); otherwise only a "
       "screenshot draws",
       [](Options& o, std::string_view) {
         o.drawEveryFrame = true;
         return std::string();
       }},
      {"--sway", "",
       "headless: the hand-over sways the phone during a mission, as in the window (where it is on "
       "unless F4 turned it off)",
       [](Options& o, std::string_view) {
         o.sway = true;
         return std::string();
       }},
      {"--script", "FILE",
       "run the commands of FILE headless (implies --headless); - reads them one by one "
       "from standard input and answers each with ok or error: REASON",
       [](Options& o, std::string_view v) {
         o.scriptFile = v;
         // Set here so that --script alone passes the check at the end of parseOptions().
         o.headless = true;
         return v.empty() ? std::string("--script needs a file, or - for standard input") : std::string();
       }},
      {"--version-url", "URL",
       "fetch the version document from URL (http:// is allowed for local QA servers)",
       [](Options& o, std::string_view v) {
         o.versionUrl = v;
         // The comparison is case-sensitive, so the scheme must be in lower case; the rest of the
         // address is not examined here.
         bool web = v.starts_with("https://") || v.starts_with("http://");
         return web ? std::string() : needsText("--version-url needs an https:// or http:// address", v);
       }},
      {"--ca-file", "FILE", "also trust the certificate authorities in this PEM file",
       [](Options& o, std::string_view v) {
         o.caFile = v;
         return v.empty() ? std::string("--ca-file needs a PEM file") : std::string();
       }},
      {"--seed", "N", "draw missions from a fixed sequence seeded with N, for reproducible runs",
       [](Options& o, std::string_view v) {
         uint64_t seed = 0;
         if (!parseWhole(v, seed)) return needsText("--seed needs a whole number from 0", v);
         // The seed is optional, so a seed of 0 differs from no seed at all.
         o.seed = seed;
         return std::string();
       }},
      {"--consent-status", "N",
       "store N as the host's ad-consent status (1: none asked, 2: agreed, other: refused)",
       [](Options& o, std::string_view v) {
         int status = 0;
         if (!parseWhole(v, status)) return needsText("--consent-status needs a whole number", v);
         o.consentStatus = status;
         return std::string();
       }},
  };
  return specs;
}

const OptionSpec* findSpec(std::string_view name) {
  for (const OptionSpec& spec : optionSpecs())
    if (spec.name == name) return &spec;
  return nullptr;
}

OptionsOutcome refuse(std::string error) {
  OptionsOutcome outcome;
  outcome.action = OptionsOutcome::Action::Refuse;
  outcome.error = std::move(error);
  return outcome;
}

}  // namespace

// Arguments are handled from left to right. A repeated option overwrites the earlier value, and
// --help or --version returns at once: a bad option before it is still refused, while whatever
// follows it is not looked at.
OptionsOutcome parseOptions(const std::vector<std::string_view>& args) {
  OptionsOutcome outcome;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // The name ends at the first equals sign, so the value may hold others: "--data-dir=a=b" gives
    // the folder "a=b". "--seed=" counts as a value that is present but empty, so the option
    // refuses it instead of taking the next argument.
    if (size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      inlineValue = arg.substr(equals + 1);
    }
    const OptionSpec* spec = findSpec(name);
    if (!spec) return refuse("unknown option \"" + std::string(arg) + "\"");
    if (name == "--help") return OptionsOutcome{OptionsOutcome::Action::Help, {}, {}};
    if (name == "--version") return OptionsOutcome{OptionsOutcome::Action::Version, {}, {}};
    std::string_view value;
    if (spec->value.empty()) {
      if (inlineValue) return refuse(std::string(name) + " takes no value");
    } else if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      // Takes the next argument whatever it looks like, which lets "--script -" work; it also
      // means "--data-dir --sway" names a folder "--sway". The increment keeps the loop from
      // reading the value as an option.
      value = args[++i];
    } else {
      return refuse(std::string(name) + " needs " + std::string(spec->value));
    }
    if (std::string error = spec->apply(outcome.options, value); !error.empty()) return refuse(error);
  }
  // Tested after the loop because --headless and --script may come in either order.
  if (outcome.options.headless && outcome.options.scriptFile.empty())
    return refuse("--headless needs --script FILE (or --script - for standard input)");
  // Empty can only mean that --assets was not given, since an empty value has been refused above.
  if (outcome.options.assetsDir.empty()) outcome.options.assetsDir = defaultAssetsDir();
  return outcome;
}

std::string checkOptionFiles(const Options& options) {
  // With an error_code the filesystem calls return false on a failure instead of throwing, so a
  // path that cannot be examined counts as missing.
  std::error_code error;
  if (!std::filesystem::is_directory(options.assetsDir, error))
    return "no assets folder " + options.assetsDir + " (build the assets target, or give --assets DIR)";
  auto readable = [&error](const std::string& path) {
    // Both tests are needed: a folder can be opened as a stream on some systems, and a regular
    // file may exist without being readable. A named pipe is refused as well.
    return std::filesystem::is_regular_file(path, error) && std::ifstream(path).good();
  };
  if (!options.scriptFile.empty() && options.scriptFile != "-" && !readable(options.scriptFile))
    return "cannot read the script " + options.scriptFile;
  if (!options.caFile.empty() && !readable(options.caFile))
    return "cannot read the --ca-file " + options.caFile;
  return {};
}

std::string helpText() {
  std::string text =
      "Usage: tindrakel [OPTION]...\n"
      "Tindrakel, the pass-the-phone party game, in a window or headless.\n\n";
  for (const OptionSpec& spec : optionSpecs()) {
    std::string left = "  " + std::string(spec.name);
    if (!spec.value.empty()) left += " " + std::string(spec.value);
    // The help line starts after 28 characters. "  --lang ja|en" has 14 and is padded with 14
    // blanks; "  --platform android|desktop" has exactly 28, which would leave no gap, so its help
    // goes on the next line behind 28 blanks.
    if (left.size() < 28)
      left.resize(28, ' ');
    else
      left += "\n" + std::string(28, ' ');
    text += left + std::string(spec.help) + "\n";
  }
  text +=
      "\nIn the window:\n" + controlsText("  ", "\n") +
      "\nScript commands (one a line, # at the start of a line is a comment):\n"
      "  wait S | tap PATH | tapxy X Y | drag X1 Y1 X2 Y2 S | key back|enter|delete | text STRING\n"
      "  tilt X Y [Z] | host pause|consent|purge | background | foreground\n"
      "  dump FILE | store FILE | screenshot FILE | expect-scene NAME\n"
      "\nExit status: 0 when every command ran and succeeded (the game may end with the last one), 1 on a\n"
      "failure or when the game ended before the script's last command, 2 on a bad option.\n";
  return text;
}

std::string versionText() { return std::string("tindrakel ") + TK_VERSION; }

}  // namespace host

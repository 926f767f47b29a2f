// The game in the browser, and its side of the page interface
// (page_interface.h). The page (page/*.js) starts it with an argument
// vector in the desktop program's options (the frame it measured, the
// language, QA settings from the address), then drives it through the
// functions below: a frame per animation frame, and the player's touches,
// keys, typing and motion as they come. With --headless only automation
// commands step the frames, on a virtual clock.
#include "web/page_interface.h"

#include <emscripten.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/director.h"
#include "engine/ui/text_field.h"
#include "game/app/constants.h"
#include "game/app/screen_pictures.h"
#include "game/app/screen_setup.h"
#include "host/automation.h"
#include "host/file_writing.h"
#include "host/game_hooks.h"
#include "host/options.h"
#include "host/result_picture.h"
#include "web/motion_reading.h"
#include "web/web_automation.h"
#include "web/web_host.h"

// The page's hidden text box follows the focused text field, so a phone
// shows its keyboard (and input method) over it. Frame pixels; active 0 hides it.
EM_JS(void, tk_page_text_field,
      (int active, double x, double y, double width, double height, const char* text),
      { Module.tindrakelHost.textField(active, x, y, width, height, UTF8ToString(text)); });

// The page keeps the file in IndexedDB (page/persistence.js); a flush during
// a save is saved again right after it, never lost.
EM_JS(void, tk_page_store_flushed, (const char* path),
      { Module.tindrakelHost.storeFlushed(UTF8ToString(path)); });

// The phone buzzes where the browser can (navigator.vibrate).
EM_JS(void, tk_page_vibrate, (int milliseconds), { Module.tindrakelHost.vibrate(milliseconds); });

// The result screen came or went: the page shows its share button while it
// is up, beside the screen's main button (its box in frame pixels).
EM_JS(void, tk_page_result_shown, (int shown, double x, double y, double width, double height),
      { Module.tindrakelHost.resultShown(shown, x, y, width, height); });

namespace {

// A node's box in frame pixels, top-left first.
struct FrameBox {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const FrameBox&) const = default;
};
FrameBox frameBoxOf(const engine::Node& node) {
  const engine::View& view = engine::Director::shared().getView();
  const engine::Size& size = node.getContentSize();
  const engine::Vec2 topLeft = view.convertDesignPointToFrame(node.convertToWorldSpace({0, size.height}));
  const engine::Vec2 bottomRight = view.convertDesignPointToFrame(node.convertToWorldSpace({size.width, 0}));
  return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

struct Session {
  Session(const host::Options& options, web::MotionReading::Convention motion)
      : game(options), host(options, game, motion), automation(host) {}

  host::GameHooks game;
  web::WebHost host;
  host::Automation automation;
  bool fingerRefused = false;
  engine::TextField* typingInto = nullptr;

  void followTextField() {
    engine::TextField* field = engine::TextField::focused();
    if (field == typingInto) return;
    typingInto = field;
    if (!field) {
      tk_page_text_field(0, 0, 0, 0, 0, "");
      return;
    }
    const FrameBox box = frameBoxOf(*field);
    tk_page_text_field(1, box.x, box.y, box.width, box.height, field->getText().c_str());
  }

  // Told when the result screen comes with its button, whenever that
  // button moves (the screen slides in), and when it goes.
  std::optional<FrameBox> resultButton;
  void followResult() {
    const engine::Node* button = game.shownResult() ? game.primaryButton() : nullptr;
    const std::optional<FrameBox> now = button ? std::optional(frameBoxOf(*button)) : std::nullopt;
    if (now == resultButton) return;
    resultButton = now;
    const FrameBox box = now.value_or(FrameBox{});
    tk_page_result_shown(now ? 1 : 0, box.x, box.y, box.width, box.height);
  }
};

Session* session = nullptr;

enum class Touch { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };
enum class Key { Back = 1, Enter = 2 };

char* copyForPage(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

// argv: the desktop program's options; the page also passes --motion-inverted
// first when the browser is one of iOS's.
int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  auto motion = web::MotionReading::Convention::Standard;
  if (!args.empty() && args.front() == "--motion-inverted") {
    motion = web::MotionReading::Convention::Inverted;
    args.erase(args.begin());
  }
  host::OptionsOutcome parsed = host::parseOptions(args);
  if (parsed.action != host::OptionsOutcome::Action::Run) {
    engine::logf("tindrakel: %s", parsed.error.c_str());
    return host::kExitUsage;
  }
  session = new Session(parsed.options, motion);
  if (!session->host.open()) {
    delete session;
    session = nullptr;
    return host::kExitFailure;
  }
  return host::kExitOk;
}

extern "C" {

// 2 or 1: the picture set the game picks for a frame that wide.
EMSCRIPTEN_KEEPALIVE int tk_picture_ratio(int frameWidth) {
  return static_cast<int>(tindrakel::pictureRatioForFrameWidth(static_cast<float>(frameWidth)));
}

// Unpacks a gzip file (the font travels compressed); 1 when done.
EMSCRIPTEN_KEEPALIVE int tk_gunzip(const char* from, const char* to) {
  gzFile in = gzopen(from, "rb");
  std::FILE* out = in ? std::fopen(to, "wb") : nullptr;
  bool ok = out != nullptr;
  char buffer[1 << 16];
  int read = 0;
  while (ok && (read = gzread(in, buffer, sizeof buffer)) > 0)
    ok = std::fwrite(buffer, 1, static_cast<size_t>(read), out) == static_cast<size_t>(read);
  ok = ok && read == 0;
  if (out) ok = std::fclose(out) == 0 && ok;
  if (in) gzclose(in);
  if (!ok) engine::logf("Cannot unpack %s to %s.", from, to);
  return ok ? 1 : 0;
}

// One frame of dt seconds; 0 once the game has ended the app.
EMSCRIPTEN_KEEPALIVE int tk_frame(double dt) {
  if (!session) return 0;
  session->host.runPageFrame(static_cast<float>(dt));
  session->followTextField();
  session->followResult();
  return session->host.endRequested() ? 0 : 1;
}

// The pictures and sheets in the order the page fetches them (screens a
// player reaches sooner first), a name a line; the whole font, which the
// screens with team names wait for, goes after the first screens it is
// needed by. The page frees the answer.
EMSCRIPTEN_KEEPALIVE char* tk_fetch_order() {
  const std::vector<std::string> pictures = tindrakel::picturesInReachOrder("mensekiScene");
  // The title waits for the pictures of the screens it leads to and, since
  // some of them show team names, for the whole font: it comes right after
  // the last of those pictures.
  const std::vector<std::string> title = tindrakel::picturesToPreload("titleScene");
  size_t fontAfter = 0;
  for (size_t i = 0; i < pictures.size(); ++i)
    if (std::find(title.begin(), title.end(), pictures[i]) != title.end()) fontAfter = i;
  std::string order;
  for (size_t i = 0; i < pictures.size(); ++i) {
    // A sheet is its property list and its texture, named after it.
    order += pictures[i] + "\n";
    if (pictures[i].ends_with(".plist")) order += pictures[i].substr(0, pictures[i].size() - 6) + ".png\n";
    if (i == fontAfter) order += std::string("fonts/") + tindrakel::FONT_FILE_NAME + "\n";
  }
  return copyForPage(order);
}

// A file the page wrote into the assets; the whole font in place of the small one.
EMSCRIPTEN_KEEPALIVE void tk_asset_arrived() {
  if (session) session->host.assets().fileArrived();
}

EMSCRIPTEN_KEEPALIVE void tk_font_complete() {
  if (session) session->host.assets().fontArrived();
}

// 1 while the running screen takes touches and keys (its pictures are in).
EMSCRIPTEN_KEEPALIVE int tk_screen_ready() { return session && session->host.assets().ready() ? 1 : 0; }

// The first finger, at a point of the frame in pixels. 1 when the screen
// took it; 0 while the screen waits for its pictures (its overlay says so).
EMSCRIPTEN_KEEPALIVE int tk_touch(int phase, double x, double y) {
  if (!session) return 0;
  // A finger put down while the screen waits stays out until it is lifted.
  if (static_cast<Touch>(phase) == Touch::Began) session->fingerRefused = !session->host.assets().ready();
  if (session->fingerRefused) return 0;
  host::HostInput& input = session->host.input();
  const engine::Vec2 point = session->host.frameToDesign(x, y);
  switch (static_cast<Touch>(phase)) {
    case Touch::Began:
      input.touchBegan(point);
      break;
    case Touch::Moved:
      input.touchMoved(point);
      break;
    case Touch::Ended:
      input.touchEnded(point);
      break;
    case Touch::Cancelled:
      input.touchCancelled();
      break;
  }
  session->followTextField();
  return 1;
}

EMSCRIPTEN_KEEPALIVE void tk_key(int key, int down) {
  if (!session || !session->host.assets().ready()) return;
  const engine::KeyCode code =
      static_cast<Key>(key) == Key::Back ? engine::KeyCode::Back : engine::KeyCode::Enter;
  if (down)
    session->host.input().keyPressed(code);
  else
    session->host.input().keyReleased(code);
  session->followTextField();
}

// Typing into the focused text field: `erase` characters before the cursor
// go, then `text` is inserted. Answers the field's text afterwards (the
// field may refuse part of it), or null when no field is focused.
EMSCRIPTEN_KEEPALIVE const char* tk_type(int erase, const char* text) {
  if (!session || !engine::TextField::focused()) return nullptr;
  host::HostInput& input = session->host.input();
  for (int i = 0; i < erase; ++i) input.deleteBackward();
  if (*text) input.typeText(text);
  engine::TextField* field = engine::TextField::focused();
  return field ? field->getText().c_str() : nullptr;
}

EMSCRIPTEN_KEEPALIVE void tk_motion(double x, double y, double z) {
  if (session) session->host.motion(x, y, z);
}

EMSCRIPTEN_KEEPALIVE void tk_tilt_keys(int x, int y) {
  if (session) session->host.tilt().keys(x, y);
}

EMSCRIPTEN_KEEPALIVE void tk_tilt_drag(int dragging, double x, double y) {
  if (session) session->host.tilt().drag(dragging != 0, x, y);
}

// 1 once the motion samples have shown which sign convention the browser uses.
EMSCRIPTEN_KEEPALIVE int tk_motion_convention() {
  const web::MotionReading* reading = session ? &session->host.tilt().motionReading() : nullptr;
  if (!reading || !reading->decided()) return 0;
  return reading->convention() == web::MotionReading::Convention::Standard ? 1 : -1;
}

// A hidden page is the host's pause plus the background; shown, the foreground.
EMSCRIPTEN_KEEPALIVE void tk_visibility(int hidden) {
  if (!session) return;
  if (hidden) {
    session->host.lifecycle().hostPause();
    session->host.enterBackground();
  } else {
    session->host.enterForeground();
  }
}

// The smallest target a finger gets (a phone's 44 points, in frame pixels):
// small controls take touches a little around their pictures.
EMSCRIPTEN_KEEPALIVE void tk_touch_target(double framePixels) {
  if (session) engine::Director::shared().getView().setMinimumTouchTarget(static_cast<float>(framePixels));
}

EMSCRIPTEN_KEEPALIVE void tk_unlock_audio() {
  if (session) session->host.audio().unlock();
}

// One automation line; the answer is the page's to free.
TK_PAGE_WAITS EMSCRIPTEN_KEEPALIVE char* tk_command(const char* line) {
  if (!session) return copyForPage("error: the game is not running");
  web::CommandLine read = web::readCommandLine(session->host, line);
  std::string answer = read.answered ? read.answer : web::answerOf(session->automation.run(read.command));
  session->followTextField();
  session->followResult();
  return copyForPage(answer);
}

// The shown result's picture written to kResultPicture; 1 when written,
// else 0 with a log line (another screen, no font, a failed write).
EMSCRIPTEN_KEEPALIVE int tk_result_picture() {
  std::string png, reason;
  if (!session || !host::shownResultPicture(session->game, png, reason) ||
      !host::writeFile(web::kResultPicture, png, reason)) {
    engine::logf("Cannot make the result picture: %s",
                 reason.empty() ? "the game is not running" : reason.c_str());
    return 0;
  }
  return 1;
}

// 1 once the game has ended the app (or never started).
EMSCRIPTEN_KEEPALIVE int tk_ended() { return !session || session->host.endRequested() ? 1 : 0; }

// Ends the session: the scenes and the application go, and the settings
// file is flushed and handed to the page a last time.
EMSCRIPTEN_KEEPALIVE void tk_end() {
  delete session;
  session = nullptr;
}

}  // extern "C"

/*
 * Holds a fixed table of screens, keyed by layer name, with the pictures each shows, those of its
 * dialogs and the screens it leads to. The queries combine these lists, dropping repeats but
 * keeping first-seen order. Together the `next` lists form a graph with loops, which
 * picturesToPreload() follows one step and picturesInReachOrder() follows to its end. An unknown
 * name gives an empty list, not an error.
 */
#include "game/app/screen_pictures.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

namespace tindrakel {
namespace {

struct Screen {
  std::vector<std::string> shown;    // as the screen is built
  std::vector<std::string> dialogs;  // of the dialogs it can open
  // These must be spelled exactly like the table's keys: a name without an entry silently
  // contributes no pictures.
  std::vector<std::string> next;
};

// Every screen shows the background and the shared buttons.
const std::map<std::string, Screen>& screens() {
  // Built on the first call and never changed, so pointers into it stay valid for the rest of the
  // run.
  static const std::map<std::string, Screen> table = {
      {"mensekiScene",
       {{"menseki_sprites.plist", "tools_sprites.plist", "background.png", "loading_sprites.plist",
         "loadingtext.png"},
        {"alert_sprites.plist", "consent_sprites.plist"},
        {"titleScene"}}},
      {"titleScene",
       {{"title_sprites.plist", "tools_sprites.plist", "background.png"},
        {"alert_sprites.plist", "consent_sprites.plist"},
        {"howtoScene", "settingScene", "rankingScene", "howmanyScene"}}},
      {"howtoScene",
       {{"howto_sprites.plist", "tools_sprites.plist", "background.png", "05howto_contents.png"},
        {},
        {"titleScene", "howmanyScene"}}},
      {"settingScene",
       {{"settings_sprites.plist", "tools_sprites.plist", "background.png"},
        {"consent_sprites.plist"},
        {"titleScene"}}},
      {"rankingScene",
       {{"results_sprites.plist", "tools_sprites.plist", "background.png", "loading_sprites.plist",
         "loadingtext.png"},
        {"alert_sprites.plist"},
        {"titleScene"}}},
      {"howmanyScene",
       {{"howmany_sprites.plist", "tools_sprites.plist", "background.png"},
        {"alert_sprites.plist"},
        {"missionScene", "titleScene"}}},
      {"missionScene",
       {{"mission_sprites.plist", "mission02_sprites.plist", "tools_sprites.plist",
         "digitalnum_sprites.plist", "background.png", "mission_header.png", "timeleft_base.png",
         "mission_footer.png", "playarea_long.png", "playarea_short.png"},
        {"alert_sprites.plist"},
        {"mainScene", "titleScene"}}},
      {"mainScene",
       {{"play_sprites.plist", "play02_sprites.plist", "tools_sprites.plist", "digitalnum_sprites.plist",
         "background.png", "mission_header.png", "timeleft_base.png", "mission_footer.png",
         "playarea_long.png", "playarea_short.png"},
        {"alert_sprites.plist"},
        {"missionScene", "resultScene", "titleScene"}}},
      {"resultScene",
       {{"play_sprites.plist", "playresult_sprites.plist", "tools_sprites.plist", "digitalnum_sprites.plist",
         "background.png", "mission_header.png", "playarea_long.png", "playarea_short.png",
         "loading_sprites.plist", "loadingtext.png"},
        {"alert_sprites.plist"},
        {"titleScene", "rankingScene"}}},
  };
  return table;
}

const Screen* screenNamed(const std::string& layerName) {
  auto screen = screens().find(layerName);
  return screen == screens().end() ? nullptr : &screen->second;
}

// Keeps the order already there and appends new names at the end. The linear search suits lists
// this short.
void addOnce(std::vector<std::string>& pictures, const std::vector<std::string>& more) {
  for (const std::string& picture : more)
    if (std::find(pictures.begin(), pictures.end(), picture) == pictures.end()) pictures.push_back(picture);
}

}  // namespace

std::vector<std::string> picturesShownOn(const std::string& layerName) {
  const Screen* screen = screenNamed(layerName);
  return screen ? screen->shown : std::vector<std::string>();
}

std::vector<std::string> picturesOfScreen(const std::string& layerName) {
  const Screen* screen = screenNamed(layerName);
  if (!screen) return {};
  std::vector<std::string> pictures = screen->shown;
  addOnce(pictures, screen->dialogs);
  return pictures;
}

std::vector<std::string> screensAfter(const std::string& layerName) {
  const Screen* screen = screenNamed(layerName);
  return screen ? screen->next : std::vector<std::string>();
}

// For "mensekiScene" the screen and its dialogs give seven names; "titleScene" then adds only
// "title_sprites.plist", as its others are already listed, making eight.
std::vector<std::string> picturesToPreload(const std::string& layerName) {
  std::vector<std::string> pictures = picturesOfScreen(layerName);
  for (const std::string& next : screensAfter(layerName)) addOnce(pictures, picturesOfScreen(next));
  return pictures;
}

// A breadth-first walk. From "mensekiScene" it visits the title, then howto, setting, ranking and
// howmany, then mission, main and result, so pictures needed sooner come earlier in the list.
std::vector<std::string> picturesInReachOrder(const std::string& first) {
  std::vector<std::string> pictures;
  std::set<std::string> seen{first};
  std::deque<std::string> screensToVisit{first};
  while (!screensToVisit.empty()) {
    // Copied, not referenced, because pop_front() destroys the queue's element while the name is
    // still needed below.
    const std::string screen = screensToVisit.front();
    screensToVisit.pop_front();
    addOnce(pictures, picturesOfScreen(screen));
    // A screen is marked as seen when queued, not when visited, so two screens leading to it queue
    // it once, and loops such as title to howto and back come to an end.
    for (const std::string& next : screensAfter(screen))
      if (seen.insert(next).second) screensToVisit.push_back(next);
  }
  return pictures;
}

// Kept apart from the picture table, so a new screen that shows team names has to be added here as
// well.
bool showsPlayerText(const std::string& layerName) {
  static const std::set<std::string> screensWithTeamNames = {"howmanyScene", "missionScene", "mainScene",
                                                             "resultScene", "rankingScene"};
  return screensWithTeamNames.contains(layerName);
}

std::vector<std::string> picturesOfFirstScreen() { return picturesOfScreen("mensekiScene"); }

}  // namespace tindrakel

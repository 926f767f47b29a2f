// The window's controls, listed once for --help and for the strip the
// window shows (F1): the help in a developer's words, the strip in the
// player's, in the player's language.
#pragma once
#include <string>
#include <vector>

#include "engine/platform/device.h"

namespace host {

struct Control {
  const char* keys;
  const char* what;  // a sentence, for --help
  // The strip's item, keys and words, in English and in Japanese; null:
  // not on the strip (QA's keys).
  const char* stripEnglish;
  const char* stripJapanese;
};

inline constexpr Control kControls[] = {
    {"arrow keys or WASD",
     "tilt the phone: a tap nudges it, a hold leans it further (Shift: a third as far); released, it lies "
     "level",
     "Arrows or WASD: tilt the phone (tap the opposite way to brake; Shift: gently)",
     "矢印キーかWASD: スマホをかたむける（反対向きに軽く押すとブレーキ、Shiftでそっと）"},
    {"F3 or right button",
     "the tilt table: the pointer's offset from the play area's centre is the tilt (F3: on or off)",
     "Right button or F3: tilt with the mouse", "右ボタンかF3: マウスでかたむける"},
    {"F4", "the hand-over's sway of the phone on or off (kept for the next run)", "F4: sway on or off",
     "F4: ゆれ オン・オフ"},
    {"F6", "on the result screen, saves the result as a picture in the pictures folder",
     "F6: save the result as a picture", "F6: 結果を画像で保存"},
    {"left button", "a finger", "Click: tap", "クリック: タップ"},
    {"mouse wheel", "scrolls the list under the pointer", "Wheel: scroll", "ホイール: スクロール"},
    {"Return",
     "presses the ringed button (agree, Play!, OK, next, done; a question's safe answer); ends typing",
     "Return: the ringed button", "Return: わくのボタン"},
    {"Tab, Shift+Tab",
     "move the ring to the next or the last button; the arrow keys too where nothing tilts (no play area)",
     "Tab: next button", "Tab: つぎのボタン"},
    {"2-9, 0, 1", "choose the head-count on the set-up (0: 10, 1: 11)", "2-9, 0 (10), 1 (11): players",
     "2〜9・0（10人）・1（11人）: 人数"},
    {"Escape", "the phone's back key (Backspace only deletes while typing)", "Esc: back", "Esc: もどる"},
    {"F11 or Alt+Return", "full screen on or off", "F11: full screen", "F11: 全画面"},
    {"F2", "the host asks for ad consent", nullptr, nullptr},
    {"F1", "shows or hides the list of controls", "F1: hide this", "F1: この表示を消す"},
};

// Every control as "INDENT keys: what", each followed by `end`.
std::string controlsText(const std::string& indent, const std::string& end);
// The strip's items in that language (Japanese, else English).
std::vector<std::string> controlsStrip(engine::LanguageType language);

}  // namespace host

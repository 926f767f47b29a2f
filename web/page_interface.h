// The page ↔ program interface, declared once: the page (page/*.js) calls
// the functions below, and the program calls the page's callbacks. The
// page's mirror of this file (program.js) is written from it at build time
// by tools/make_page_interface.py, which reads the declarations in the
// forms used here:
//   - a path constant: an `inline constexpr const char*` named kSomething
//   - a function the page calls: one line in the extern "C" block; a
//     `const char*` argument is a string, a `const char*` result a string the
//     program keeps, a `char*` result a string the page frees;
//     TK_PAGE_WAITS before one that may wait for real time (the page awaits it)
//   - a callback: `void tk_page_NAME(...)`, the page's
//     Module.tindrakelHost.NAME (in camel case), defined with EM_JS in
//     page_interface.cpp
#pragma once

// An export the page awaits: the automation's waits yield to the browser
// (asyncify), so the call returns a promise.
#define TK_PAGE_WAITS

namespace web {

// The page writes the settings file it restored from lasting storage here
// before the program starts, and keeps it after every flush.
inline constexpr const char* kSettingsFile = "/data/settings.sqlite3";
// The program's writable folder and where the page puts the assets.
inline constexpr const char* kDataDir = "/data";
inline constexpr const char* kAssetsDir = "/assets";
// Where the program writes the shown result's picture for the page to share.
inline constexpr const char* kResultPicture = "/tmp/tindrakel-result.png";

}  // namespace web

extern "C" {

// Functions the page calls (the page calls main with the desktop program's
// options first: --frame, --lang, --assets, --data-dir, QA settings).
int tk_picture_ratio(int frameWidth);
int tk_gunzip(const char* from, const char* to);
int tk_frame(double dt);
char* tk_fetch_order();
void tk_asset_arrived();
void tk_font_complete();
int tk_screen_ready();
int tk_touch(int phase, double x, double y);
void tk_key(int key, int down);
const char* tk_type(int erase, const char* text);
void tk_motion(double x, double y, double z);
void tk_tilt_keys(int x, int y);
void tk_tilt_drag(int dragging, double x, double y);
int tk_motion_convention();
void tk_visibility(int hidden);
void tk_unlock_audio();
void tk_touch_target(double framePixels);
TK_PAGE_WAITS char* tk_command(const char* line);
int tk_result_picture();
int tk_ended();
void tk_end();

// Callbacks into the page.
void tk_page_store_flushed(const char* path);
void tk_page_text_field(int active, double x, double y, double width, double height, const char* text);
void tk_page_vibrate(int milliseconds);
void tk_page_result_shown(int shown, double x, double y, double width, double height);

}  // extern "C"

// The three calls the host activity makes into the game. On Android they
// arrive as the host class's native methods; the desktop host and the tests
// call these functions directly. Main thread only.
#pragma once

namespace tindrakel {

// The host pauses the app: a running game or result animation is paused,
// or the title is started when nothing runs.
void pauseTK();
// The host is short of memory: textures nothing uses are dropped.
void removeUnusedTextures();
// The host asks for ad consent: the disclaimer scene shows its dialog.
void appearConsentAlert();

}  // namespace tindrakel

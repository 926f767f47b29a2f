// Start-up steps 4 and 5 of the application: the design resolution from the
// measured ratio and aspect, and the asset search paths; with them, what
// each screen has decoded ahead while it is shown (screen_pictures.h).
#pragma once

namespace tindrakel {

class TindrakelManager;

// The picture set for a frame of that width in pixels: 2 (res2x) when the
// width is nearer 1280 than 640, else 1 (res). A host that fetches pictures
// (the web page) asks this before the game starts.
float pictureRatioForFrameWidth(float width);

// Design resolution 640 × 960 × ratio, fitted by height on Short screens and
// by width otherwise; search paths "res2x" or "res", then "sounds", "fonts";
// the director's preload plan.
void applyScreenSetup(TindrakelManager& manager);

}  // namespace tindrakel

// Start-up steps 4 and 5 of the application: the design resolution from the
// measured ratio and aspect, and the asset search paths; with them, what
// each screen has decoded ahead while it is shown (screen_pictures.h).
#pragma once

namespace tindrakel {

class TindrakelManager;

// Design resolution 640 × 960 × ratio, fitted by height on Short screens and
// by width otherwise; search paths "res2x" or "res", then "sounds", "fonts";
// the director's preload plan.
void applyScreenSetup(TindrakelManager& manager);

}  // namespace tindrakel

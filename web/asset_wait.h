// The web page fetches the pictures and the whole font while the game runs
// (the first screen comes with only its own pictures and a small font). A
// screen takes touches and keys only once the files it and the screens it
// leads to are built from are in; until then it shows the game's loading
// overlay over a veil, with what it waits for and how far it is, in the
// player's language. The page says when a file has arrived.
#pragma once
#include <string>

#include "engine/core/ref_ptr.h"
#include "engine/scene/node.h"

namespace web {

// The picture is in the assets; a sheet once its property list and its
// texture (named after it) both are.
bool pictureArrived(const std::string& picture);

class AssetWait {
 public:
  // A file the page wrote into the assets (pictures), or the whole font in
  // place of the small one: the next check looks again.
  void fileArrived() { stale_ = true; }
  void fontArrived();
  bool fontComplete() const { return fontComplete_; }

  // After each frame: the running screen's files looked at again when the
  // screen changed or a file arrived, and the overlay put up or taken down.
  void update();
  // The running screen may take touches and keys.
  bool ready() const { return ready_; }

 private:
  void show(int have, int want);
  void hide();

  std::string layerName_;
  bool stale_ = true;
  bool ready_ = false;
  bool fontComplete_ = false;
  engine::RefPtr<engine::Node> veil_;  // the overlay's root, on the running scene
  int shownHave_ = -1;
  int shownWant_ = -1;
};

}  // namespace web

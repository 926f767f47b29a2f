/*
 * Keeps a veil with a progress count over the running scene until the files its screen needs have
 * arrived. On each update the layer's name selects the pictures and tells whether the complete
 * font is needed; the files present are counted against that, and the veil is shown or hidden to
 * match. The count is repeated only when the screen changes or the last answer is marked stale, as
 * the font's arrival does.
 */
#include "web/asset_wait.h"

#include <cstdio>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/render/font_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "game/app/constants.h"
#include "game/app/scene_base.h"
#include "game/app/screen_pictures.h"
#include "game/app/tindrakel_manager.h"
#include "game/palette.h"
#include "game/widgets/loading_layer.h"

namespace web {
namespace {

// Above every dialog a screen opens.
constexpr int kOverlayOrder = 10000;
constexpr const char* kOverlayName = "assetWait";

}  // namespace

// A sheet has arrived only when its picture has too: for "a.plist" the six characters of the
// ending are cut off and "a.png" must also exist.
bool pictureArrived(const std::string& picture) {
  const engine::FileUtils& files = engine::FileUtils::shared();
  if (!files.isFileExist(picture)) return false;
  if (!picture.ends_with(".plist")) return true;
  return files.isFileExist(picture.substr(0, picture.size() - 6) + ".png");
}

void AssetWait::fontArrived() {
  fontComplete_ = true;
  stale_ = true;
  // Labels open the font again as they next lay out, from the whole file.
  engine::FontCache::shared().clear();
}

void AssetWait::update() {
  engine::Scene* scene = engine::Director::shared().getRunningScene();
  const engine::Node* layer = scene ? scene->getLayer() : nullptr;
  if (!layer) return;  // a slide between screens: the last answer holds
  if (!stale_ && layer->getName() == layerName_) return;
  stale_ = false;
  layerName_ = layer->getName();

  const std::vector<std::string> pictures = tindrakel::picturesToPreload(layerName_);
  bool needsFont = tindrakel::showsPlayerText(layerName_);
  // The font is also waited for when only a following screen shows player text, so it is there
  // before that screen opens.
  for (const std::string& next : tindrakel::screensAfter(layerName_))
    needsFont = needsFont || tindrakel::showsPlayerText(next);
  // Three pictures and the font make 4 wanted; with two pictures there and no font, 2 of 4 is not
  // ready. A screen that needs nothing is ready at once, as 0 equals 0.
  int want = static_cast<int>(pictures.size()) + (needsFont ? 1 : 0);
  int have = (needsFont && fontComplete_) ? 1 : 0;
  for (const std::string& picture : pictures) have += pictureArrived(picture) ? 1 : 0;
  ready_ = have == want;
  if (ready_)
    hide();
  else
    show(have, want);
}

void AssetWait::show(int have, int want) {
  engine::Scene* scene = engine::Director::shared().getRunningScene();
  // A veil left on an earlier scene cannot cover this one, so it is dropped and built anew.
  if (veil_ && veil_->getParent() != scene) hide();
  if (!veil_) {
    const engine::Size window = engine::Director::shared().getWinSize();
    // The veil tells a screen still on its way from a live one.
    engine::Color4B paper = tindrakel::palette::kPaper;
    paper.a = 200;
    engine::LayerColor* veil = engine::LayerColor::create(paper, window.width, window.height);
    tindrakel::LoadingLayer* loading =
        tindrakel::LoadingLayer::createLoadingLayer(tindrakel::TindrakelManager::getInstance());
    // veil_ stays unset, so the next call tries again.
    if (!veil || !loading) return;
    veil->setName(kOverlayName);
    // Must be the first child, because hide looks for the loading layer at index 0.
    veil->addChild(loading);
    const float ratio = tindrakel::TindrakelManager::getInstance()->getRatio();
    engine::Label* progress = engine::Label::createWithTTF("", tindrakel::FONT_FILE_NAME, 26 * ratio,
                                                           {window.width, 0}, engine::TextHAlignment::Center);
    if (progress) {
      progress->setName("assetWaitProgress");
      progress->setTextColor(tindrakel::palette::kInk);
      progress->setAnchorPoint({0, 1});
      progress->setPosition(0, window.height * 0.5f - 90 * ratio);
      veil->addChild(progress);
    }
    scene->addChild(veil, kOverlayOrder);
    veil_ = veil;
    // No real count is -1, so the first text is always written.
    shownHave_ = shownWant_ = -1;
  }
  // Unchanged counts leave the label alone.
  if (have == shownHave_ && want == shownWant_) return;
  shownHave_ = have;
  shownWant_ = want;
  auto* progress = dynamic_cast<engine::Label*>(veil_->getChildByName("assetWaitProgress"));
  if (!progress) return;
  char counted[32];
  std::snprintf(counted, sizeof counted, "%d / %d", have, want);
  progress->setString(tindrakel::localized("次の画面を読み込み中… ", "Loading the next screens… ") + counted);
}

void AssetWait::hide() {
  // Does nothing without a veil, so update can call it whenever the screen is ready.
  if (!veil_) return;
  auto* loading = dynamic_cast<tindrakel::LoadingLayer*>(
      veil_->getChildren().empty() ? nullptr : veil_->getChildren()[0]);
  if (loading) loading->removeLoadingLayer();
  veil_->removeFromParent();
  veil_.reset();
}

}  // namespace web

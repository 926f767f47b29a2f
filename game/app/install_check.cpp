#include "game/app/install_check.h"

#include <vector>

#include "engine/platform/asset_faults.h"
#include "engine/platform/device.h"
#include "engine/platform/file_utils.h"
#include "engine/render/font_cache.h"
#include "game/app/constants.h"
#include "game/app/scene_base.h"

namespace tindrakel {
namespace {
// Only whole sizes open; any will do to see that the font opens.
constexpr int kProbePointSize = 12;
constexpr const char* kFontFolder = "fonts";
// Read whole at start: the font, whose damage opening it may not show, and
// the sounds, some of which play only late in a game (66 KB in all).
constexpr const char* kSoundFolder = "sounds";
}  // namespace

InstallNotice::InstallNotice()
    : listener_(engine::AssetFaults::shared().addListener([](const engine::AssetFaults::Fault& fault) {
        engine::Device::showMessage(title(), text(fault.file));
      })) {}

InstallNotice::~InstallNotice() { engine::AssetFaults::shared().removeListener(listener_); }

std::string InstallNotice::title() {
  return localized("再インストールが必要です", "Please reinstall the game");
}

std::string InstallNotice::text(const std::string& file) {
  return localized("ファイル「", "The file ") + file +
         localized("」が見つからないか、壊れています。ゲームを再インストールしてください。",
                   " is missing or damaged. The game must be reinstalled.");
}

void checkInstall() {
  engine::FileUtils& files = engine::FileUtils::shared();
  std::vector<std::string> folders;
  for (const std::string& folder : files.getSearchPaths())
    if (folder != kFontFolder && folder != kSoundFolder) folders.push_back(folder);
  engine::AssetFaults& faults = engine::AssetFaults::shared();
  faults.checkInstalled(folders, {kFontFolder, kSoundFolder});
  const std::string font = files.fullPathForFilename(FONT_FILE_NAME);
  if (!font.empty() && !engine::FontCache::shared().font(font, kProbePointSize))
    faults.report(font, "it cannot be opened as a font");
}

}  // namespace tindrakel

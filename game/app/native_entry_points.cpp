// The host's three calls into the game; android/jni_entry_points.cpp exports
// them to the Android host activity.
#include "game/app/native_entry_points.h"

#include "engine/core/log.h"
#include "engine/render/texture_cache.h"
#include "game/app/tindrakel_manager.h"

namespace tindrakel {

void pauseTK() {
  engine::log("Call receiveInterrupt().");
  if (TindrakelManager* manager = TindrakelManager::getInstance()) manager->receiveInterrupt();
}

void removeUnusedTextures() {
  engine::log("Call removeUnusedTextures().");
  engine::TextureCache::shared().removeUnusedTextures();
}

void appearConsentAlert() {
  engine::log("Call appearConsentAlert().");
  if (TindrakelManager* manager = TindrakelManager::getInstance()) manager->appearConsentAlert();
}

}  // namespace tindrakel

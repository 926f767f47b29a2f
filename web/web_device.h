// The page's device: the host's device for everything the game asks,
// and the phone's vibration through the page (navigator.vibrate).
#pragma once
#include <memory>
#include <string>
#include <utility>

#include "engine/platform/device.h"

namespace web {

class WebDevice : public engine::DeviceBackend {
 public:
  explicit WebDevice(std::unique_ptr<engine::DeviceBackend> host) : host_(std::move(host)) {}

  engine::LanguageType language() const override { return host_->language(); }
  engine::TargetPlatform targetPlatform() const override { return host_->targetPlatform(); }
  bool openUrl(const std::string& url) override { return host_->openUrl(url); }
  void endApplication() override { host_->endApplication(); }
  void vibrate(int milliseconds) override;

 private:
  std::unique_ptr<engine::DeviceBackend> host_;
};

}  // namespace web

#pragma once

#include <functional>

#include "synth/patch.h"
#include "synth/setting_controls.h"

namespace vorix {

// The settings of a program without windows: a patch in memory whose changes
// are reported as a window's controls report theirs.
class HeadlessControls final : public SettingControls {
 public:
  explicit HeadlessControls(std::function<void(SettingId)> changed)
      : changed_(std::move(changed)) {}

  int ControlValue(SettingId id) override { return GetSetting(patch_, id); }
  void SetControlValue(SettingId id, int value) override;

  const Patch& patch() const { return patch_; }

 private:
  std::function<void(SettingId)> changed_;
  Patch patch_;
};

}  // namespace vorix

#pragma once

#include "settings.h"

namespace vorix {

// The controls that hold the settings, on whichever window holds them: what
// the commands read and set. Setting a value that differs from the one the
// control holds runs the control's follow-up, as a user's change does;
// setting the value it already has changes nothing.
class SettingControls {
 public:
  virtual int ControlValue(SettingId id) = 0;
  virtual void SetControlValue(SettingId id, int value) = 0;

 protected:
  ~SettingControls() = default;
};

}  // namespace vorix

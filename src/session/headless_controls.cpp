/*
 * Reports a setting only when its value changes, once the patch holds it.
 */
#include "session/headless_controls.h"

namespace vorix {

void HeadlessControls::SetControlValue(SettingId id, int value) {
  if (GetSetting(patch_, id) == value) return;
  SetSetting(patch_, id, value);
  changed_(id);
}

}  // namespace vorix

#pragma once

// A patch set on an instance of the plug-in: every setting's control port
// given the setting's value, as a host restoring a song does.

#include "lv2_host.h"
#include "plugin/plugin_ports.h"
#include "synth/settings.h"

namespace vorix::testing {

inline void SetPatch(Lv2Instance& instance, const SettingValues& settings) {
  for (const SettingId id : kControlSettings) {
    instance.SetControl(PortSymbol(id), static_cast<float>(settings[id]));
  }
}

}  // namespace vorix::testing

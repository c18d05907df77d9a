#pragma once

#include <vector>

#include "synth/settings.h"

namespace vorix::testing {

// vorix-render --mix of the settings, with the tone the MIDI note gives, as
// 32-bit floats (the 16-bit value / 32,768).
std::vector<float> RenderedMix(const SettingValues& settings, int note);

// Every row of every oscillator on, varied, all three oscillators on, the
// longest note: the random row too.
SettingValues HeaviestSettings();

}  // namespace vorix::testing

#pragma once

#include <string>
#include <string_view>

#include "synth/status.h"

namespace vorix {

// What a PulseAudio error code (PA_ERR_...) means for a player, with
// PulseAudio's own words as the detail in parentheses: "no sound server
// answered (PulseAudio: Connection refused)". `detail` replaces PulseAudio's
// words where the program knows better (a wait of its own that ran out).
std::string PulseAudioFailureText(int error, std::string_view detail = {});

// The output could not be opened, for that reason.
Status PulseAudioOpenFailure(int error, std::string_view detail = {});

}  // namespace vorix

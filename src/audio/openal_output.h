#pragma once

#include <memory>

#include "audio/voice_buffer.h"

namespace vorix {

// The sound output through OpenAL Soft on the system's default output device.
// Voices are mixed as a plain saturating sum at 44,100 samples per second, each
// at the level of its WAV file. Opening fails where no output device can be
// reached (no sound server, no sound card).
std::unique_ptr<AudioOutput> MakeOpenAlOutput();

}  // namespace vorix

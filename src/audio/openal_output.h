#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/voice_buffer.h"

namespace vorix {

// The sound output through OpenAL Soft, on the system's default output device
// or, when a name is given, on the device of that name (one of
// ListOpenAlOutputs). Voices are mixed as a plain saturating sum at 44,100
// samples per second, each at the level of its WAV file, in short mixing
// periods so that a note starts soon after its key (see src/audio/CMakeLists.txt).
// Opening fails where the device cannot be reached (no sound server, no sound
// card). An opened device reports through Connection when it is lost, with
// OpenAL's reason where OpenAL gives one.
std::unique_ptr<AudioOutput> MakeOpenAlOutput(std::string deviceName = {});

// The output devices OpenAL can see, by the names MakeOpenAlOutput takes; the
// stand-in OpenAL opens where there is no device at all is not one of them.
struct OpenAlOutputs {
  std::vector<std::string> names;
  std::string defaultName;  // empty when OpenAL names no default
};
OpenAlOutputs ListOpenAlOutputs();

}  // namespace vorix

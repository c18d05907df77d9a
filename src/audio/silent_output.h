#pragma once

#include <memory>

#include "audio/voice_buffer.h"

namespace vorix {

// An output for a machine where no sound device can be opened: its devices
// say they are silent, and their voices keep their samples (so notes can
// still be saved) while Play and Stop do nothing and succeed.
std::unique_ptr<AudioOutput> MakeSilentOutput();

}  // namespace vorix

#pragma once

#include <memory>

#include "audio/voice_buffer.h"

namespace vorix {

// An output that opens a device on `preferred` each time and, when that fails,
// one on `fallback` instead; the preferred output is tried again on every
// open. Only the fallback's failure is reported.
std::unique_ptr<AudioOutput> MakeFallbackOutput(std::unique_ptr<AudioOutput> preferred,
                                                std::unique_ptr<AudioOutput> fallback);

// The program's output: OpenAL, or the silent output where OpenAL cannot open
// a device, so that notes are still made and saved without sound.
std::unique_ptr<AudioOutput> MakeDefaultOutput();

}  // namespace vorix

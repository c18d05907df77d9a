#pragma once
#include <cstdint>
namespace vorix {
// Every note, voice and WAV file runs at this rate.
inline constexpr std::int32_t SampleRate = 44100;  // samples per second
}  // namespace vorix

#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"

#include "server_limits.h"

namespace vorix {

// One frame of the null sink's monitor as it is recorded: 16-bit stereo.
struct Frame {
  std::int16_t left;
  std::int16_t right;
};

// parec's recording of a sink's monitor (the null sink's, "null.monitor",
// unless another sink is named), raw 16-bit stereo at 44100 samples a
// second, from the PulseAudio server the environment leads to (PulseAudio's
// own or PipeWire's service), into a file of the given folder, which must
// outlast the object. parec is ended, by its process id, when the object
// goes.
class SinkRecording {
 public:
  explicit SinkRecording(const std::filesystem::path& folder, const std::string& sink = "null");

  // Starts parec and waits until it has recorded a tenth of a second, so that
  // a note played afterwards is recorded from its first sample.
  ::testing::AssertionResult Start();
  // Ends parec; what it recorded stays.
  void Stop();
  std::vector<Frame> Frames() const;

  // Waits until the recording holds the mix, from its first sound to its
  // end, and a tenth of a second after it; then ends parec and compares:
  // from the recording's first sound on, every frame holds the mix's sample
  // (give or take `tolerance`) on both channels alike, nothing is left out
  // or added, and silence follows.
  ::testing::AssertionResult Heard(const std::vector<std::int16_t>& mix, int tolerance);

  const std::filesystem::path& log() const { return log_; }

 private:
  std::string monitor_;
  std::filesystem::path file_;
  std::filesystem::path log_;
  std::optional<ChildProcess> parec_;
};

}  // namespace vorix

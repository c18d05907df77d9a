/*
 * Records what a sink plays by running parec on its monitor, and compares the recording with an
 * expected mix. Start launches parec and waits until the raw file holds a short lead, so the note
 * should be played only after it succeeds. Heard polls the same file until the whole note and some
 * silence have arrived, stops the recorder, and compares frames from the first non-zero one on
 * each side.
 */
#include "sink_recording.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>

#include "server_limits.h"
#include "sound_server_start.h"
#include "wav_reading.h"

namespace vorix {
namespace {

using namespace std::chrono_literals;

// Bounds a server that never plays the note or a recorder that stalls.
constexpr auto kRecordingLimit = 60s;
// Has to agree with the rate passed to parec, because lengths in time are turned into frame counts
// with it. A tenth of a second is 4410 frames.
constexpr std::size_t kRate = 44100;
constexpr std::size_t kLead = kRate / 10;            // recorded before a note is played
constexpr std::size_t kSilenceChecked = kRate / 10;  // after the mix has ended
constexpr int kMismatchesShown = 10;

std::optional<std::size_t> FirstSound(const std::vector<Frame>& frames) {
  const auto sound = std::find_if(frames.begin(), frames.end(),
                                  [](Frame f) { return f.left != 0 || f.right != 0; });
  if (sound == frames.end()) return std::nullopt;
  return static_cast<std::size_t>(sound - frames.begin());
}

}  // namespace

SinkRecording::SinkRecording(const std::filesystem::path& folder, const std::string& sink)
    : monitor_(sink + ".monitor"),
      file_(folder / (sink + "-recording.raw")),
      log_(folder / ("parec-" + sink + ".log")) {}

::testing::AssertionResult SinkRecording::Start() {
  // Raw output has no header, so the file is nothing but frames that Frames can copy byte for
  // byte. The format and channel count must therefore match the layout of Frame.
  parec_.emplace(
      std::vector<std::string>{"parec", "--latency-msec=20", "-d", monitor_, "--format=s16le",
                               "--rate=44100", "--channels=2", "--raw", file_.string()},
      log_);
  if (!parec_->started()) return ::testing::AssertionFailure() << "parec did not start";
  // A file that is not there yet has no size, rather than the error's.
  const bool recording = WaitUntil(kServerStartLimit, [&] {
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(file_, error);
    // An exit of parec also ends the wait, so a recorder that dies is reported at once and not
    // after the full limit. That is why Running is asked again below.
    return !parec_->Running() || (!error && bytes >= kLead * sizeof(Frame));
  });
  if (!recording || !parec_->Running()) {
    return ::testing::AssertionFailure() << "parec records nothing:\n" << LogTail(log_);
  }
  return ::testing::AssertionSuccess();
}

void SinkRecording::Stop() {
  if (parec_) parec_->Stop(SIGINT, kServerStopGrace);
}

std::vector<Frame> SinkRecording::Frames() const {
  const std::string bytes = testing::ReadBytes(file_);
  // The division drops a last frame that is only partly written, which can happen while parec is
  // still recording.
  std::vector<Frame> frames(bytes.size() / sizeof(Frame));
  std::copy_n(bytes.data(), frames.size() * sizeof(Frame), reinterpret_cast<char*>(frames.data()));
  return frames;
}

::testing::AssertionResult SinkRecording::Heard(const std::vector<std::int16_t>& mix,
                                                int tolerance) {
  const auto mixStart =
      std::find_if(mix.begin(), mix.end(), [](std::int16_t sample) { return sample != 0; });
  if (mixStart == mix.end()) return ::testing::AssertionFailure() << "the note is silent";
  // Leading zeros in the mix cannot be told from the silence before the note, so both sides are
  // lined up on their first non-zero sample.
  const std::vector<std::int16_t> heard(mixStart, mix.end());

  std::vector<Frame> frames;
  std::optional<std::size_t> start;
  const bool complete = WaitUntil(kRecordingLimit, [&] {
    frames = Frames();
    start = FirstSound(frames);
    // Also keeps the comparison below within bounds. A mix of 1000 samples with 5 leading zeros
    // leaves 995, so 995 + 4410 = 5405 frames are needed from the first sound on.
    return start && frames.size() >= *start + heard.size() + kSilenceChecked;
  });
  // Comes before the result is examined, so the recorder is stopped on failure too.
  Stop();
  if (!complete) {
    return ::testing::AssertionFailure()
           << (start ? "the recording stopped short of the whole note" : "nothing was heard");
  }

  int mismatches = 0;
  ::testing::AssertionResult result = ::testing::AssertionFailure();
  for (std::size_t i = 0; i < heard.size() + kSilenceChecked; ++i) {
    const Frame frame = frames[*start + i];
    // Past the end of the mix, silence is expected, so a note that sounds too long counts as a
    // mismatch.
    const int want = i < heard.size() ? heard[i] : 0;
    // The tolerance applies to the left channel against the mix, while the right one must equal
    // the left exactly.
    if (std::abs(frame.left - want) <= tolerance && frame.left == frame.right) continue;
    // Counting goes on after the tenth mismatch, so the total is right although only the first ten
    // are listed.
    if (++mismatches <= kMismatchesShown) {
      result << "\nframe " << i << " after the first sound: heard " << frame.left << "/"
             << frame.right << ", expected " << want;
    }
  }
  if (mismatches == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches << " of " << heard.size() + kSilenceChecked
                                       << " frames differ from the mix:" << result.message();
}

}  // namespace vorix

#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace vorix {

// When an output that did not open is worth trying again. A try where
// nothing is there is cheap (about 1 ms for PipeWire, 0.2 ms for PulseAudio
// and 0.3 ms for OpenAL on a machine without a sound card, measured), but
// a stopped sound server keeps a try waiting on the device thread for its
// whole open wait (two seconds), notes meanwhile waiting behind it, and
// OpenAL's probe of a missing card used to print its chatter each time; so
// an output is not tried at every note. It is tried again once a wait has
// passed since it last failed: the first wait half a second, each one after
// a failure twice the one before, up to eight seconds. A server that
// restarts (a crash, an update, a login) is back within a second or so and
// is found at the first or second try; one that stays away costs a try
// every eight seconds; one that answers again after a stall is taken back
// within eight seconds at most. A try is due at once, and the waits start
// again from the first, when the desktop's sound outputs change
// (DesktopSoundOutputs, a few microseconds to read): a server that starts is
// found at the next note or watch.
class RetryBackoff {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kFirstWait{500};
  static constexpr std::chrono::milliseconds kLongestWait{8000};

  // Where the backoff reads the time and the desktop's sound outputs: the
  // steady clock and DesktopSoundOutputs unless a test gives its own.
  struct Sources {
    std::function<Clock::time_point()> now;
    std::function<std::string()> outputs;
  };

  RetryBackoff();
  explicit RetryBackoff(Sources sources);

  // True when a try is due now: nothing has failed since the last success,
  // the wait since the last failure is over, or the desktop's outputs are
  // not those of the last failure.
  bool Due() const;
  // A try failed now: the next one waits twice as long as the last, up to
  // the longest wait, or the first wait when the outputs have changed since
  // the failure before.
  void Failed();
  // A try succeeded: the next failure starts from the first wait again.
  void Succeeded();
  // How long the next try waits after the last failure; for tests.
  std::chrono::milliseconds Wait() const { return wait_; }

 private:
  Sources sources_;
  std::optional<Clock::time_point> failedAt_;
  std::chrono::milliseconds wait_ = kFirstWait;
  std::string outputsAtFailure_;
};

}  // namespace vorix

#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/device_thread.h"
#include "audio/sound_export.h"
#include "audio/voice_buffer.h"
#include "synth/patch.h"
#include "synth/program_state.h"
#include "synth/status.h"

namespace vorix {

// A change in whether the notes played are heard, for the user to be told.
struct OutputChange {
  // Latency: the output took more buffering, which only the error stream
  // hears of.
  enum class Kind { Lost, Back, Latency };
  Kind kind;
  std::string reason;  // why it was lost, or the new buffering; empty for Back
};

// How late a note that waited on the output may start, by default: a second,
// the longest note, so that a late note never overlaps the note after it.
inline constexpr std::chrono::milliseconds kLateNoteLimit{1000};

// How long one piece of work on the device thread may take, by default,
// before the output counts as not answering: a second, as long as a late
// note may wait to start, so that a note is either heard or told lost. A
// healthy server's call takes tens of milliseconds, some more on a busy
// machine; a stopped one's never ends.
inline constexpr std::chrono::milliseconds kAnswerTimeLimit{1000};

// How long a note may still sound after it started: the longest note (one
// second, the voice buffers' length) and more than any output's buffering
// (a PulseAudio stream grows to 70 ms, the tests' fixed one is 250 ms).
inline constexpr std::chrono::milliseconds kNoteSoundsAtMost{2000};

// The program's one sound device and its three voice buffers, indexed 0..2
// for oscillators 1..3. Every operation stops at the first call into the
// output that fails and returns that failure; nothing is retried or undone.
//
// The device keeps track of whether what it plays is heard: a device that
// is lost (its sound server went away) is opened afresh before the next note
// plays; one that stands in for an output that could not be opened, or a
// lesser output's, gives way to the better output when the output offers it
// (ReopenIfNotHeard, WatchOutput); every change between heard and not heard
// is kept for the user to be told of.
//
// Every call into the output runs on a thread of the device's own, as a
// sound server that is stopped can keep a call waiting without a bound. The
// caller waits for each call at most the limit set with LimitWaits. When a
// call does not end in time, the device is "behind": until the thread has
// done all its work the operations go on without it, on voices of the
// caller's side that keep every sample, so notes are still made, shown and
// saved. What they ask of the output meanwhile is kept, the latest only, and
// done once the output answers: a reopen, the voices' samples, and the last
// note, which plays only if it is still no older than a limit
// (LimitLateNotes). A failure of that late work is returned by the next
// operation that opens, renews, plays or reopens. A call that is merely
// slow is no loss: only when one piece of work on the thread has not ended
// after a longer bound (LimitAnswerTime), looked at by WatchOutput and by
// every operation, is the device "not answering": it counts as lost ("the
// sound server does not answer") until the thread has done all its work.
// Without a wait limit (the default) every call is waited for to its end,
// and the operations behave as if they called the output themselves.
class SoundDevice {
 public:
  explicit SoundDevice(AudioOutput& output);
  // Closes the device on its thread, waiting at most the limit.
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // The most a caller waits for a call into the output from now on.
  void LimitWaits(WaitLimit limit);
  // The longest one piece of work on the device thread may take before the
  // output counts as not answering (kAnswerTimeLimit by default). A limit no
  // longer than the wait limit makes every call that is not waited for to
  // its end a loss at once.
  void LimitAnswerTime(std::chrono::milliseconds limit) { answerLimit_ = limit; }

  // Opens the default device afresh (releasing the previous one), sets the
  // cooperative level and creates three new voice buffers.
  Status Initialisesound();
  // Replaces the three voice buffers by new ones on the open device.
  Status RenewVoiceBuffers();
  // Writes samples 0..noteLength-1 of each sample buffer into its voice
  // buffer, from offset 0.
  Status FillVoiceBuffers(const Sounds& sounds);
  // Stops voice 0, 1, 2.
  Status StopVoices();

  // Starts the voices of the switched-on oscillators, 0, 1, 2 in turn, in
  // one call to the device, which starts them together.
  Status PlaySwitchedOn(const Patch& patch);
  // Before a note is played: when the open device was lost, it is opened
  // again (Initialisesound); otherwise, when the output offers a better
  // device (AudioOutput::OpenBetterDevice: a device stands in for an output
  // that could not be opened, or a lesser output was taken because a better
  // one did not open, and a try is due), the device is replaced by that one,
  // with new voices; otherwise nothing happens. The note about to play is
  // written to the new voices, and the one before it was cut by this note
  // anyway. Only a failure of that reopening is returned; one that opens
  // nothing better is no failure.
  Status ReopenIfNotHeard();
  // Looks whether the open device has been lost, without reopening it, so
  // that a loss is noted when it happens rather than at the next note; and
  // takes the better device the output offers, as ReopenIfNotHeard does,
  // once no note can still sound (kNoteSoundsAtMost after the last one
  // started), so that a better output is taken without a note and none is
  // cut.
  void WatchOutput();
  // The changes between heard and not heard since the last call, oldest
  // first. The state at the first open is no change.
  std::vector<OutputChange> TakeOutputChanges();
  // Why the open device is not heard; success when it is, or when it is
  // silent by its nature (the silent output) rather than by a failure.
  Status Connection() const;
  // Saves the voices of the switched-on oscillators as osc1.wav..osc3.wav in
  // the given folder, and their mix (MixVoices) as the mix file when one is
  // given, all together or not at all (see files/file_set.h): every file's
  // place is checked first, then each voice saves itself, in oscillator
  // order, to the path set aside for its file, then the mix is written, and
  // only then do the files replace the old ones. Any failure leaves every old
  // file exactly as it was. Another form than plain WAV writes every file in
  // it (audio/sound_export.h), the voices' files with its extension.
  Status SaveSwitchedOn(const Patch& patch, const std::filesystem::path& folder,
                        const std::optional<std::filesystem::path>& mixFile = std::nullopt,
                        const ExportForm& form = {});
  // Saves only the mix of the switched-on voices (MixVoices), as the mix
  // file of SaveSwitchedOn is written, replacing the file whole or not at all,
  // in the form given.
  Status SaveMix(const Patch& patch, const std::filesystem::path& file,
                 const ExportForm& form = {});

  // True when no real output device could be opened, or the output does not
  // answer: notes are still made and saved, but nothing can be heard. While
  // the device is behind but answering, as it stood before.
  bool SoundIsOff() const;
  // The voice buffer of an oscillator; null until Initialisesound succeeded.
  const VoiceBuffer* Voice(int osc) const { return Voices()[osc].get(); }
  // False from when the output counts as not answering (see above) until it
  // has done all its work.
  bool Answering() const { return !notAnswering_; }
  // True while the output has work it has not done, so that the operations
  // go on without it.
  bool Behind() const { return late_; }
  // Waits, without a bound, until the output has done all the work given to
  // it; the next operation takes the device back. For tests.
  void WaitForOutput() const;

  // The longest a note that waited on the output may start after it was
  // asked for; a later one is dropped (kLateNoteLimit by default).
  void LimitLateNotes(std::chrono::milliseconds limit);
  // The clock that tells how long ago the last note started, for
  // WatchOutput (the steady clock by default). For tests; before the first
  // operation, as the device thread reads it.
  using NoteClock = std::function<std::chrono::steady_clock::time_point()>;
  void UseNoteClock(NoteClock clock);

  // What the device thread owns: the device and its voices, and what it
  // shares with the caller under a lock.
  struct Live;

 private:
  using Voices3 = std::array<std::unique_ptr<VoiceBuffer>, kOscillatorCount>;
  const Voices3& Voices() const;
  // Runs the call on the device thread, waiting at most the limit; one that
  // does not end in time makes the device behind.
  Status Call(std::function<Status(Live&)> call);
  // The output counts as not answering: it is lost to whoever listens.
  void StopAnswering();
  // Once the thread has done all its work, the device is the caller's again;
  // until then, looks whether the work has taken longer than the answer
  // limit.
  void TakeBackWhenAnswered();
  // The first failure of the late work, once; success when there was none.
  Status LateFailure();
  // Keeps the voices' samples as the work to do once the output answers.
  void KeepVoicesForLater();
  void RenewRecord();

  std::shared_ptr<Live> live_;
  WaitLimit limit_;
  std::chrono::milliseconds answerLimit_ = kAnswerTimeLimit;
  bool late_ = false;
  bool notAnswering_ = false;
  // How the device stood before the call that went late, for SoundIsOff and
  // Connection while it is behind but answering.
  bool offBefore_ = false;
  Status connectionBefore_ = Status::Ok();
  Status lateFailure_ = Status::Ok();
  // What the voices hold, kept on the caller's side; the voices while the
  // output does not answer.
  Voices3 record_;
  // Last, so that it ends first.
  DeviceThread thread_;
};

// The file name an oscillator's voice is saved under: "osc1.wav".."osc3.wav".
std::filesystem::path VoiceFileName(int osc);

}  // namespace vorix

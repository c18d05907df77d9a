#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/voice_buffer.h"
#include "synth/status.h"

namespace vorix {

// One entry of a recording output's log: a call into the output, the release
// of a voice, or an event a test notes between them.
struct RecordedCall {
  std::string name{};  // "OpenDefaultDevice", "WriteBuffer", "Release", ...
  // The voice's place in its round of three creations on one device (0..2),
  // -1 for calls that concern no voice. A round ends after its third voice or
  // at a failed creation.
  int voice = -1;
  int serial = -1;  // unique per voice over the output's life, in creation order
  std::size_t offsetBytes = 0;
  std::size_t byteCount = 0;
  std::filesystem::path file{};
  std::optional<VoiceBufferDescription> description{};
  bool failed = false;
  // Releases and noted events are not calls: they cannot be made to fail and
  // do not count towards FailCall's n.
  bool isCall = true;
};

// "WriteBuffer v1 @0 +200", "SaveToFile v0 osc1.wav", "Play v2 FAILED": a
// short form for comparing logs; files appear by name only.
std::string Describe(const RecordedCall& call);

namespace detail {
struct CallLog;
}

// An output whose devices and voices log every call, in order, into one log
// shared by all of them, and fail calls on demand. Its voices keep their
// samples and save real WAV files, like memory voice buffers.
class RecordingOutput : public AudioOutput {
 public:
  RecordingOutput();
  ~RecordingOutput() override;

  Status OpenDefaultDevice(std::unique_ptr<AudioDevice>& device) override;

  // Makes the nth call (from 1) named `name` after this point fail with
  // `message`, or the nth call of any name when `name` is empty. A failed call
  // is logged and has no other effect.
  void FailCall(std::string name, int nth, std::string message);
  // Runs `action` just before the nth call (from 1) named `name` after this
  // point does its work, whether or not the call is made to fail.
  void BeforeCall(std::string name, int nth, std::function<void()> action);
  // Logs an event from outside the output, so that its order among the calls
  // can be checked.
  void Note(std::string event);

  // A sound server that goes away and comes back: LoseServer makes every
  // device opened so far report itself lost with the reason, and every open
  // from now on fail (logged as failed) until BringServerBack. Asking a
  // device whether it is connected is not logged.
  void LoseServer(std::string reason);
  void BringServerBack();

  const std::vector<RecordedCall>& Calls() const;
  std::vector<std::string> Described() const;
  void ClearCalls();

 private:
  std::shared_ptr<detail::CallLog> log_;
};

}  // namespace vorix

#include "audio/sound_device.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "audio/memory_voice_buffer.h"
#include "audio/sound_export.h"
#include "audio/voice_mix.h"
#include "files/file_set.h"

namespace vorix {

std::filesystem::path VoiceFileName(int osc) {
  return "osc" + std::to_string(osc + 1) + ".wav";
}

namespace {

constexpr const char* kNotAnswering = "the sound server does not answer";

// A voice of the caller's side: it keeps its samples and plays nothing.
class RecordVoice final : public MemoryVoiceBuffer {
 public:
  Status Play() override { return Status::Ok(); }
  Status Stop() override { return Status::Ok(); }
};

using VoiceSamples = std::array<std::vector<std::int16_t>, kOscillatorCount>;

// Writes the voices in order, so a failure at the second leaves the first already written. The
// length is checked before a span is made from it: with buffers of 44,100 samples, a length of
// 44,100 passes and 44,101 is refused.
Status WriteVoices(std::array<std::unique_ptr<VoiceBuffer>, kOscillatorCount>& voices,
                   const Sounds& sounds) {
  if (sounds.noteLength < 0 || static_cast<std::size_t>(sounds.noteLength) > kVoiceBufferSamples) {
    return Status::Error("the note length " + std::to_string(sounds.noteLength) +
                         " does not fit the voice buffers");
  }
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    if (!voices[osc]) return Status::Error("no voice buffer to write");
    const std::span<const std::int16_t> note(sounds.sampleBuffers[osc].data(),
                                             static_cast<std::size_t>(sounds.noteLength));
    if (Status status = voices[osc]->WriteBuffer(0, note); !status) return status;
  }
  return Status::Ok();
}

Status StopEach(std::array<std::unique_ptr<VoiceBuffer>, kOscillatorCount>& voices) {
  for (auto& voice : voices) {
    if (!voice) return Status::Error("no voice buffer to stop");
    if (Status status = voice->Stop(); !status) return status;
  }
  return Status::Ok();
}

// The switched-on oscillators, in order; fails when one of them has no voice
// buffer for the use named ("play", "save").
Status SwitchedOn(const std::array<std::unique_ptr<VoiceBuffer>, kOscillatorCount>& voices,
                  const Patch& patch, const char* use, std::vector<int>& oscillators) {
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    // An oscillator that is off is skipped before its buffer is looked at, so it may lack one.
    // With the first and third on, the list becomes 0, 2.
    if (!patch.OscillatorOn(osc)) continue;
    if (!voices[osc]) return Status::Error(std::string("no voice buffer to ") + use);
    oscillators.push_back(osc);
  }
  return Status::Ok();
}

}  // namespace

// What the output is asked for while it does not answer: only the latest of
// each kind counts.
struct LateWork {
  bool reopen = false;                 // Initialisesound
  std::optional<VoiceSamples> voices;  // new voices holding these samples
  std::optional<Patch> play;           // the last note
  std::chrono::steady_clock::time_point asked{};
};

struct SoundDevice::Live {
  explicit Live(AudioOutput& out) : output(out) {}

  Status Initialisesound() {
    std::unique_ptr<AudioDevice> opened;
    if (Status status = output.OpenDefaultDevice(opened); !status) return status;
    return UseDevice(std::move(opened));
  }

  // The opened device replaces the one in use, with voices of its own.
  Status UseDevice(std::unique_ptr<AudioDevice> opened) {
    device = std::move(opened);
    NoteWhetherHeard();
    if (Status status = device->SetCooperativeLevel(); !status) return status;
    description = kVoiceBufferDescription;
    return RenewVoiceBuffers();
  }

  Status RenewVoiceBuffers() {
    if (!device) return Status::Error("no sound device is open");
    for (auto& voice : voices) {
      std::unique_ptr<VoiceBuffer> buffer;
      if (Status status = device->CreateSoundBuffer(description, buffer); !status) return status;
      voice = std::move(buffer);  // releases the previous buffer, which falls silent
    }
    return Status::Ok();
  }

  Status PlaySwitchedOn(const Patch& patch) {
    std::vector<int> oscillators;
    if (Status status = SwitchedOn(voices, patch, "play", oscillators); !status) return status;
    if (oscillators.empty()) return Status::Ok();
    std::vector<VoiceBuffer*> started;
    started.reserve(oscillators.size());
    for (int osc : oscillators) started.push_back(voices[osc].get());
    lastNote = noteClock();
    return device->StartTogether(started);
  }

  Status ReopenIfNotHeard() {
    if (!device) return Status::Ok();
    if (device->StandsIn() || device->Connection()) return TakeBetterOutput();
    NoteWhetherHeard();  // a loss is told with the lost device's reason
    return Initialisesound();
  }

  // A lesser output in use, or one standing in for an output that did not
  // open, gives way to a better one where the output has one to offer now.
  Status TakeBetterOutput() {
    std::unique_ptr<AudioDevice> better;
    output.OpenBetterDevice(better);
    if (!better) return Status::Ok();
    return UseDevice(std::move(better));
  }

  // Between notes: the output is changed only once no note can still be
  // sounding on it.
  Status TakeBetterOutputBetweenNotes() {
    if (!device || !(device->StandsIn() || device->Connection())) return Status::Ok();
    if (lastNote && noteClock() - *lastNote < kNoteSoundsAtMost) {
      return Status::Ok();
    }
    return TakeBetterOutput();
  }

  // Compares whether the device is heard now with the last answer and records a change; needs an
  // open device. At the first look `heard` is empty, so neither Lost nor Back is recorded. After
  // that, true to false gives Lost and false to true gives Back.
  void NoteWhetherHeard() {
    // The device is asked before the lock is taken, so that a slow answer does not hold up a
    // caller waiting for the mutex.
    std::string latency = device->TakeLatencyChange();
    const Status connection = device->Connection();
    const bool isHeard = connection && !device->IsSilent();
    const std::lock_guard lock(mutex);
    if (!latency.empty()) changes.push_back({OutputChange::Kind::Latency, std::move(latency)});
    if (heard && *heard && !isHeard) {
      changes.push_back({OutputChange::Kind::Lost, connection.message()});
    } else if (heard && !*heard && isHeard) {
      changes.push_back({OutputChange::Kind::Back, {}});
    }
    heard = isHeard;
  }

  // What was asked while the output did not answer, done now that it does;
  // the call that went late ended with `late`.
  void DoLateWork(const Status& late) {
    LateWork work;
    std::chrono::milliseconds noteLimit{};
    {
      const std::lock_guard lock(mutex);
      // Taking the whole request empties it, so when several posts are queued the first does the
      // work and the later ones find nothing asked.
      work = std::exchange(asked, {});
      noteLimit = lateNoteLimit;
    }
    Status status = late;
    // A requested reopen comes before the check for a lost device, as it opens afresh anyway. If
    // the late call itself failed, none of the requested work is done.
    if (status && work.reopen) {
      status = Initialisesound();
    } else if (status && (work.voices || work.play)) {
      status = ReopenIfNotHeard();
    }
    if (status && work.voices) {
      status = RenewVoiceBuffers();
      for (int osc = 0; status && osc < kOscillatorCount; ++osc) {
        status = voices[osc]->WriteBuffer(0, (*work.voices)[osc]);
      }
    }
    // Measured after reopening and rewriting, so their time counts too. With a limit of 1000 ms, a
    // note asked for 800 ms ago is started and one from 1200 ms ago is dropped without a failure.
    const bool inTime = std::chrono::steady_clock::now() - work.asked <= noteLimit;
    if (status && work.play && inTime) status = PlaySwitchedOn(*work.play);
    if (device) NoteWhetherHeard();
    const std::lock_guard lock(mutex);
    if (!status && failure) failure = status;
  }

  AudioOutput& output;
  std::unique_ptr<AudioDevice> device;
  VoiceBufferDescription description{};
  std::array<std::unique_ptr<VoiceBuffer>, kOscillatorCount> voices;
  std::optional<std::chrono::steady_clock::time_point> lastNote;  // when the last note started
  NoteClock noteClock = [] { return std::chrono::steady_clock::now(); };

  // Shared with the caller: guarded by the mutex.
  std::mutex mutex;
  std::optional<bool> heard;  // unknown until a device is open
  std::vector<OutputChange> changes;
  LateWork asked;
  Status failure = Status::Ok();  // the first failure of late work
  std::chrono::milliseconds lateNoteLimit = kLateNoteLimit;
};

SoundDevice::SoundDevice(AudioOutput& output) : live_(std::make_shared<Live>(output)) {}

SoundDevice::~SoundDevice() {
  // The device and its voices are closed on the thread that made them.
  thread_.Post([live = live_] {
    // The voices go before the device they were made on. The captured pointer keeps Live in being
    // even if the destructor stops waiting first.
    live->voices = {};
    live->device.reset();
  });
}

void SoundDevice::LimitWaits(WaitLimit limit) {
  limit_ = limit;
  thread_.SetEndLimit(limit);
}

void SoundDevice::UseNoteClock(NoteClock clock) {
  live_->noteClock = std::move(clock);
}

void SoundDevice::LimitLateNotes(std::chrono::milliseconds limit) {
  const std::lock_guard lock(live_->mutex);
  live_->lateNoteLimit = limit;
}

const SoundDevice::Voices3& SoundDevice::Voices() const {
  return late_ ? record_ : live_->voices;
}

// Hands one piece of work to the device thread and waits up to limit_. Ok means that it succeeded
// or that it is still running; in the second case a failure comes out later through LateFailure.
// Must not be called while late_ is set, since it first reads the device on the caller's thread.
Status SoundDevice::Call(std::function<Status(Live&)> call) {
  // The device is the caller's now (no call runs late); how it stands is
  // what the caller is told while this call runs late.
  offBefore_ = SoundIsOff();
  connectionBefore_ = Connection();
  // Shared, because a call that runs late writes its result after this function has returned.
  auto result = std::make_shared<Status>(Status::Ok());
  const bool inTime = thread_.Run(
      [live = live_, result, call = std::move(call)] { *result = call(*live); }, limit_);
  if (inTime) return *result;
  late_ = true;
  // The caller has already waited as long as the output may take.
  if (limit_ && *limit_ >= answerLimit_) StopAnswering();
  thread_.Post([live = live_, result] { live->DoLateWork(*result); });
  return Status::Ok();
}

// Marks the output as lost without touching the device, which the thread still holds. Setting
// `heard` to false keeps NoteWhetherHeard from reporting the same loss again and lets it report
// Back once the device is heard. If `heard` was still empty it becomes false too, but no Lost is
// recorded.
void SoundDevice::StopAnswering() {
  notAnswering_ = true;
  const std::lock_guard lock(live_->mutex);
  if (live_->heard.value_or(true)) {
    if (live_->heard) live_->changes.push_back({OutputChange::Kind::Lost, kNotAnswering});
    live_->heard = false;
  }
}

void SoundDevice::TakeBackWhenAnswered() {
  if (!late_) return;
  if (!thread_.Idle()) {
    // The work that runs now is the one the output keeps waiting.
    const auto since = thread_.RunningSince();
    if (!notAnswering_ && since && std::chrono::steady_clock::now() - *since >= answerLimit_) {
      StopAnswering();
    }
    return;
  }
  late_ = false;
  notAnswering_ = false;
  const std::lock_guard lock(live_->mutex);
  if (lateFailure_) lateFailure_ = std::exchange(live_->failure, Status::Ok());
}

// Collects a failure of late work and clears it, so it is returned once. Operations that call this
// first give up their own work when it reports one.
Status SoundDevice::LateFailure() {
  TakeBackWhenAnswered();
  return std::exchange(lateFailure_, Status::Ok());
}

void SoundDevice::KeepVoicesForLater() {
  VoiceSamples samples;
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    if (!record_[osc]) return;
    const auto held = record_[osc]->Samples();
    samples[osc].assign(held.begin(), held.end());
  }
  {
    const std::lock_guard lock(live_->mutex);
    live_->asked.voices = std::move(samples);
  }
  thread_.Post([live = live_] { live->DoLateWork(Status::Ok()); });
}

void SoundDevice::RenewRecord() {
  for (auto& voice : record_) voice = std::make_unique<RecordVoice>();
}

void SoundDevice::WaitForOutput() const {
  thread_.WaitUntilIdle();
}

Status SoundDevice::Initialisesound() {
  if (Status failed = LateFailure(); !failed) return failed;
  RenewRecord();
  if (late_) {
    {
      const std::lock_guard lock(live_->mutex);
      // A fresh LateWork drops the samples and the note asked for earlier, which were meant for
      // the voices now being replaced.
      live_->asked = LateWork{};
      live_->asked.reopen = true;
    }
    thread_.Post([live = live_] { live->DoLateWork(Status::Ok()); });
    return Status::Ok();
  }
  return Call([](Live& live) { return live.Initialisesound(); });
}

Status SoundDevice::RenewVoiceBuffers() {
  if (Status failed = LateFailure(); !failed) return failed;
  RenewRecord();
  if (late_) {
    KeepVoicesForLater();
    return Status::Ok();
  }
  return Call([](Live& live) { return live.RenewVoiceBuffers(); });
}

// Writes both the live voices and the record, so that the record can stand in if the output falls
// behind later. A failure of earlier late work is not returned here but left for LateFailure.
Status SoundDevice::FillVoiceBuffers(const Sounds& sounds) {
  TakeBackWhenAnswered();
  // Remembered before Call, which may set late_ itself. In that case the running call still writes
  // these samples, so they need not be kept as late work.
  const bool wasLate = late_;
  if (!wasLate) {
    // The call has its own copy: it may end after the caller has made the
    // next note.
    if (Status written =
            Call([copy = sounds](Live& live) { return WriteVoices(live.voices, copy); });
        !written) {
      return written;
    }
  }
  for (auto& voice : record_) {
    if (!voice) voice = std::make_unique<RecordVoice>();
  }
  if (Status status = WriteVoices(record_, sounds); !status) return status;
  if (wasLate) KeepVoicesForLater();
  return Status::Ok();
}

Status SoundDevice::StopVoices() {
  TakeBackWhenAnswered();
  if (late_) {
    const std::lock_guard lock(live_->mutex);
    // Withdraws a note that is still waiting; otherwise it would start after the stop.
    live_->asked.play.reset();
    return StopEach(record_);
  }
  return Call([](Live& live) { return StopEach(live.voices); });
}

Status SoundDevice::PlaySwitchedOn(const Patch& patch) {
  if (Status failed = LateFailure(); !failed) return failed;
  if (late_) {
    std::vector<int> oscillators;
    if (Status status = SwitchedOn(record_, patch, "play", oscillators); !status) return status;
    {
      const std::lock_guard lock(live_->mutex);
      live_->asked.play = patch;
      live_->asked.asked = std::chrono::steady_clock::now();
    }
    thread_.Post([live = live_] { live->DoLateWork(Status::Ok()); });
    return Status::Ok();
  }
  return Call([patch](Live& live) { return live.PlaySwitchedOn(patch); });
}

Status SoundDevice::ReopenIfNotHeard() {
  if (Status failed = LateFailure(); !failed) return failed;
  // While the output does not answer, the late work reopens it.
  if (late_) return Status::Ok();
  return Call([](Live& live) { return live.ReopenIfNotHeard(); });
}

void SoundDevice::WatchOutput() {
  TakeBackWhenAnswered();
  if (late_) return;
  // Looking fails nothing; what the call returns is kept as late work's is.
  if (Status watched = Call([](Live& live) {
        if (!live.device) return Status::Ok();
        live.NoteWhetherHeard();
        return live.TakeBetterOutputBetweenNotes();
      });
      !watched) {
    lateFailure_ = watched;
  }
}

std::vector<OutputChange> SoundDevice::TakeOutputChanges() {
  const std::lock_guard lock(live_->mutex);
  return std::exchange(live_->changes, {});
}

// notAnswering_ is tested first because late_ is set then as well, and the state saved before the
// call would hide the loss. With no device opened yet the answer is Ok.
Status SoundDevice::Connection() const {
  if (notAnswering_) return Status::Error(kNotAnswering);
  if (late_) return connectionBefore_;
  return live_->device ? live_->device->Connection() : Status::Ok();
}

Status SoundDevice::SaveSwitchedOn(const Patch& patch, const std::filesystem::path& folder,
                                   const std::optional<std::filesystem::path>& mixFile,
                                   const ExportForm& form) {
  std::vector<int> saved;
  if (Status status = SwitchedOn(Voices(), patch, "save", saved); !status) return status;

  const auto fileOf = [&](int osc) {
    return folder / VoiceFileName(osc).replace_extension(ExportExtension(form.format));
  };
  FileSet files;
  for (int osc : saved) {
    if (Status status = files.Add(fileOf(osc)); !status) return status;
  }
  if (mixFile) {
    if (Status status = files.Add(*mixFile); !status) return status;
  }
  for (int osc : saved) {
    VoiceBuffer& voice = *Voices()[osc];
    const auto save = [&voice, &form](const std::filesystem::path& aside) {
      return form.IsPlainWav() ? voice.SaveToFile(aside)
                               : WriteSoundFileDirectly(aside, voice.Samples(), form);
    };
    if (Status status = files.Write(fileOf(osc), save); !status) return status;
  }
  if (mixFile) {
    const std::vector<std::int16_t> mix = MixVoices(*this, patch);
    const auto write = [&mix, &form](const std::filesystem::path& aside) {
      return WriteSoundFileDirectly(aside, mix, form);
    };
    if (Status status = files.Write(*mixFile, write); !status) return status;
  }
  return files.Commit();
}

Status SoundDevice::SaveMix(const Patch& patch, const std::filesystem::path& file,
                            const ExportForm& form) {
  std::vector<int> mixed;
  if (Status status = SwitchedOn(Voices(), patch, "save", mixed); !status) return status;
  const std::vector<std::int16_t> mix = MixVoices(*this, patch);
  return ReplaceFile(file, [&mix, &form](const std::filesystem::path& aside) {
    return WriteSoundFileDirectly(aside, mix, form);
  });
}

// Tests the same cases in the same order as Connection; with no device opened yet, the sound does
// not count as off.
bool SoundDevice::SoundIsOff() const {
  if (notAnswering_) return true;
  if (late_) return offBefore_;
  return live_->device && live_->device->IsSilent();
}

}  // namespace vorix

/*
 * Implements an audio output for tests that logs the calls made on it and fails chosen ones. The
 * output creates one call log and passes a shared pointer to it to each device it opens, and a
 * device passes it on to each voice, so the log lives as long as one of them remains. A logged
 * call normally goes through Record, which runs due actions, decides on failure and appends the
 * entry. Real work follows only if Record succeeded, and Outcome then marks the entry if that work
 * fails. Lost devices are told apart by comparing their number with a threshold in the log.
 */
#include "recording_output.h"

#include <utility>

#include "audio/memory_voice_buffer.h"

namespace vorix {
namespace detail {

struct CallLog {
  struct FailureRule {
    std::string name;
    // Goes down by one on each matching call, and the rule fires on the call that takes it to
    // zero. With 3, two matching calls pass and the third fails.
    int remaining;
    std::string message;
  };

  struct ActionRule {
    std::string name;
    int remaining;
    std::function<void()> action;
  };

  std::vector<RecordedCall> calls;
  std::vector<FailureRule> rules;
  // Devices opened before this count are lost, for lossReason; while the
  // server is away, nothing opens.
  int devicesOpened = 0;
  int lostBefore = 0;
  std::string lossReason;
  bool serverAway = false;
  std::vector<ActionRule> actions;
  int nextSerial = 0;

  // Logs a call; it fails when a rule's count runs out on it.
  Status Record(RecordedCall call) {
    // Due actions are moved out and erased before one of them runs, because an action may itself
    // call BeforeCall, which would grow `actions` and invalidate the iterator.
    std::vector<std::function<void()>> due;
    for (auto rule = actions.begin(); rule != actions.end();) {
      // The count drops only when the name matches. Unlike in a failure rule, an empty name here
      // is no wildcard.
      if (rule->name != call.name || --rule->remaining > 0) {
        ++rule;
        continue;
      }
      due.push_back(std::move(rule->action));
      rule = actions.erase(rule);
    }
    // Running the actions before the rules are read lets an action plan the failure of this very
    // call. Whatever an action logs comes before the call's own entry.
    for (const std::function<void()>& action : due) action();
    std::optional<std::string> failure;
    for (auto rule = rules.begin(); rule != rules.end();) {
      if (!rule->name.empty() && rule->name != call.name) {
        ++rule;
        continue;
      }
      if (--rule->remaining > 0) {
        ++rule;
        continue;
      }
      // When several rules run out on one call, the earliest added gives the message, but the
      // others are used up as well.
      if (!failure) failure = rule->message;
      rule = rules.erase(rule);
    }
    call.failed = failure.has_value();
    calls.push_back(std::move(call));
    return failure ? Status::Error(*failure) : Status::Ok();
  }

  // A real failure after the call was logged, such as a file that cannot be
  // written, shows in the log too.
  Status Outcome(std::size_t entry, Status status) {
    // The entry is named by index because the vector may have reallocated since the call was
    // logged.
    if (!status) calls[entry].failed = true;
    return status;
  }
};

}  // namespace detail

namespace {

class RecordingVoice final : public MemoryVoiceBuffer {
 public:
  RecordingVoice(std::shared_ptr<detail::CallLog> log, int index, int serial)
      : log_(std::move(log)), index_(index), serial_(serial) {}
  RecordingVoice(const RecordingVoice&) = delete;
  RecordingVoice& operator=(const RecordingVoice&) = delete;

  ~RecordingVoice() override {
    // Skips Record, so that a release neither counts down a rule with an empty name nor runs an
    // action.
    RecordedCall release = Call("Release");
    release.isCall = false;
    log_->calls.push_back(std::move(release));
  }

  Status WriteBuffer(std::size_t offsetBytes, std::span<const std::int16_t> samples) override {
    RecordedCall call = Call("WriteBuffer");
    call.offsetBytes = offsetBytes;
    call.byteCount = samples.size_bytes();
    // A planned failure returns before the base class is reached, so the stored samples stay as
    // they were.
    if (Status status = log_->Record(std::move(call)); !status) return status;
    // Record appends its entry last, after its actions have run, so the final index is this
    // call's.
    return log_->Outcome(log_->calls.size() - 1,
                         MemoryVoiceBuffer::WriteBuffer(offsetBytes, samples));
  }

  Status SaveToFile(const std::filesystem::path& file) override {
    RecordedCall call = Call("SaveToFile");
    call.file = file;
    if (Status status = log_->Record(std::move(call)); !status) return status;
    return log_->Outcome(log_->calls.size() - 1, MemoryVoiceBuffer::SaveToFile(file));
  }

  Status Play() override { return log_->Record(Call("Play")); }
  Status Stop() override { return log_->Record(Call("Stop")); }

 private:
  RecordedCall Call(std::string name) const {
    RecordedCall call;
    call.name = std::move(name);
    call.voice = index_;
    call.serial = serial_;
    return call;
  }

  std::shared_ptr<detail::CallLog> log_;
  int index_;
  int serial_;
};

class RecordingDevice final : public AudioDevice {
 public:
  explicit RecordingDevice(std::shared_ptr<detail::CallLog> log)
      : log_(std::move(log)), number_(log_->devicesOpened++) {}

  Status Connection() const override {
    // Numbers start at 0. If two devices were open when the server was lost, the threshold is 2:
    // devices 0 and 1 are lost, and the next one, number 2, is connected.
    if (number_ < log_->lostBefore) return Status::Error(log_->lossReason);
    return Status::Ok();
  }

  Status SetCooperativeLevel() override { return log_->Record({.name = "SetCooperativeLevel"}); }

  Status CreateSoundBuffer(const VoiceBufferDescription& description,
                           std::unique_ptr<VoiceBuffer>& buffer) override {
    const int serial = log_->nextSerial;
    RecordedCall call{.name = "CreateSoundBuffer",
                      .voice = nextIndex_,
                      .serial = serial,
                      .byteCount = description.bufferBytes,
                      .description = description};
    if (Status status = log_->Record(std::move(call)); !status) {
      // After v0 succeeds and the creation of v1 fails, the next attempt is logged as v0 again.
      nextIndex_ = 0;
      return status;
    }
    buffer = std::make_unique<RecordingVoice>(log_, nextIndex_, serial);
    // Advances only on success, so a failed creation's serial is used again by the next attempt.
    ++log_->nextSerial;
    nextIndex_ = (nextIndex_ + 1) % 3;
    return Status::Ok();
  }

 private:
  // Must stay declared before number_, whose initializer reads the count through it.
  std::shared_ptr<detail::CallLog> log_;
  int number_;
  int nextIndex_ = 0;
};

}  // namespace

std::string Describe(const RecordedCall& call) {
  std::string text = call.name;
  if (call.voice >= 0) text += " v" + std::to_string(call.voice);
  if (call.name == "WriteBuffer") {
    text += " @" + std::to_string(call.offsetBytes) + " +" + std::to_string(call.byteCount);
  }
  if (!call.file.empty()) text += " " + call.file.filename().string();
  if (call.failed) text += " FAILED";
  return text;
}

RecordingOutput::RecordingOutput() : log_(std::make_shared<detail::CallLog>()) {}
RecordingOutput::~RecordingOutput() = default;

Status RecordingOutput::OpenDefaultDevice(std::unique_ptr<AudioDevice>& device) {
  // An open refused here does not pass through Record, so it uses up no failure rule and runs no
  // action.
  if (log_->serverAway) {
    log_->calls.push_back({.name = "OpenDefaultDevice", .failed = true});
    return Status::Error("no sound server: " + log_->lossReason);
  }
  if (Status status = log_->Record({.name = "OpenDefaultDevice"}); !status) return status;
  device = std::make_unique<RecordingDevice>(log_);
  return Status::Ok();
}

void RecordingOutput::FailCall(std::string name, int nth, std::string message) {
  log_->rules.push_back({std::move(name), nth, std::move(message)});
}

void RecordingOutput::BeforeCall(std::string name, int nth, std::function<void()> action) {
  log_->actions.push_back({std::move(name), nth, std::move(action)});
}

void RecordingOutput::Note(std::string event) {
  log_->calls.push_back({.name = std::move(event), .isCall = false});
}

void RecordingOutput::LoseServer(std::string reason) {
  log_->lostBefore = log_->devicesOpened;
  log_->serverAway = true;
  log_->lossReason = std::move(reason);
}

void RecordingOutput::BringServerBack() {
  // The threshold is left alone: devices opened before the loss stay lost, and only newly opened
  // ones are connected.
  log_->serverAway = false;
}

const std::vector<RecordedCall>& RecordingOutput::Calls() const {
  // This is the live log, so later calls can invalidate iterators and references into it.
  return log_->calls;
}

std::vector<std::string> RecordingOutput::Described() const {
  std::vector<std::string> described;
  for (const RecordedCall& call : log_->calls) described.push_back(Describe(call));
  return described;
}

void RecordingOutput::ClearCalls() {
  // Only the entries go. Pending rules and actions, the device count and the voice serials carry
  // on.
  log_->calls.clear();
}

}  // namespace vorix

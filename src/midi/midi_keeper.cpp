/*
 * Runs one thread that acts on what the MIDI system announces. Changed and Lost only set changed_
 * or lost_ under mutex_ and signal wake_; Run takes those up and does the reconnecting, reopening
 * and telling. Start registers the two and launches the thread.
 */
#include "midi/midi_keeper.h"

#include <algorithm>
#include <utility>

namespace vorix {

MidiKeeper::MidiKeeper(std::unique_ptr<MidiSystem> system, std::optional<std::string> onlyInput,
                       MidiReceiver receiver, Hooks hooks)
    : onlyInput_(std::move(onlyInput)),
      receiver_(std::move(receiver)),
      hooks_(std::move(hooks)),
      system_(std::move(system)) {}

MidiKeeper::~MidiKeeper() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  system_.reset();
}

MidiConnections MidiKeeper::Start() {
  // Registered before the inputs are listed: one that appears in between sets changed_, and Run
  // picks it up.
  const Status announcing =
      system_->Announce({[this] { Changed(); }, [this](const std::string& why) { Lost(why); }});
  MidiConnections connections = ConnectMidi(*system_, onlyInput_, receiver_);
  if (!announcing) {
    connections.problems.push_back("MIDI inputs that come later are not connected: " +
                                   announcing.message());
  }
  problems_ = connections.problems;
  thread_ = std::thread([this] { Run(); });
  return connections;
}

void MidiKeeper::Changed() {
  {
    const std::lock_guard lock(mutex_);
    changed_ = true;
  }
  wake_.notify_all();
}

void MidiKeeper::Lost(const std::string& why) {
  {
    const std::lock_guard lock(mutex_);
    lost_ = why;
  }
  wake_.notify_all();
}

void MidiKeeper::Run() {
  std::unique_lock lock(mutex_);
  bool down = false;  // lost and not open again yet
  while (!stop_) {
    if (lost_) {
      const MidiNews news{true, system_->Name(), *lost_};
      lost_.reset();
      // Told once however often it is looked for; a second loss after a
      // return is told again.
      if (!down) {
        down = true;
        lock.unlock();
        hooks_.tell(news);
        lock.lock();
      }
      continue;
    }
    if (down) {
      // Reopen may wait for the system's threads to end, and one of them may be in Changed or
      // Lost, waiting for this mutex.
      lock.unlock();
      const Status back = system_->Reopen();
      lock.lock();
      if (!back) {
        // Only stop_ cuts this wait short; a change announced meanwhile does not.
        wake_.wait_for(lock, kRetryInterval, [this] { return stop_; });
        continue;
      }
      down = false;
      changed_ = false;
      lock.unlock();
      Connect();
      hooks_.tell({false, system_->Name(), ""});
      lock.lock();
      continue;
    }
    if (changed_) {
      // Cleared before unlocking, so that a change announced while Connect runs sets it again and
      // brings another pass.
      changed_ = false;
      lock.unlock();
      Connect();
      lock.lock();
      continue;
    }
    wake_.wait(lock, [this] { return stop_ || changed_ || lost_.has_value(); });
  }
}

// Problems are compared by their text with those of the last pass only: one that is absent for a
// pass and then returns is said again.
void MidiKeeper::Connect() {
  const MidiConnections connections = ConnectNewInputs(*system_, onlyInput_, receiver_);
  for (const std::string& problem : connections.problems) {
    if (std::find(problems_.begin(), problems_.end(), problem) == problems_.end()) {
      hooks_.say(problem);
    }
  }
  problems_ = connections.problems;
}

}  // namespace vorix

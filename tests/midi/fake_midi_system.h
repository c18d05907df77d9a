#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "midi/midi_system.h"

namespace vorix {

// A MIDI system with these inputs, whose calls fail on demand; its inputs
// come, go and its server is lost when the test says. Each receiver it is
// given is kept, to check that it is the one passed in. Safe to use from the
// test's thread while a keeper's thread calls it.
class FakeMidiSystem final : public MidiSystem {
 public:
  explicit FakeMidiSystem(std::vector<std::string> inputs) : inputs_(std::move(inputs)) {}

  std::string Name() const override { return "fake"; }
  MidiInputs Inputs() override {
    const std::lock_guard lock(mutex_);
    return {inputs_, Outcome("list")};
  }
  Status OpenPort(const MidiReceiver& receiver) override {
    const std::lock_guard lock(mutex_);
    return Keep("open", receiver, Outcome("open"));
  }
  Status Connect(const std::string& input, const MidiReceiver& receiver) override {
    const std::lock_guard lock(mutex_);
    Status outcome = Keep("connect " + input, receiver, Outcome("connect " + input));
    if (std::erase(leaving_, input) != 0) {
      std::erase(inputs_, input);
      return Status::Error("no such port");
    }
    if (outcome) connected_.push_back(input);
    return outcome;
  }
  // As under ALSA, a connection to an input that is not listed is closed.
  std::vector<std::string> ConnectedInputs(const std::vector<std::string>& listed) override {
    const std::lock_guard lock(mutex_);
    std::erase_if(connected_, [&listed](const std::string& input) {
      return std::find(listed.begin(), listed.end(), input) == listed.end();
    });
    return connected_;
  }
  Status Announce(MidiAnnouncements announcements) override {
    const std::lock_guard lock(mutex_);
    announcements_ = std::move(announcements);
    return Outcome("announce");
  }
  Status Reopen() override {
    std::unique_lock lock(mutex_);
    calls_.emplace_back("reopen");
    called_.notify_all();
    called_.wait(lock, [this] { return !holdingReopen_; });
    if (reopenFailures_ > 0) {
      --reopenFailures_;
      return Status::Error("not back yet");
    }
    return Status::Ok();
  }

  void Fail(const std::string& call, const std::string& why) {
    const std::lock_guard lock(mutex_);
    failures_[call] = why;
  }
  // The input leaves while it is being connected, and the connection fails.
  void LeaveWhenConnected(const std::string& input) {
    const std::lock_guard lock(mutex_);
    leaving_.push_back(input);
  }
  // An input comes, as the system announces it.
  void Add(const std::string& input) {
    MidiAnnouncements announcements;
    {
      const std::lock_guard lock(mutex_);
      inputs_.push_back(input);
      announcements = announcements_;
    }
    if (announcements.inputsChanged) announcements.inputsChanged();
  }
  // An input goes, and its connection with it.
  void Remove(const std::string& input) {
    MidiAnnouncements announcements;
    {
      const std::lock_guard lock(mutex_);
      std::erase(inputs_, input);
      std::erase(connected_, input);
      announcements = announcements_;
    }
    if (announcements.inputsChanged) announcements.inputsChanged();
  }
  // The server goes away with every connection; Reopen fails that often
  // before it is back.
  void Lose(int reopenFailures) {
    MidiAnnouncements announcements;
    {
      const std::lock_guard lock(mutex_);
      connected_.clear();
      reopenFailures_ = reopenFailures;
      announcements = announcements_;
    }
    if (announcements.lost) announcements.lost("the server ended");
  }

  // From now on Reopen, once called, waits until LetReopenGo; so that the
  // test can act while the system is being opened again.
  void HoldReopen() {
    const std::lock_guard lock(mutex_);
    holdingReopen_ = true;
  }
  void LetReopenGo() {
    {
      const std::lock_guard lock(mutex_);
      holdingReopen_ = false;
    }
    called_.notify_all();
  }

  std::vector<std::string> calls() {
    const std::lock_guard lock(mutex_);
    return calls_;
  }
  // Waits until the calls so far satisfy `done`; false when they do not
  // within the limit, which only bounds a hang.
  bool WaitForCalls(const std::function<bool(const std::vector<std::string>&)>& done) {
    std::unique_lock lock(mutex_);
    return called_.wait_for(lock, std::chrono::seconds(20), [&] { return done(calls_); });
  }
  std::vector<MidiReceiver> receivers() {
    const std::lock_guard lock(mutex_);
    return receivers_;
  }

 private:
  Status Outcome(const std::string& call) const {
    const auto failure = failures_.find(call);
    return failure == failures_.end() ? Status::Ok() : Status::Error(failure->second);
  }
  Status Keep(const std::string& call, const MidiReceiver& receiver, Status outcome) {
    calls_.push_back(call);
    receivers_.push_back(receiver);
    called_.notify_all();
    return outcome;
  }

  std::mutex mutex_;
  std::condition_variable called_;
  std::vector<std::string> inputs_;
  std::vector<std::string> connected_;
  std::vector<std::string> leaving_;
  std::map<std::string, std::string> failures_;
  std::vector<std::string> calls_;
  std::vector<MidiReceiver> receivers_;
  MidiAnnouncements announcements_;
  int reopenFailures_ = 0;
  bool holdingReopen_ = false;
};

}  // namespace vorix

#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "midi/midi_keeper.h"

namespace vorix {

// What a keeper said and told, from its thread: the news as "lost SYSTEM
// WHY" and "back SYSTEM".
class KeeperLog {
 public:
  MidiKeeper::Hooks Hooks() {
    return {[this](const std::string& line) {
              const std::lock_guard lock(mutex_);
              lines_.push_back(line);
              told_.notify_all();
            },
            [this](const MidiNews& news) {
              const std::lock_guard lock(mutex_);
              news_.push_back(news.lost ? "lost " + news.system + " " + news.why
                                        : "back " + news.system);
              told_.notify_all();
            }};
  }
  // Waits until this much news is in; the limit only bounds a hang.
  std::vector<std::string> WaitForNews(std::size_t count) {
    std::unique_lock lock(mutex_);
    told_.wait_for(lock, std::chrono::seconds(20), [&] { return news_.size() >= count; });
    return news_;
  }
  // Waits until this many lines are said; the limit only bounds a hang.
  std::vector<std::string> WaitForLines(std::size_t count) {
    std::unique_lock lock(mutex_);
    told_.wait_for(lock, std::chrono::seconds(20), [&] { return lines_.size() >= count; });
    return lines_;
  }
  std::vector<std::string> lines() {
    const std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable told_;
  std::vector<std::string> lines_;
  std::vector<std::string> news_;
};

}  // namespace vorix

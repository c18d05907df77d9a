#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "midi/midi_connections.h"
#include "midi/midi_system.h"

namespace vorix {

// How the MIDI system as a whole stands, when that changes.
struct MidiNews {
  bool lost = false;   // gone (a JACK server ended), or back again
  std::string system;  // "JACK"
  std::string why;     // the system's words, when lost
};

// Keeps a MIDI system's inputs connected while the program runs: those
// there at start, those that come later or come back (every one, or the one
// the user named), as the system announces them; and, when the system goes
// away, opens it again once it is back, with the program's port, and
// connects the inputs again. The connecting is done on a thread of the
// keeper's own, never on a MIDI system's thread nor on the caller's after
// Start.
class MidiKeeper {
 public:
  struct Hooks {
    // A problem connecting, once for as long as it lasts; from any thread.
    std::function<void(const std::string& line)> say;
    // Lost once, and back once it is; from the keeper's thread.
    std::function<void(const MidiNews& news)> tell;
  };

  // How long a lost system is left before it is looked for again: JACK does
  // not announce a server that starts.
  static constexpr std::chrono::milliseconds kRetryInterval{500};

  MidiKeeper(std::unique_ptr<MidiSystem> system, std::optional<std::string> onlyInput,
             MidiReceiver receiver, Hooks hooks);
  MidiKeeper(const MidiKeeper&) = delete;
  MidiKeeper& operator=(const MidiKeeper&) = delete;
  // Ends the thread, then closes the system, so that nothing is announced
  // to a keeper half gone.
  ~MidiKeeper();

  // On the caller's thread: opens the program's port and connects what is
  // there now, as ConnectMidi does, then starts keeping. The problems are
  // the caller's to say; later ones go to Hooks::say.
  MidiConnections Start();

 private:
  void Run();
  void Connect();
  void Changed();
  void Lost(const std::string& why);

  std::optional<std::string> onlyInput_;
  MidiReceiver receiver_;
  Hooks hooks_;
  std::vector<std::string> problems_;  // the last said, so that each is said once

  std::mutex mutex_;
  std::condition_variable wake_;
  bool changed_ = false;
  std::optional<std::string> lost_;
  bool stop_ = false;

  std::unique_ptr<MidiSystem> system_;
  std::thread thread_;
};

}  // namespace vorix

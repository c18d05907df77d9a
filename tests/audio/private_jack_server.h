#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "child_process.h"
#include "sound_server_start.h"

namespace vorix {

// A JACK server of the test's own, on the dummy backend (no sound card), under
// a name no other server has. Its log lives in the given folder, which must
// outlast the object; the server is stopped, by its process id, when the
// object goes.
//
// JACK servers share one registry of eight servers per machine in /dev/shm,
// and one that ends badly leaves its entry behind, until no JACK server on
// the machine starts. So the servers run only in a process that has a
// /dev/shm of its own (IsolateSharedMemory), which the test process and the
// server, and vorix when the test starts it, all see.
class PrivateJackServer {
 public:
  // Gives this process and every process it starts from now on a /dev/shm
  // (an empty tmpfs) and System V IPC of their own: new mount and IPC
  // namespaces, inside a user namespace of its own that maps the user to
  // itself when not root. Call it first thing in main, while the process
  // has one thread. When it cannot be done, Start refuses, saying why.
  static void IsolateSharedMemory();

  explicit PrivateJackServer(std::filesystem::path home);
  PrivateJackServer(const PrivateJackServer&) = delete;
  PrivateJackServer& operator=(const PrivateJackServer&) = delete;
  ~PrivateJackServer();

  // Sets this process's environment so that it and every child started
  // afterwards find this server only and never start one of their own, then
  // starts jackd and waits until it answers jack_lsp. The same name can be
  // started again after Stop. Needs jackd and
  // jack_lsp on PATH; when the server cannot start, the reason says why.
  SoundServerStart Start();
  // Why Start cannot work here when jackd or jack_lsp is not on PATH, worded
  // for a skipped test; nothing when both are.
  static std::optional<std::string> MissingProgram();
  void Stop();
  // Ends the server at once, as a crash would (SIGKILL), and waits for it.
  void Kill();
  bool Running();

  const std::string& name() const { return name_; }
  std::filesystem::path serverLog() const { return home_ / "jackd.log"; }
  std::filesystem::path queryLog() const { return home_ / "jack_lsp.log"; }

 private:
  std::filesystem::path home_;
  std::string name_;
  std::optional<ChildProcess> server_;
};

}  // namespace vorix

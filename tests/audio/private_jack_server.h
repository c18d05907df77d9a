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
class PrivateJackServer {
 public:
  explicit PrivateJackServer(std::filesystem::path home);
  PrivateJackServer(const PrivateJackServer&) = delete;
  PrivateJackServer& operator=(const PrivateJackServer&) = delete;
  ~PrivateJackServer();

  // Sets this process's environment so that it and every child started
  // afterwards find this server only and never start one of their own, then
  // starts jackd and waits until it answers jack_lsp. Needs jackd and
  // jack_lsp on PATH; when the server cannot start, the reason says why.
  SoundServerStart Start();
  // Why Start cannot work here when jackd or jack_lsp is not on PATH, worded
  // for a skipped test; nothing when both are.
  static std::optional<std::string> MissingProgram();
  void Stop();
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

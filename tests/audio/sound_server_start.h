#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"

namespace vorix {

// Whether a private sound server came up, and why not when it did not.
struct SoundServerStart {
  bool ok = false;
  std::string reason;

  explicit operator bool() const { return ok; }
};

// Environment variables, name and value.
using EnvironmentVariables = std::vector<std::pair<std::string, std::string>>;

// What leads every sound client (PulseAudio's, PipeWire's and OpenAL) to the
// servers of a test's home folder and to nothing of the machine's: the home,
// runtime, configuration and state folders all lie in it, PulseAudio's
// clients reach the server at `pulseSocket` and D-Bus's the session bus at
// `bus`.
EnvironmentVariables PrivateSoundEnvironment(const std::filesystem::path& home,
                                             const std::string& pulseSocket,
                                             const std::filesystem::path& bus);

// Sets the variables in this process, and so for every child started
// afterwards.
void SetEnvironment(const EnvironmentVariables& variables);

// Polls `ready` until it holds, for as long as every one of the servers runs
// and at most kServerStartLimit. True when it held and the servers still ran
// afterwards: one may end just as it answers.
bool WaitWhileRunning(const std::vector<ChildProcess*>& servers,
                      const std::function<bool()>& ready);

// Whether the program, run to its end with its output in the log, succeeds
// within kServerQueryLimit.
bool Succeeds(const std::vector<std::string>& argv, const std::filesystem::path& log);

// The end of a server's log, short enough for a failure message.
std::string LogTail(const std::filesystem::path& log);

}  // namespace vorix

#include "sound_server_start.h"

#include <stdlib.h>

#include "server_limits.h"
#include "wav_reading.h"

namespace vorix {

EnvironmentVariables PrivateSoundEnvironment(const std::filesystem::path& home,
                                             const std::string& pulseSocket,
                                             const std::filesystem::path& bus) {
  const std::string folder = home.string();
  return {
      {"HOME", folder},
      {"XDG_RUNTIME_DIR", folder},
      // PipeWire's clients look for its server here only: one started here
      // is found, and where none is, the program plays through OpenAL even on
      // a machine that runs PipeWire.
      {"PIPEWIRE_RUNTIME_DIR", folder},
      {"PIPEWIRE_REMOTE", "pipewire-0"},
      {"PULSE_RUNTIME_PATH", folder + "/pulse"},
      {"XDG_CONFIG_HOME", folder + "/.config"},
      {"XDG_STATE_HOME", folder + "/.local/state"},
      {"XDG_DATA_HOME", folder + "/.local/share"},
      {"PULSE_SERVER", "unix:" + pulseSocket},
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus.string()},
  };
}

void SetEnvironment(const EnvironmentVariables& variables) {
  for (const auto& [name, value] : variables) ::setenv(name.c_str(), value.c_str(), 1);
}

bool WaitWhileRunning(const std::vector<ChildProcess*>& servers,
                      const std::function<bool()>& ready) {
  const auto running = [&] {
    for (ChildProcess* server : servers) {
      if (!server->Running()) return false;
    }
    return true;
  };
  // A server that has stopped is not asked whether it is ready.
  return WaitUntil(kServerStartLimit, [&] { return !running() || ready(); }) && running();
}

bool Succeeds(const std::vector<std::string>& argv, const std::filesystem::path& log) {
  return ChildProcess(argv, log).WaitForExit(kServerQueryLimit) == 0;
}

std::string LogTail(const std::filesystem::path& log) {
  const std::string all = testing::ReadBytes(log);
  constexpr std::size_t kShown = 600;
  return all.size() <= kShown ? all : all.substr(all.size() - kShown);
}

}  // namespace vorix

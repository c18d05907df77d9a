#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "sound_server_start.h"

namespace vorix {

// A PipeWire server of the test's own, as a desktop runs it: pipewire with
// WirePlumber and PipeWire's PulseAudio service on a session bus of its own,
// the graph clocked at 44100 samples per second and one null sink named
// "null" (16-bit stereo at that rate), the default sink, whose monitor is
// "null.monitor". It needs no sound card and leaves the machine's own sound
// setup alone: the bus, the sockets, the logs, every configuration and every
// state file live in the given home folder, which must outlast the object.
// Every process is ended by its id when the object goes.
class PrivatePipeWireServer {
 public:
  explicit PrivatePipeWireServer(std::filesystem::path home);
  PrivatePipeWireServer(const PrivatePipeWireServer&) = delete;
  PrivatePipeWireServer& operator=(const PrivatePipeWireServer&) = delete;
  ~PrivatePipeWireServer();

  // Sets this process's environment to the one a client needs, so that it
  // and every child started afterwards find this server only; starts the
  // bus unless it runs, then the server's three processes afresh, and waits
  // until the null sink is the default one.
  SoundServerStart Start();
  // Starts pipewire only, without the session manager and the PulseAudio
  // service: a server with no sink at all, as where PipeWire runs for
  // screens and cameras only.
  SoundServerStart StartAlone();
  // Why Start cannot work here, worded for a skipped test; nothing when every
  // program it runs is on PATH.
  static std::optional<std::string> MissingProgram();
  // Ends the server's processes, as a restart of the server would; the
  // session bus stays, as a desktop's does.
  void Stop();

  EnvironmentVariables Environment() const;
  // Every log written, for a failure to show: the bus's, each server
  // process's and that of the pactl and pw-metadata runs.
  std::vector<std::filesystem::path> Logs() const;

 private:
  SoundServerStart StartBus();
  std::filesystem::path Log(const char* program) const;
  SoundServerStart Failed(const std::string& what, const char* logName) const;
  std::vector<ChildProcess*> ServerProcesses();

  std::filesystem::path home_;
  std::optional<ChildProcess> bus_;
  // In the order they are started; they are ended the other way round.
  std::optional<ChildProcess> pipewire_;
  std::optional<ChildProcess> sessionManager_;
  std::optional<ChildProcess> pulseService_;
};

}  // namespace vorix

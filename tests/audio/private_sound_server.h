#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "child_process.h"
#include "sound_server_start.h"

namespace vorix {

// How OpenAL in the test and in its children is set up to play into the
// server.
struct SoundServerOptions {
  // 16-bit stereo output without dither or HRTF, so the output carries the
  // voices' sum sample for sample.
  bool exactOutput = false;
  // The server at real-time priority where the system grants it, as a
  // player's server runs: a test that plays the program's short default
  // stream, and fails on any sample lost, must not find the server itself
  // kept late by the tests' other work.
  bool realtime = false;
};

// A PulseAudio server of the test's own, with one null sink named "null"
// (16-bit stereo at 44100 samples per second) whose monitor is
// "null.monitor". It needs no sound card and leaves the machine's own sound
// setup alone: the server, its socket, its logs and every configuration file
// live in the given home folder, which must outlast the object. The server is
// stopped when the object goes.
class PrivateSoundServer {
 public:
  explicit PrivateSoundServer(std::filesystem::path home, SoundServerOptions options = {});
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;
  ~PrivateSoundServer();

  // Sets this process's environment to the one a client needs (so every
  // child started afterwards, and OpenAL when it is first used, finds this
  // server and these settings only), writes OpenAL's settings, starts the
  // server and waits until it answers pactl. Needs pulseaudio and pactl on
  // PATH.
  SoundServerStart Start();
  // Ends the server, when it runs.
  void Stop();
  // Stops the server's process without ending it (SIGSTOP), as a hung
  // server: it answers nothing until Resume.
  void Pause();
  void Resume();
  bool Running();

  // The variables, name and value, that lead a client to this server.
  EnvironmentVariables Environment() const;
  const std::string& socket() const { return socket_; }
  std::filesystem::path serverLog() const { return home_ / "pulseaudio.log"; }
  // The output of the pactl runs that asked whether the server was up.
  std::filesystem::path queryLog() const { return home_ / "pactl.log"; }

 private:
  void WriteOpenAlSettings() const;

  std::filesystem::path home_;
  SoundServerOptions options_;
  std::string socket_;
  std::optional<ChildProcess> server_;
};

}  // namespace vorix

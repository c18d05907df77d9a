#include "private_sound_server.h"

#include <stdlib.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "server_limits.h"

namespace vorix {

PrivateSoundServer::PrivateSoundServer(std::filesystem::path home, SoundServerOptions options)
    : home_(std::move(home)), options_(options), socket_((home_ / "native").string()) {}

PrivateSoundServer::~PrivateSoundServer() {
  Stop();
}

std::vector<std::pair<std::string, std::string>> PrivateSoundServer::Environment() const {
  const std::string home = home_.string();
  return {
      {"HOME", home},
      {"XDG_RUNTIME_DIR", home},
      // No PipeWire server is found there, so the program plays through
      // OpenAL into this server even where the machine runs PipeWire.
      {"PIPEWIRE_RUNTIME_DIR", home},
      {"PIPEWIRE_REMOTE", "pipewire-0"},
      {"XDG_CONFIG_HOME", home + "/.config"},
      {"PULSE_SERVER", "unix:" + socket_},
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home + "/no-bus"},
      {"ALSOFT_DRIVERS", "pulse"},
  };
}

void PrivateSoundServer::WriteOpenAlSettings() const {
  std::ofstream out(home_ / ".alsoftrc");
  out << "[general]\n"
         "drivers = pulse\n";
  if (options_.exactOutput) {
    out << "channels = stereo\n"
           "sample-type = int16\n"
           "dither = false\n"
           "hrtf = false\n";
  }
  out << "[pulse]\n"
         "spawn-server = false\n";
  if (options_.exactOutput) out << "allow-moves = false\n";
}

SoundServerStart PrivateSoundServer::Start() {
  for (const auto& [name, value] : Environment()) ::setenv(name.c_str(), value.c_str(), 1);
  WriteOpenAlSettings();

  server_.emplace(
      std::vector<std::string>{
          "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n",
          "--use-pid-file=no", "--realtime=no", "--high-priority=no", "--log-target=stderr",
          "--load=module-null-sink sink_name=null format=s16le rate=44100 channels=2",
          "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_},
      serverLog());
  if (!server_->started()) return {false, "pulseaudio did not start"};

  const auto deadline = std::chrono::steady_clock::now() + kServerStartLimit;
  while (server_->Running()) {
    if (ChildProcess({"pactl", "info"}, queryLog()).WaitForExit(kServerQueryLimit) == 0) {
      // The server may have ended just as it answered.
      if (server_->Running()) return {true, ""};
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kServerPollInterval);
  }
  return {false, "the private PulseAudio server did not come up"};
}

void PrivateSoundServer::Stop() {
  if (server_) server_->Stop(SIGTERM, kServerStopGrace);
}

bool PrivateSoundServer::Running() {
  return server_ && server_->Running();
}

}  // namespace vorix

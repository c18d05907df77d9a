/*
 * Runs pulseaudio as a child process for a test and points clients at it through environment
 * variables and an OpenAL settings file. Start sets both before it launches the server, then polls
 * with pactl, which is given no address and so relies on that environment. The other controls act
 * on the same child by signal and do nothing before Start.
 */
#include "private_sound_server.h"

#include <csignal>
#include <fstream>

#include "server_limits.h"

namespace vorix {

// socket_ is built from home_, not from the moved-from parameter, so home_ must stay declared
// before it.
PrivateSoundServer::PrivateSoundServer(std::filesystem::path home, SoundServerOptions options)
    : home_(std::move(home)), options_(options), socket_((home_ / "native").string()) {}

PrivateSoundServer::~PrivateSoundServer() {
  Stop();
}

// PulseAudio runs without a session bus: the one named is not there.
EnvironmentVariables PrivateSoundServer::Environment() const {
  EnvironmentVariables variables = PrivateSoundEnvironment(home_, socket_, home_ / "no-bus");
  variables.emplace_back("ALSOFT_DRIVERS", "pulse");
  return variables;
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
  // This key belongs under [pulse], so it can't join the other exactOutput keys, which go under
  // [general].
  if (options_.exactOutput) out << "allow-moves = false\n";
}

SoundServerStart PrivateSoundServer::Start() {
  SetEnvironment(Environment());
  WriteOpenAlSettings();

  const char* realtime = options_.realtime ? "--realtime=yes" : "--realtime=no";
  const char* highPriority = options_.realtime ? "--high-priority=yes" : "--high-priority=no";
  // Without daemonizing, the child is the server itself, so signals reach it. -n skips the default
  // startup script, leaving just the two modules loaded here.
  server_.emplace(
      std::vector<std::string>{
          "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n",
          "--use-pid-file=no", realtime, highPriority, "--log-target=stderr",
          "--load=module-null-sink sink_name=null format=s16le rate=44100 channels=2",
          "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_},
      serverLog());
  if (!server_->started()) return {false, "pulseaudio did not start"};

  if (WaitWhileRunning({&*server_}, [&] { return Succeeds({"pactl", "info"}, queryLog()); })) {
    return {true, ""};
  }
  return {false, "the private PulseAudio server did not come up"};
}

void PrivateSoundServer::Stop() {
  if (server_) server_->Stop(SIGTERM, kServerStopGrace);
}

void PrivateSoundServer::Pause() {
  if (server_) server_->Signal(SIGSTOP);
}

void PrivateSoundServer::Resume() {
  if (server_) server_->Signal(SIGCONT);
}

bool PrivateSoundServer::Running() {
  // server_ keeps its value after Stop, so the process itself must be asked too.
  return server_ && server_->Running();
}

}  // namespace vorix

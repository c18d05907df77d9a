/*
 * Runs a PipeWire sound stack from one home folder as child processes held in optionals. Start
 * builds on StartAlone, which ends an earlier set, sets the environment, makes sure of the bus and
 * brings up pipewire; Start then adds the session manager and the PulseAudio service, and sets the
 * graph's rate and the null sink through pw-metadata and pactl. Every failed step returns a reason
 * instead of going on. The bus has a life of its own: Stop leaves it running, and only the
 * destructor ends it.
 */
#include "private_pipewire_server.h"

#include <stdlib.h>

#include <csignal>
#include <fstream>
#include <utility>

#include "server_limits.h"

namespace vorix {
namespace {

// Variables that would lead PipeWire or WirePlumber to another
// configuration or socket than their own defaults.
constexpr const char* kServerSettings[] = {"PIPEWIRE_CONFIG_DIR",    "PIPEWIRE_CONFIG_PREFIX",
                                           "PIPEWIRE_CONFIG_NAME",   "PIPEWIRE_CORE",
                                           "WIREPLUMBER_CONFIG_DIR", "WIREPLUMBER_DATA_DIR"};

}  // namespace

PrivatePipeWireServer::PrivatePipeWireServer(std::filesystem::path home) : home_(std::move(home)) {}

// The bus goes last, so the three server processes still have it while they shut down.
PrivatePipeWireServer::~PrivatePipeWireServer() {
  Stop();
  if (bus_) bus_->Stop(SIGTERM, kServerStopGrace);
}

// The bus path here is the one StartBus writes into the bus's listen address; the two must change
// together.
EnvironmentVariables PrivatePipeWireServer::Environment() const {
  return PrivateSoundEnvironment(home_, (home_ / "pulse" / "native").string(), home_ / "bus");
}

std::vector<std::filesystem::path> PrivatePipeWireServer::Logs() const {
  std::vector<std::filesystem::path> logs;
  for (const char* name : {"dbus-daemon", "pipewire", "wireplumber", "pipewire-pulse", "queries"}) {
    logs.push_back(Log(name));
  }
  return logs;
}

// A bus that starts no services: whatever the server asks of it, nothing of
// the machine's is run.
SoundServerStart PrivatePipeWireServer::StartBus() {
  // A second Start keeps the running bus; one that has ended falls through and is replaced by the
  // emplace below.
  if (bus_ && bus_->Running()) return {true, ""};
  const std::filesystem::path socket = home_ / "bus";
  const std::filesystem::path settings = home_ / "bus.conf";
  // The unnamed stream is closed at the end of this statement, so the settings are on disk before
  // dbus-daemon reads them.
  std::ofstream(settings) << "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:path="
                          << socket.string()
                          << "</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";
  // With --nofork the daemon stays the child started here, so stopping that child stops the bus.
  bus_.emplace(std::vector<std::string>{"dbus-daemon", "--config-file=" + settings.string(),
                                        "--nofork", "--nopidfile"},
               Log("dbus-daemon"));
  if (!bus_->started()) return {false, "dbus-daemon did not start"};
  if (!WaitWhileRunning({&*bus_}, [&] { return std::filesystem::exists(socket); })) {
    return {false, "the private session bus did not come up; dbus-daemon said:\n" +
                       LogTail(Log("dbus-daemon"))};
  }
  return {true, ""};
}

// Lists only the processes started so far: pipewire alone in StartAlone, all three in Start. The
// pointers lead into the members and are dead once Stop has reset them.
std::vector<ChildProcess*> PrivatePipeWireServer::ServerProcesses() {
  std::vector<ChildProcess*> processes;
  for (std::optional<ChildProcess>* process : {&pipewire_, &sessionManager_, &pulseService_}) {
    if (*process) processes.push_back(&**process);
  }
  return processes;
}

std::filesystem::path PrivatePipeWireServer::Log(const char* program) const {
  return home_ / (std::string(program) + ".log");
}

SoundServerStart PrivatePipeWireServer::Failed(const std::string& what, const char* logName) const {
  return {false, what + "; " + logName + ".log ends:\n" + LogTail(Log(logName))};
}

SoundServerStart PrivatePipeWireServer::StartAlone() {
  Stop();
  SetEnvironment(Environment());
  // Done before the first child starts, because a child gets a copy of the environment as it is at
  // that moment.
  for (const char* name : kServerSettings) ::unsetenv(name);
  if (SoundServerStart bus = StartBus(); !bus) return bus;
  pipewire_.emplace(std::vector<std::string>{"pipewire"}, Log("pipewire"));
  // pipewire-0 is the default socket name, which holds because PIPEWIRE_CORE was unset above.
  if (!WaitWhileRunning(ServerProcesses(),
                        [&] { return std::filesystem::exists(home_ / "pipewire-0"); })) {
    return Failed("pipewire did not come up", "pipewire");
  }
  return {true, ""};
}

SoundServerStart PrivatePipeWireServer::Start() {
  if (SoundServerStart alone = StartAlone(); !alone) return alone;
  sessionManager_.emplace(std::vector<std::string>{"wireplumber"}, Log("wireplumber"));
  pulseService_.emplace(std::vector<std::string>{"pipewire-pulse"}, Log("pipewire-pulse"));
  if (!WaitWhileRunning(ServerProcesses(), [&] {
        return Succeeds({"pactl", "info"}, Log("queries"));
      })) {
    return Failed("PipeWire's PulseAudio service did not come up", "pipewire-pulse");
  }
  // The graph runs at the notes' rate, or what the sink hears is resampled.
  if (!Succeeds({"pw-metadata", "-n", "settings", "0", "clock.force-rate", "44100"},
                Log("queries"))) {
    return Failed("the graph's rate could not be set", "queries");
  }
  // The name given here is the one set-default-sink asks for below.
  if (!Succeeds({"pactl", "load-module", "module-null-sink", "sink_name=null", "format=s16le",
                 "rate=44100", "channels=2"},
                Log("queries"))) {
    return Failed("no null sink could be made", "queries");
  }
  // Refused until the sink is there; streams that connect afterwards, the
  // program's among them, are linked to it.
  if (!WaitWhileRunning(ServerProcesses(), [&] {
        return Succeeds({"pactl", "set-default-sink", "null"}, Log("queries"));
      })) {
    return Failed("the null sink did not become the default one", "wireplumber");
  }
  return {true, ""};
}

std::optional<std::string> PrivatePipeWireServer::MissingProgram() {
  if (const auto missing = FirstMissing(
          {"dbus-daemon", "pipewire", "wireplumber", "pipewire-pulse", "pw-metadata", "pactl"})) {
    return *missing +
           " is not installed; this test needs a PipeWire server (packages pipewire, wireplumber, "
           "pipewire-pulse, pulseaudio-utils and dbus-daemon)";
  }
  return std::nullopt;
}

// Emptying each optional makes a repeated call harmless and leaves ServerProcesses nothing stale
// to list when StartAlone runs again.
void PrivatePipeWireServer::Stop() {
  for (std::optional<ChildProcess>* process : {&pulseService_, &sessionManager_, &pipewire_}) {
    if (*process) (*process)->Stop(SIGTERM, kServerStopGrace);
    process->reset();
  }
}

}  // namespace vorix

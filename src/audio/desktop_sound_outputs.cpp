#include "audio/desktop_sound_outputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vorix {
namespace {

namespace fs = std::filesystem;

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The file and its identity: a socket made again by a server that started
// again is a new inode.
std::string Described(const std::string& path) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return path + " -\n";
  return path + " " + std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino) + ":" +
         std::to_string(file.st_ctim.tv_sec) + "." + std::to_string(file.st_ctim.tv_nsec) + "\n";
}

// Where PulseAudio's clients connect: $PULSE_SERVER (its local sockets; a
// network server is taken as it is named), else the socket in the runtime
// folder.
std::string PulseAudioServer() {
  const std::string server = Variable("PULSE_SERVER");
  if (!server.empty()) {
    std::string text;
    std::string_view rest = server;
    while (!rest.empty()) {
      const std::size_t space = rest.find(' ');
      std::string_view one = rest.substr(0, space);
      rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
      if (one.starts_with("unix:")) one.remove_prefix(5);
      text += one.starts_with('/') ? Described(std::string(one)) : std::string(one) + "\n";
    }
    return text;
  }
  const std::string runtime = Variable("PULSE_RUNTIME_PATH");
  if (!runtime.empty()) return Described(runtime + "/native");
  return Described(Variable("XDG_RUNTIME_DIR") + "/pulse/native");
}

// Where PipeWire's clients connect: $PIPEWIRE_REMOTE (by default
// "pipewire-0") in the first runtime folder that is set.
std::string PipeWireServer() {
  std::string remote = Variable("PIPEWIRE_REMOTE");
  if (remote.empty()) remote = "pipewire-0";
  if (remote.starts_with('/')) return Described(remote);
  for (const char* folder : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR", "USERPROFILE"}) {
    std::string path = Variable(folder);
    if (path.empty()) continue;
    path += '/';
    path += remote;
    return Described(path);
  }
  return remote + " -\n";
}

// The sound cards' device files, by name: a card plugged in adds some.
std::string SoundCards() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/dev/snd", error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string text = "cards";
  for (const std::string& name : names) text += " " + name;
  return text + "\n";
}

}  // namespace

std::string DesktopSoundOutputs() {
  return PipeWireServer() + PulseAudioServer() + SoundCards();
}

}  // namespace vorix

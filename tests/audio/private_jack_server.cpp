#include "private_jack_server.h"

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <vector>

#include "server_limits.h"

namespace vorix {
namespace {

// Why this process has no /dev/shm of its own; nothing once it has.
std::optional<std::string>& Unisolated() {
  static std::optional<std::string> reason =
      "the test's main did not give it a /dev/shm of its own";
  return reason;
}

std::string Failed(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

bool WriteProcFile(const char* path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  file.flush();
  return static_cast<bool>(file);
}

std::optional<std::string> EnterPrivateSharedMemory() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  int spaces = CLONE_NEWNS | CLONE_NEWIPC;
  // A user namespace of its own gives a user other than root the right to
  // mount there; the user stays who it was, so files and children are as
  // without it.
  if (uid != 0) spaces |= CLONE_NEWUSER;
  if (::unshare(spaces) != 0) return Failed("unshare");
  if (uid != 0 && (!WriteProcFile("/proc/self/setgroups", "deny") ||
                   !WriteProcFile("/proc/self/uid_map",
                                  std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
                   !WriteProcFile("/proc/self/gid_map",
                                  std::to_string(gid) + " " + std::to_string(gid) + " 1"))) {
    return Failed("mapping the user into its namespace");
  }
  // Mounts made from here on stay in this namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return Failed("making the mounts private");
  }
  if (::mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0) {
    return Failed("mounting a tmpfs on /dev/shm");
  }
  return std::nullopt;
}

}  // namespace

void PrivateJackServer::IsolateSharedMemory() {
  if (const auto failed = EnterPrivateSharedMemory()) {
    Unisolated() = "no /dev/shm of its own (" + *failed + ")";
  } else {
    Unisolated().reset();
  }
}

// The folder's name comes from mkdtemp, so no other run has it.
PrivateJackServer::PrivateJackServer(std::filesystem::path home)
    : home_(std::move(home)), name_(home_.filename().string()) {}

PrivateJackServer::~PrivateJackServer() {
  Stop();
}

SoundServerStart PrivateJackServer::Start() {
  // Never in the machine's own /dev/shm, where a server that ends badly
  // would keep a place in the registry.
  if (const auto& unisolated = Unisolated()) return {false, *unisolated};
  ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
  ::setenv("JACK_NO_START_SERVER", "1", 1);
  // The dummy backend needs no device, and none is to be reserved over D-Bus.
  ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);

  // Without real-time scheduling, which containers seldom grant. A client
  // that misses its cycle loses the MIDI events of that cycle, and without
  // real-time priority a busy machine makes a client miss a 5.8 ms cycle
  // now and then; 1,024 frames (23 ms) leave it room. Nothing the tests
  // check depends on the period.
  server_.emplace(std::vector<std::string>{"jackd", "--no-realtime", "--name", name_, "-d", "dummy",
                                           "-r", "44100", "-p", "1024"},
                  serverLog());
  if (!server_->started()) return {false, "jackd did not start"};

  if (WaitWhileRunning({&*server_}, [&] { return Succeeds({"jack_lsp"}, queryLog()); })) {
    return {true, ""};
  }
  return {false, "the private JACK server did not come up; jackd said:\n" + LogTail(serverLog())};
}

std::optional<std::string> PrivateJackServer::MissingProgram() {
  if (const auto missing = FirstMissing({"jackd", "jack_lsp"})) {
    return *missing + " is not installed; this test needs a JACK server (package jackd2)";
  }
  return std::nullopt;
}

void PrivateJackServer::Stop() {
  if (server_) server_->Stop(SIGTERM, kServerStopGrace);
}

void PrivateJackServer::Kill() {
  if (server_) server_->Stop(SIGKILL, kServerStopGrace);
}

bool PrivateJackServer::Running() {
  return server_ && server_->Running();
}

}  // namespace vorix

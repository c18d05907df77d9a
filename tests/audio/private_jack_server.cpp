#include "private_jack_server.h"

#include <stdlib.h>

#include <csignal>
#include <vector>

#include "server_limits.h"

namespace vorix {

// The folder's name comes from mkdtemp, so no other run has it.
PrivateJackServer::PrivateJackServer(std::filesystem::path home)
    : home_(std::move(home)), name_(home_.filename().string()) {}

PrivateJackServer::~PrivateJackServer() {
  Stop();
}

SoundServerStart PrivateJackServer::Start() {
  ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
  ::setenv("JACK_NO_START_SERVER", "1", 1);
  // The dummy backend needs no device, and none is to be reserved over D-Bus.
  ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);

  // Without real-time scheduling, which containers seldom grant.
  server_.emplace(std::vector<std::string>{"jackd", "--no-realtime", "--name", name_, "-d", "dummy",
                                           "-r", "44100", "-p", "256"},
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

bool PrivateJackServer::Running() {
  return server_ && server_->Running();
}

}  // namespace vorix

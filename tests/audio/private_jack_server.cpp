#include "private_jack_server.h"

#include <stdlib.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "server_limits.h"

namespace vorix {
namespace {

std::string Tail(const std::filesystem::path& log) {
  std::ifstream in(log);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  constexpr std::size_t kShown = 600;
  return all.size() <= kShown ? all : all.substr(all.size() - kShown);
}

}  // namespace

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

  const auto deadline = std::chrono::steady_clock::now() + kServerStartLimit;
  while (server_->Running()) {
    if (ChildProcess({"jack_lsp"}, queryLog()).WaitForExit(kServerQueryLimit) == 0) {
      // The server may have ended just as it answered.
      if (server_->Running()) return {true, ""};
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kServerPollInterval);
  }
  return {false, "the private JACK server did not come up; jackd said:\n" + Tail(serverLog())};
}

std::optional<std::string> PrivateJackServer::MissingProgram() {
  for (const char* program : {"jackd", "jack_lsp"}) {
    if (!FoundOnPath(program)) {
      return std::string(program) +
             " is not installed; this test needs a JACK server (package jackd2)";
    }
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

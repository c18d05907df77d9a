#pragma once

#include <chrono>
#include <thread>

namespace vorix {

// How long the private sound servers are waited for. They only bound a hung
// server; how long one takes is not part of any test.
inline constexpr std::chrono::seconds kServerStartLimit{20};
inline constexpr std::chrono::seconds kServerQueryLimit{5};
inline constexpr std::chrono::seconds kServerStopGrace{5};
inline constexpr std::chrono::milliseconds kServerPollInterval{20};

// Polls until `done` holds or the limit passes; the limit only bounds a hung
// server, recorder or program, it is not part of what is measured.
template <typename Done>
bool WaitUntil(std::chrono::steady_clock::duration limit, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kServerPollInterval);
  }
  return true;
}

}  // namespace vorix

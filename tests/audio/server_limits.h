#pragma once

#include <chrono>

namespace vorix {

// How long the private sound servers are waited for. They only bound a hung
// server; how long one takes is not part of any test.
inline constexpr std::chrono::seconds kServerStartLimit{20};
inline constexpr std::chrono::seconds kServerQueryLimit{5};
inline constexpr std::chrono::seconds kServerStopGrace{5};
inline constexpr std::chrono::milliseconds kServerPollInterval{20};

}  // namespace vorix

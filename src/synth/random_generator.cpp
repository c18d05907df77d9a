#include "random_generator.h"

#include <bit>

namespace vorix {
namespace {

// A 32-bit mixing function, used to turn a seed into a well-spread state.
std::uint32_t Mix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

}  // namespace

float RandomGenerator::Next() {
  // A 32-bit linear congruential step, with its output mixed; 24 bits of the
  // result give a value that single precision holds exactly.
  state_ = state_ * 747796405u + 2891336453u;
  last_ = static_cast<float>(Mix(state_) >> 8) * 0x1p-24f;
  return last_;
}

float RandomGenerator::Rnd(double argument) {
  const auto x = static_cast<float>(argument);
  if (x < 0.0f) {
    state_ = Mix(std::bit_cast<std::uint32_t>(x));
    return Next();
  }
  if (x > 0.0f) return Next();
  return last_;
}

}  // namespace vorix

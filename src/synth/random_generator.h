#pragma once

#include <cstdint>

namespace vorix {

// A small deterministic generator of single-precision values in [0, 1).
// The argument's sign chooses what a call does, after the argument has been
// rounded to single precision (so an argument too small for single precision
// counts as 0):
//  - negative: the generator is seeded from the argument, so equal negative
//    arguments give equal values, and the sequence goes on from there;
//  - positive: the next value of the sequence;
//  - zero: the value the previous call returned.
class RandomGenerator {
 public:
  static constexpr std::uint32_t kProgramSeed = 0x2F6E2B1Du;

  float Rnd(double argument);

  friend bool operator==(const RandomGenerator&, const RandomGenerator&) = default;

 private:
  float Next();

  std::uint32_t state_ = kProgramSeed;
  float last_ = 0.0f;
};

}  // namespace vorix

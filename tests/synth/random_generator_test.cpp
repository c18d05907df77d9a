#include <gtest/gtest.h>

#include <cmath>

#include "synth/random_generator.h"

namespace vorix {
namespace {

TEST(RandomGenerator, PositiveArgumentsGiveValuesInTheUnitInterval) {
  RandomGenerator random;
  float previous = -1.0f;
  int repeats = 0;
  for (int k = 0; k < 100000; ++k) {
    const float value = random.Rnd(0.5);
    ASSERT_GE(value, 0.0f);
    ASSERT_LT(value, 1.0f);
    // 24 bits: the value survives scaling to an integer exactly.
    ASSERT_EQ(std::ldexp(value, 24), std::floor(std::ldexp(value, 24)));
    repeats += value == previous;
    previous = value;
  }
  EXPECT_LT(repeats, 10);
}

TEST(RandomGenerator, EveryProgramStartsWithTheSameSequence) {
  RandomGenerator a, b;
  for (int k = 0; k < 100; ++k) ASSERT_EQ(a.Rnd(1.0), b.Rnd(0.25));
}

TEST(RandomGenerator, EqualNegativeArgumentsGiveEqualValues) {
  RandomGenerator a, b;
  b.Rnd(0.7);  // a different history does not matter
  b.Rnd(0.7);
  EXPECT_EQ(a.Rnd(-0.5), b.Rnd(-0.5));
  // The sequence goes on from the seed.
  for (int k = 0; k < 10; ++k) ASSERT_EQ(a.Rnd(0.1), b.Rnd(0.9));
  EXPECT_NE(a.Rnd(-0.5), a.Rnd(-0.25));
}

TEST(RandomGenerator, ZeroRepeatsThePreviousValue) {
  RandomGenerator random;
  const float value = random.Rnd(0.3);
  EXPECT_EQ(random.Rnd(0.0), value);
  EXPECT_EQ(random.Rnd(-0.0), value);
  // Too small for single precision: counts as zero.
  EXPECT_EQ(random.Rnd(1e-60), value);
  EXPECT_EQ(random.Rnd(-1e-60), value);
  const float seeded = random.Rnd(-0.8);
  EXPECT_EQ(random.Rnd(0.0), seeded);
}

}  // namespace
}  // namespace vorix

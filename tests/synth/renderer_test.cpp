/*
 * Checks RenderNote against figures worked out by hand or with the same formulas in double, and
 * tests the envelope and rounding helpers on their own. The fixture keeps patch, factors and
 * sounds alive for the whole test, so a second Render starts from the factors and the generator
 * the first one left. Several tests build on that: they render once, copy a buffer, change one
 * thing and render again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "synth/renderer.h"
#include "synth/sample_math.h"

namespace vorix {
namespace {

class Renderer : public ::testing::Test {
 protected:
  void Render() { RenderNote(patch, sounds(), factors); }
  Sounds& sounds() { return *sounds_; }
  // Refers to the live buffer, which the next Render overwrites. A test that compares two renders
  // has to copy it first, as in "const SampleBuffer plain = osc(0)".
  const SampleBuffer& osc(int k) { return sounds_->sampleBuffers[k]; }
  void SwitchOn(int oscillator, int row, int multiply = 2, int divide = 2) {
    patch.rows[oscillator][row] = {1, multiply, divide};
  }

  Patch patch;
  ModFactors factors;

 private:
  std::unique_ptr<Sounds> sounds_ = std::make_unique<Sounds>();
};

// Figures worked out by hand: tone 98, length 22500, envelope 0.
struct Figure {
  const char* what;
  std::function<void(Patch&)> setUp;
  int index;
  int expected;
};

// Uses WithParamInterface rather than TestWithParam, because Renderer already derives from
// testing::Test and a second Test base would be ambiguous.
class RendererFigure : public Renderer, public ::testing::WithParamInterface<Figure> {};

TEST_P(RendererFigure, MatchesTheFigureWorkedOutByHand) {
  GetParam().setUp(patch);
  Render();
  EXPECT_EQ(osc(0)[GetParam().index], GetParam().expected);
}

void NoRows(Patch&) {}
void RowTwoOn(Patch& patch) {
  patch.rows[0][1] = {1, 2, 2};
}
void RowOneOn(Patch& patch) {
  patch.rows[0][0] = {1, 2, 2};
}

// For the plain sample 100 the carrier has made 98 * 100 / 44100 = 0.2222 turns, or 80 degrees.
// The sine is 0.9848 and the envelope is still about 1500, which gives 1477. Sample 1 is 1500 *
// 0.01396 = 20.9, rounded to 21.
INSTANTIATE_TEST_SUITE_P(
    Oscillator1, RendererFigure,
    ::testing::Values(Figure{"plain", NoRows, 1, 21}, Figure{"plain", NoRows, 2, 42},
                      Figure{"plain", NoRows, 3, 63}, Figure{"plain", NoRows, 100, 1477},
                      Figure{"row 2", RowTwoOn, 1000, 947},
                      Figure{"row 1, carrier positive", RowOneOn, 100, 0},
                      Figure{"row 1, carrier negative", RowOneOn, 301, -1169}));

struct EnvelopeCase {
  int i, length, balance, level;
};

// The level starts at 1500 minus the balance and ends at the balance: 300 gives 1200 at the start
// and 300 at the end. Halfway it is 1500 * 0.7071, rounded to 1061, for the three balances tried.
TEST(Envelope, LevelsAtStartMiddleAndEnd) {
  for (const EnvelopeCase& c :
       {EnvelopeCase{0, 22500, 0, 1500}, EnvelopeCase{22500, 22500, 0, 0},
        EnvelopeCase{0, 22500, 1500, 0}, EnvelopeCase{22500, 22500, 1500, 1500},
        EnvelopeCase{11250, 22500, 0, 1061}, EnvelopeCase{11250, 22500, 750, 1061},
        EnvelopeCase{11250, 22500, 1500, 1061}, EnvelopeCase{0, 100, 300, 1200},
        EnvelopeCase{100, 100, 300, 300}}) {
    EXPECT_EQ(EnvelopeLevel(EnvelopeAt(c.i, c.length), c.balance), c.level)
        << "i " << c.i << ", length " << c.length << ", balance " << c.balance;
  }
}

TEST(ToInt16, RoundsHalvesToEvenAndSaturates) {
  struct Case {
    double x;
    std::int16_t expected;
  };
  // 0.49999999999999994 is the largest double below 0.5; adding 0.5 and truncating would turn it
  // into 1. 32767.5 rounds to the even 32768, which is out of range and stops at 32767, while
  // -32768.5 rounds to -32768 and just fits. NaN has to give 0.
  for (const Case& c :
       {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-0.5, 0}, Case{-1.5, -2}, Case{-2.5, -2},
        Case{0.49999999999999994, 0}, Case{32767.4, 32767}, Case{32767.5, 32767},
        Case{40000.0, 32767}, Case{-32768.5, -32768}, Case{-32769.0, -32768}, Case{1e300, 32767},
        Case{-1e300, -32768}, Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
    EXPECT_EQ(ToInt16(c.x), c.expected) << c.x;
  }
}

// As a sample this is 30583, far beyond the 1500 the envelope allows while no row is on, so it
// cannot be mistaken for a rendered value.
constexpr std::int16_t kUntouched = 0x7777;

TEST_F(Renderer, ShortestNoteWritesIndices0To100Only) {
  for (auto& buffer : sounds().sampleBuffers) buffer.fill(kUntouched);
  sounds().noteLength = 100;
  patch.envelope = {1500, 1500, 1500};  // loud at the last sample
  Render();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(osc(k)[0], 0);
    EXPECT_NE(osc(k)[100], kUntouched);
    // With balance 1500 the last sample has the full level: 1500 * sin(80 degrees) = 1477.
    EXPECT_EQ(osc(k)[100], ToInt16(1500 * std::sin((kTwoPi * 98 * 100) / 44100)));
    // The note length is the index of the last sample, so length 100 writes 101 samples and
    // nothing from index 101 on.
    for (int i = 101; i < kSampleBufferLength; ++i) ASSERT_EQ(osc(k)[i], kUntouched) << i;
  }
}

TEST_F(Renderer, LongestNoteWritesTheWholeBuffer) {
  for (auto& buffer : sounds().sampleBuffers) buffer.fill(kUntouched);
  // Length 44100 writes indices 0 to 44100, so the buffer must hold one sample more than the
  // length.
  sounds().noteLength = 44100;
  patch.envelope = {1500, 1500, 1500};
  Render();
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < kSampleBufferLength; ++i) ASSERT_NE(osc(k)[i], kUntouched) << i;
  }
}

TEST_F(Renderer, EveryOscillatorStartsAtZeroAndAllThreeAreWrittenWhateverTheSwitches) {
  // Neither 0 nor 2 counts as on, yet RenderNote has to fill all three buffers. Index 0 is zero
  // because the carrier starts at sin(0).
  patch.oscOn = {0, 2, 0};
  patch.envelope = {0, 700, 1400};
  Render();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(osc(k)[0], 0);
    EXPECT_NE(osc(k)[100], 0) << "oscillator " << k + 1;
  }
}

TEST_F(Renderer, ZeroPitchIsSilentAndNegativePitchInvertsTheCarrier) {
  sounds().tones = {98, 0, -98};
  Render();
  for (int i = 0; i <= sounds().noteLength; ++i) {
    ASSERT_EQ(osc(1)[i], 0) << i;
    // Sine is odd and rounding halves to even is symmetric about zero, so the negated pitch must
    // give the exact mirror image, not just a close one.
    ASSERT_EQ(osc(2)[i], -osc(0)[i]) << i;
  }
}

// Oscillators 2 and 3 carry their own pitch, but their rows follow tone1.
TEST_F(Renderer, DetuneMovesOnlyTheCarrierNotTheRows) {
  SwitchOn(2, 3, 3, 1);
  sounds().tones = {98, 98, 98};
  Render();
  const double factorAtEnd = factors.at(2, 3);
  // This copies the buffer, because the second Render writes over it. The factor saved above is
  // recomputed by that render too, so finding it equal shows that the row's angle did not follow
  // the new pitch.
  const SampleBuffer atTone1 = osc(2);
  sounds().tones = {98, 98, 140};
  Render();
  EXPECT_EQ(factors.at(2, 3), factorAtEnd);
  EXPECT_NE(osc(2), atTone1);
}

// A row that is off leaves its factor at 1; rows of other oscillators do not
// reach this one.
TEST_F(Renderer, RowsOfOneOscillatorDoNotReachTheOthers) {
  Render();
  const SampleBuffer plain = osc(0);
  SwitchOn(1, 0, 5, 3);
  SwitchOn(2, 4, 7, 2);
  patch.rows[0][1] = {2, 9, 9};  // grayed counts as off
  // No reset is needed between the two renders: no row of oscillator 1 has been on, so its factors
  // still stand at 1.
  Render();
  EXPECT_EQ(osc(0), plain);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(factors.at(0, r), 1.0);
  EXPECT_EQ(factors.at(1, 1), 1.0);
}

// The factors left after a note are those of its last sample; rows that are
// on multiply together.
TEST_F(Renderer, RowsOnMultiplyTogetherAndLeaveTheirLastFactors) {
  patch.envelope[2] = 1500;  // level 1500 at the last sample
  SwitchOn(2, 0, 3, 2);
  SwitchOn(2, 3, 5, 4);
  Render();
  const int length = sounds().noteLength;
  const double p0 = 3 * 98, p3 = 5 * 98;
  // The divide setting has opposite effects in these two rows: 2 halves the angle in row 1, while
  // 4 multiplies it in row 4. The factors are compared exactly, so the grouping of the products
  // matters; another grouping could round to a different last bit.
  const double row0 = std::sin(((kPi * p0) * length) / (2 * 44100));
  const double row3 = std::sin((((kTwoPi * p3) * length) / 44100) * 4);
  EXPECT_EQ(factors.at(2, 0), row0);
  EXPECT_EQ(factors.at(2, 3), row3);
  const double carrier = 1500 * std::sin(((kTwoPi * 98) * length) / 44100);
  // The plain 1s stand for the factors of the three rows that are off.
  EXPECT_EQ(osc(2)[length], ToInt16(carrier * row0 * 1 * 1 * row3 * 1));
}

// A factor left over from an earlier note still scales an oscillator whose
// rows are off until the next reset.
TEST_F(Renderer, LeftOverFactorStillScalesItsOscillator) {
  factors.at(1, 2) = 0.5;
  Render();
  const int i = 100;
  const double level = EnvelopeLevel(EnvelopeAt(i, 22500), 0);
  // At sample 100 the plain carrier gives about 1477, so half of it comes out as 739.
  EXPECT_EQ(osc(1)[i], ToInt16(level * std::sin(((kTwoPi * 98) * i) / 44100) * 0.5));
  EXPECT_EQ(factors.at(1, 2), 0.5);
}

TEST_F(Renderer, RandomRowStaysWithinTheEnvelope) {
  Render();
  const SampleBuffer plain = osc(1);
  SwitchOn(1, 2, 3, 5);
  Render();
  const double factor = factors.at(1, 2);
  EXPECT_GE(factor, 0.0);
  EXPECT_LT(factor, 1.0);
  // The factor must survive a round trip through float, so the random row may not deliver more
  // than single precision.
  EXPECT_EQ(factor, static_cast<float>(factor));
  int quieter = 0;
  for (int i = 0; i <= sounds().noteLength; ++i) {
    // A factor from 0 up to but not including 1 can only shrink a sample. Small samples may still
    // round to the same value, hence "at most" here and a separate count of those that really got
    // quieter.
    ASSERT_LE(std::abs(osc(1)[i]), std::abs(plain[i])) << i;
    quieter += std::abs(osc(1)[i]) < std::abs(plain[i]);
  }
  EXPECT_GT(quieter, sounds().noteLength / 2);
}

TEST_F(Renderer, RandomGeneratorAdvancesOnlyForTheRandomRow) {
  for (int osc = 0; osc < 3; ++osc) {
    for (int row = 0; row < 5; ++row) {
      // Switches on 14 of the 15 rows, leaving out only oscillator 2's third row, the one that
      // draws random numbers.
      if (!(osc == 1 && row == 2)) SwitchOn(osc, row, 4, 3);
    }
  }
  Render();
  EXPECT_EQ(sounds().random, RandomGenerator());
  SwitchOn(1, 2, 4, 3);
  Render();
  EXPECT_NE(sounds().random, RandomGenerator());
}

// Only oscillator 2's row "5" is unbounded; its samples stop at the ends of
// the 16-bit range.
TEST_F(Renderer, UnboundedRowSaturatesAtTheEndsOfTheRange) {
  sounds().tones = {1000, 1000, 1000};
  sounds().noteLength = 44100;
  SwitchOn(1, 4, 16, 1);
  Render();
  int high = 0, low = 0;
  for (int i = 0; i <= 44100; ++i) {
    // Counts samples that land exactly on either end of the range; a single hit at one end is
    // enough for the check below.
    high += osc(1)[i] == 32767;
    low += osc(1)[i] == -32768;
  }
  EXPECT_GT(high + low, 0);
}

class RendererProgress : public Renderer, public ::testing::WithParamInterface<int> {};

TEST_P(RendererProgress, ReportsTheSampleReachedInCoarseStepsUpToTheLastSample) {
  const int length = GetParam();
  sounds().noteLength = length;
  std::vector<std::int32_t> samples;
  RenderNote(patch, sounds(), factors, [&](std::int32_t sample, std::int32_t noteLength) {
    EXPECT_EQ(noteLength, length);
    samples.push_back(sample);
  });
  ASSERT_FALSE(samples.empty());
  EXPECT_EQ(samples.front(), 0);
  EXPECT_EQ(samples.back(), length);
  EXPECT_LE(samples.size(), 25u);
  // Strictly rising values also rule out reporting the last sample twice, which could happen if a
  // regular step fell exactly on the end of the note.
  for (std::size_t k = 1; k < samples.size(); ++k) EXPECT_GT(samples[k], samples[k - 1]);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RendererProgress, ::testing::Values(22500, 44100, 100, 12345));

}  // namespace
}  // namespace vorix

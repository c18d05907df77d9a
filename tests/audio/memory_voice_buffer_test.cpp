/*
 * Checks the storage of a voice buffer held in memory: 44100 samples of 16 bits, so 88200 bytes.
 * Writes take their offset in bytes but their length in samples, and the parameterised cases probe
 * both around the buffer's end. Accepted writes go over a buffer filled beforehand, refused ones
 * into a silent one, and the whole contents are compared afterwards, so a stray sample anywhere
 * fails the test.
 */
#include "audio/memory_voice_buffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace vorix {
namespace {

using ::testing::Each;
using ::testing::HasSubstr;

// Play and Stop only report success; the tests use the inherited reading and writing.
class TestVoice final : public MemoryVoiceBuffer {
 public:
  Status Play() override { return Status::Ok(); }
  Status Stop() override { return Status::Ok(); }
};

std::vector<std::int16_t> Contents(const VoiceBuffer& voice) {
  return {voice.Samples().begin(), voice.Samples().end()};
}

TEST(MemoryVoiceBufferTest, IsOneSecondOfSilenceWhenNew) {
  TestVoice voice;
  EXPECT_EQ(voice.Samples().size(), 44100u);
  EXPECT_THAT(Contents(voice), Each(0));
}

struct Write {
  const char* name;
  std::size_t offsetBytes;
  std::size_t samples;
};

class AcceptedWriteTest : public ::testing::TestWithParam<Write> {};

TEST_P(AcceptedWriteTest, PutsTheSamplesAtTheOffsetAndKeepsTheRest) {
  TestVoice voice;
  // The fill of 5 differs from both silence and the -9 written next, so lost or cleared neighbours
  // show.
  ASSERT_TRUE(voice.WriteBuffer(0, std::vector<std::int16_t>(44100, 5)));
  const std::vector<std::int16_t> samples(GetParam().samples, -9);

  ASSERT_TRUE(voice.WriteBuffer(GetParam().offsetBytes, samples));

  std::vector<std::int16_t> expected(44100, 5);
  // Halving turns the byte offset into a sample index: Middle, at byte 1000, replaces samples 500
  // to 999.
  std::fill_n(expected.begin() + GetParam().offsetBytes / 2, GetParam().samples, -9);
  EXPECT_EQ(Contents(voice), expected);
}

// LastSample ends exactly at the limit, 88198 + 2 = 88200. Nothing starts at that limit and is
// accepted because it adds no bytes.
INSTANTIATE_TEST_SUITE_P(Writes, AcceptedWriteTest,
                         ::testing::Values(Write{"WholeBuffer", 0, 44100},
                                           Write{"LastSample", 88198, 1},
                                           Write{"Middle", 1000, 500}, Write{"Nothing", 88200, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

struct RefusedWrite {
  const char* name;
  std::size_t offsetBytes;
  std::size_t samples;
  const char* reason;
};

class RefusedWriteTest : public ::testing::TestWithParam<RefusedWrite> {};

TEST_P(RefusedWriteTest, ChangesNothingAndSaysWhy) {
  TestVoice voice;
  const std::vector<std::int16_t> samples(GetParam().samples, 7);

  const Status status = voice.WriteBuffer(GetParam().offsetBytes, samples);

  EXPECT_FALSE(status);
  EXPECT_THAT(status.message(), HasSubstr(GetParam().reason));
  // A refusal stores nothing, even for OneSampleTooMany, whose first 44100 samples would have
  // fitted.
  EXPECT_THAT(Contents(voice), Each(0));
}

// OffsetBeyondTheEnd is refused though it writes no samples. HugeOffset is even, so it is not
// turned away as odd; adding its 2 bytes would wrap to 0 and seem to fit.
INSTANTIATE_TEST_SUITE_P(
    Writes, RefusedWriteTest,
    ::testing::Values(RefusedWrite{"OddOffset", 1, 1, "odd byte offset 1"},
                      RefusedWrite{"OneSampleTooMany", 0, 44101, "88202 bytes at byte 0"},
                      RefusedWrite{"PastTheEnd", 88200, 1, "2 bytes at byte 88200"},
                      RefusedWrite{"OffsetBeyondTheEnd", 100000, 0, "at byte 100000"},
                      // An offset near the top of size_t must not wrap around.
                      RefusedWrite{"HugeOffset", std::numeric_limits<std::size_t>::max() - 1, 1,
                                   "of a voice buffer of 88200 bytes"}),
    [](const auto& test) { return std::string(test.param.name); });

// Each altered copy differs from the accepted description in one field, so each refusal is down to
// that field alone.
TEST(VoiceBufferDescriptionTest, OnlyTheVoiceBufferFormatIsAccepted) {
  EXPECT_TRUE(CheckVoiceBufferDescription(kVoiceBufferDescription));
  VoiceBufferDescription stereo = kVoiceBufferDescription;
  stereo.format.channels = 2;
  EXPECT_FALSE(CheckVoiceBufferDescription(stereo));
  VoiceBufferDescription longer = kVoiceBufferDescription;
  longer.bufferBytes *= 2;
  EXPECT_FALSE(CheckVoiceBufferDescription(longer));
}

}  // namespace
}  // namespace vorix

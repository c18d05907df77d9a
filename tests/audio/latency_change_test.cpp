// A change of buffering not yet told: what the program is told when the
// stream grows once, or again before the program looks, and that it is told
// once.
#include "audio/latency_change.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace vorix {
namespace {

using Change = PendingLatencyChange::Change;

TEST(PendingLatencyChangeTest, AChangeIsTakenOnce) {
  PendingLatencyChange pending;
  EXPECT_EQ(pending.Take(), std::nullopt);

  pending.Note(1024, 2048);
  EXPECT_EQ(pending.Take(), (Change{.fromFrames = 1024, .toFrames = 2048}));
  EXPECT_EQ(pending.Take(), std::nullopt);

  // Taken, the next change starts from its own figure.
  pending.Note(2048, 4096);
  EXPECT_EQ(pending.Take(), (Change{.fromFrames = 2048, .toFrames = 4096}));
}

// The player heard the stream at the first figure until the program looks.
TEST(PendingLatencyChangeTest, ChangesBeforeATakeGoFromTheFirstFigureToTheLast) {
  PendingLatencyChange pending;
  pending.Note(256, 512);
  pending.Note(512, 1024);
  pending.Note(1024, 2048);
  EXPECT_EQ(pending.Take(), (Change{.fromFrames = 256, .toFrames = 2048}));
  EXPECT_EQ(pending.Take(), std::nullopt);
}

TEST(PendingLatencyChangeTest, EveryFigureOfAFrameCountIsKeptWhole) {
  PendingLatencyChange pending;
  pending.Note(0xFFFF'FFFE, 0xFFFF'FFFF);
  EXPECT_EQ(pending.Take(), (Change{.fromFrames = 0xFFFF'FFFE, .toFrames = 0xFFFF'FFFF}));
  pending.Note(0, 1);
  EXPECT_EQ(pending.Take(), (Change{.fromFrames = 0, .toFrames = 1}));
}

// Grown and back again before the program looked: the player heard no
// change.
TEST(PendingLatencyChangeTest, ChangesThatEndWhereTheyStartedAreNone) {
  PendingLatencyChange pending;
  pending.Note(256, 512);
  pending.Note(512, 256);
  EXPECT_EQ(pending.Take(), std::nullopt);
  pending.Note(512, 256);
  EXPECT_EQ(pending.Take(), (Change{.fromFrames = 512, .toFrames = 256}));
}

TEST(PendingStallTest, AStallIsTakenOnceAndTheLongestOfSeveralIsKept) {
  using namespace std::chrono_literals;
  using Stall = PendingStall::Stall;
  PendingStall pending;
  EXPECT_EQ(pending.Take(), std::nullopt);
  pending.Note(300ms, 768);
  EXPECT_EQ(pending.Take(), (Stall{.length = 300ms, .frames = 768}));
  EXPECT_EQ(pending.Take(), std::nullopt);

  pending.Note(200ms, 768);
  pending.Note(2s, 1536);
  pending.Note(500ms, 768);
  EXPECT_EQ(pending.Take(), (Stall{.length = 2s, .frames = 1536}));
  pending.Note(10us, 256);  // told as the least there is
  EXPECT_EQ(pending.Take(), (Stall{.length = 1ms, .frames = 256}));
}

}  // namespace
}  // namespace vorix

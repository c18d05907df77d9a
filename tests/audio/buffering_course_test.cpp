// The course of a stream's buffering over a run, with the time given: late
// signs take one step per episode, a stall changes nothing, a calm stretch
// goes one step back, and a step back that lateness follows soon makes the
// next calm stretch longer.
#include "audio/buffering_course.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace vorix {
namespace {

using namespace std::chrono_literals;
using Decision = BufferingCourse::Decision;
using Kind = Decision::Kind;

constexpr std::array<std::uint32_t, 3> kSteps = {100, 200, 400};
// 400 frames play for 9.07 ms: a wait that long or longer is a stall.
constexpr auto kStall = 10ms;
constexpr auto kLate = 5ms;
const BufferingCourse::Figures kFigures{
    .episode = 250ms, .afterStall = 1s, .calm = 30s, .longestCalm = 120s};

Decision Grow(std::uint32_t from, std::uint32_t to) {
  return {.kind = Kind::Grow, .fromFrames = from, .toFrames = to};
}
Decision Shrink(std::uint32_t from, std::uint32_t to) {
  return {.kind = Kind::Shrink, .fromFrames = from, .toFrames = to};
}

TEST(BufferingCourseTest, ALateSignTakesOneStepPerEpisodeUpToTheLast) {
  BufferingCourse course(kSteps, std::nullopt, kFigures);
  EXPECT_TRUE(course.adapts());
  EXPECT_FALSE(course.grown());
  EXPECT_EQ(course.frames(), 100u);

  EXPECT_EQ(course.Late(1s, kLate), Grow(100, 200));
  EXPECT_TRUE(course.grown());
  // The other signs of the same late moment.
  EXPECT_EQ(course.Late(1s, kLate), Decision{});
  EXPECT_EQ(course.Late(1s + 249ms, 9ms), Decision{});
  EXPECT_EQ(course.frames(), 200u);
  // Late again after the episode: the step was not enough.
  EXPECT_EQ(course.Late(1s + 250ms, kLate), Grow(200, 400));
  EXPECT_EQ(course.Late(3s, kLate), Decision{}) << "the last step";
  EXPECT_EQ(course.frames(), 400u);
}

TEST(BufferingCourseTest, AWaitLongerThanTheLargestStepIsAStallThatChangesNothing) {
  BufferingCourse course(kSteps, std::nullopt, kFigures);
  EXPECT_EQ(course.stallAfter(), FramesDuration(400));

  EXPECT_EQ(course.Late(1s, 300ms),
            (Decision{.kind = Kind::Stall, .fromFrames = 100, .toFrames = 100, .stalled = 300ms}));
  EXPECT_EQ(course.Late(1s, course.stallAfter()).kind, Kind::None) << "the same stall";
  // The server catching up: short waits, each less than a second after the
  // one before, for longer than that in all.
  for (BufferingCourse::Duration at = 1s + 900ms; at < 4s; at += 900ms) {
    EXPECT_EQ(course.Late(at, kLate), Decision{}) << (at - 1s).count();
  }
  EXPECT_EQ(course.frames(), 100u);
  EXPECT_FALSE(course.grown());
  // A sign just short of a second after the last still belongs to the
  // stall; a second after that, lateness is lateness again: a wait just
  // short of the largest step is lateness, one as long a stall.
  EXPECT_EQ(course.Late(4s + 699ms, kLate), Decision{});
  EXPECT_EQ(course.Late(5s + 699ms, course.stallAfter() - 1ns), Grow(100, 200));
  EXPECT_EQ(course.Late(8s, course.stallAfter()).kind, Kind::Stall);
  EXPECT_EQ(course.frames(), 200u);
}

TEST(BufferingCourseTest, AfterEachCalmStretchOneStepBackToTheStart) {
  BufferingCourse course(kSteps, std::nullopt, kFigures);
  EXPECT_EQ(course.Look(1h), Decision{}) << "nothing to go back from";
  EXPECT_EQ(course.Late(0s, kLate), Grow(100, 200));
  EXPECT_EQ(course.Late(1s, kLate), Grow(200, 400));
  EXPECT_EQ(course.Late(2s, kLate), Decision{});  // late still, at the last step

  EXPECT_EQ(course.Look(31s), Decision{}) << "calm since 2 s only";
  EXPECT_EQ(course.Look(32s), Shrink(400, 200));
  EXPECT_EQ(course.Look(32s + 500ms), Decision{}) << "one step per stretch";
  EXPECT_EQ(course.Look(61s), Decision{});
  EXPECT_EQ(course.Look(62s), Shrink(200, 100));
  EXPECT_EQ(course.Look(2h), Decision{}) << "never below the start";
  EXPECT_EQ(course.frames(), 100u);
}

TEST(BufferingCourseTest, AStallIsNoLatenessForTheCalmStretch) {
  BufferingCourse course(kSteps, std::nullopt, kFigures);
  EXPECT_EQ(course.Late(0s, kLate), Grow(100, 200));
  EXPECT_EQ(course.Late(20s, 1s).kind, Kind::Stall);
  EXPECT_EQ(course.Late(20s + 900ms, kLate), Decision{});  // its catching up
  EXPECT_EQ(course.Look(30s), Shrink(200, 100));
}

TEST(BufferingCourseTest, LatenessSoonAfterAStepBackDoublesTheCalmNeededUpToTheLongest) {
  BufferingCourse course(kSteps, std::nullopt, kFigures);
  EXPECT_EQ(course.calmNeeded(), 30s);
  BufferingCourse::Duration now = 0s;
  EXPECT_EQ(course.Late(now, kLate), Grow(100, 200));
  for (const auto expected : {60s, 120s, 120s}) {
    now += course.calmNeeded();
    EXPECT_EQ(course.Look(now), Shrink(200, 100));
    now += 10s;  // too soon
    EXPECT_EQ(course.Late(now, kLate), Grow(100, 200));
    EXPECT_EQ(course.calmNeeded(), expected);
  }
  // Lateness a whole calm stretch after a step back is no sign that the
  // step was too soon.
  now += course.calmNeeded();
  EXPECT_EQ(course.Look(now), Shrink(200, 100));
  now += course.calmNeeded();
  EXPECT_EQ(course.Late(now, kLate), Grow(100, 200));
  EXPECT_EQ(course.calmNeeded(), 120s);
}

TEST(BufferingCourseTest, ANamedBufferingIsKeptAsNamedAndItsStallsAreTold) {
  BufferingCourse course(kSteps, 1000, kFigures);
  EXPECT_FALSE(course.adapts());
  EXPECT_EQ(course.frames(), 1000u);
  EXPECT_EQ(course.stallAfter(), FramesDuration(1000)) << "longer than the largest step";
  EXPECT_EQ(course.Late(1s, kLate), Decision{});
  EXPECT_EQ(course.Late(2s, kStall), Decision{});
  EXPECT_EQ(course.Look(1h), Decision{});
  EXPECT_EQ(course.Late(2h, 1s),
            (Decision{.kind = Kind::Stall, .fromFrames = 1000, .toFrames = 1000, .stalled = 1s}));
  EXPECT_EQ(course.frames(), 1000u);

  const BufferingCourse small(kSteps, 50, kFigures);
  EXPECT_EQ(small.stallAfter(), FramesDuration(400));
}

TEST(BufferingCourseTest, DurationsAndTheirWords) {
  EXPECT_EQ(FramesDuration(44100), 1s);
  EXPECT_EQ(FramesDuration(441), 10ms);
  EXPECT_EQ(FramesDuration(3072), 69'659'863ns);
  EXPECT_EQ(StallDurationText(300ms), "0.3 s");
  EXPECT_EQ(StallDurationText(2500ms), "2.5 s");
  EXPECT_EQ(StallDurationText(70ms), "70 ms");
  EXPECT_EQ(StallText(300ms, "17.4 ms"),
            "the sound output stalled for at least 0.3 s (the sound server or the machine stopped, "
            "longer "
            "than any buffering covers), so it keeps 17.4 ms buffered as before");
}

}  // namespace
}  // namespace vorix

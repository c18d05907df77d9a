/*
 * Decides when a stream's buffering grows, shrinks or stays, fed only with the times its caller
 * passes in. Late takes the late signs and Look the regular checks; both return a Decision, and by
 * then step_ has already moved, so frames() gives the new size.
 */
#include "audio/buffering_course.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "synth/sample_rate.h"

namespace vorix {

using Kind = BufferingCourse::Decision::Kind;

BufferingCourse::Duration FramesDuration(std::uint32_t frames) {
  // Widened to 64 bits before multiplying, as 441 frames times a billion overflow 32 bits; at
  // 44,100 a second they give 10 ms.
  return BufferingCourse::Duration(std::uint64_t{frames} * 1'000'000'000 / SampleRate);
}

std::string StallDurationText(BufferingCourse::Duration stalled) {
  const double seconds = std::chrono::duration<double>(stalled).count();
  char text[32];
  if (seconds < 0.1) {
    std::snprintf(text, sizeof text, "%.0f ms", seconds * 1000);
  } else {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  }
  return text;
}

// stallAfter_ reads steps_, which must therefore stay declared before it and hold at least one
// step.
BufferingCourse::BufferingCourse(std::span<const std::uint32_t> steps,
                                 std::optional<std::uint32_t> named, Figures figures)
    : steps_(steps.begin(), steps.end()),
      named_(named),
      figures_(figures),
      stallAfter_(FramesDuration(std::max(steps_.back(), named.value_or(0)))),
      calm_(figures.calm) {}

BufferingCourse::Decision BufferingCourse::Late(Duration now, Duration waited) {
  // Each sign restarts the wait, so the stall ends only after afterStall without one.
  if (stallSign_ && now - *stallSign_ < figures_.afterStall) {
    stallSign_ = now;  // the server catching up after its stall
    return {};
  }
  stallSign_.reset();
  if (waited >= stallAfter_) {
    stallSign_ = now;
    return {.kind = Kind::Stall, .fromFrames = frames(), .toFrames = frames(), .stalled = waited};
  }
  if (named_) return {};
  calmSince_ = now;
  if (grownAt_ && now - *grownAt_ < figures_.episode) return {};
  if (step_ + 1 == steps_.size()) return {};
  // The last step back came too soon: 30 s become 60, then 120, 240 and at most 480.
  if (shrunkAt_ && now - *shrunkAt_ < calm_) calm_ = std::min(2 * calm_, figures_.longestCalm);
  const std::uint32_t from = frames();
  ++step_;
  grownAt_ = now;
  return {.kind = Kind::Grow, .fromFrames = from, .toFrames = frames()};
}

BufferingCourse::Decision BufferingCourse::Look(Duration now) {
  if (!grown() || !calmSince_ || now - *calmSince_ < calm_) return {};
  const std::uint32_t from = frames();
  --step_;
  shrunkAt_ = now;
  // Restarts the stretch, so that each step back waits out its own.
  calmSince_ = now;
  return {.kind = Kind::Shrink, .fromFrames = from, .toFrames = frames()};
}

std::string StallText(BufferingCourse::Duration stalled, const std::string& buffering) {
  return "the sound output stalled for at least " + StallDurationText(stalled) +
         " (the sound server or the machine stopped, longer than any buffering covers), so it "
         "keeps " +
         buffering + " buffered as before";
}

}  // namespace vorix

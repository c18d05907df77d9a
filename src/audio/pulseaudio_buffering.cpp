/*
 * Holds the target latency of the PulseAudio stream, raises it by a step on request unless it was
 * named, and splits it into request and queue.
 */
#include "audio/pulseaudio_buffering.h"

#include <cstdio>

#include "synth/sample_rate.h"

namespace vorix {
namespace {

std::string Milliseconds(std::uint32_t frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", frames * 1000.0 / SampleRate);
  return text;
}

}  // namespace

PulseAudioBuffering::PulseAudioBuffering(const OutputLatency& latency)
    : named_(latency.milliseconds.has_value()),
      target_(named_ ? NamedLatencyFrames(*latency.milliseconds) : kSteps[0]) {}

std::optional<std::uint32_t> PulseAudioBuffering::AfterUnderflow() {
  // Stopping at the last step keeps the index inside kSteps: 768, 1536, 3072, then nothing.
  if (named_ || step_ + 1 == kSteps.size()) return std::nullopt;
  target_ = kSteps[++step_];
  return target_;
}

PulseAudioQueue PulseAudioQueueFor(std::uint32_t targetFrames) {
  // A target of 768 gives a request of 96 and a queue of 672. Below 8 frames the request is held
  // at 1, and the queue is at least 1 too, so the subtraction cannot wrap.
  const std::uint32_t request = targetFrames / 8 > 0 ? targetFrames / 8 : 1;
  return {.requestFrames = request,
          .queueFrames = targetFrames > request ? targetFrames - request : 1};
}

std::string PulseAudioLatencyChangeText(std::uint32_t fromFrames, std::uint32_t toFrames) {
  return "the machine was late to feed the sound server, so the sound output now keeps " +
         Milliseconds(toFrames) + " (" + std::to_string(toFrames) + " frames) queued instead of " +
         Milliseconds(fromFrames) + "; a key is heard that much later";
}

}  // namespace vorix

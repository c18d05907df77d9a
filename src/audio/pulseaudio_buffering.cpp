/*
 * Turns a target latency in frames into the queue and request sizes given to PulseAudio, and
 * judges from its requests whether the stream nearly ran dry. A target passes through
 * PulseAudioQueueFor to PulseAudioBufferAttributes, and its queue length to Restart, which must
 * come before the requests judged against it. The watch takes no lock, so its calls belong on one
 * thread.
 */
#include "audio/pulseaudio_buffering.h"

#include <algorithm>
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

BufferingCourse PulseAudioCourse(const OutputLatency& latency) {
  std::optional<std::uint32_t> named;
  if (latency.milliseconds) named = NamedLatencyFrames(*latency.milliseconds);
  return BufferingCourse(kPulseAudioSteps, named);
}

// A target of 768 gives requests of 96 frames and a queue of 672. Targets of 0 and 1 give 1 and 1,
// so neither size is ever zero.
PulseAudioQueue PulseAudioQueueFor(std::uint32_t targetFrames) {
  const std::uint32_t request = targetFrames / 8 > 0 ? targetFrames / 8 : 1;
  return {.requestFrames = request,
          .queueFrames = targetFrames > request ? targetFrames - request : 1};
}

pa_buffer_attr PulseAudioBufferAttributes(const PulseAudioQueue& queue) {
  pa_buffer_attr attributes{};
  attributes.maxlength = static_cast<std::uint32_t>(-1);
  attributes.tlength = queue.queueFrames * kPulseAudioFrameBytes;
  attributes.minreq = queue.requestFrames * kPulseAudioFrameBytes;
  attributes.prebuf = static_cast<std::uint32_t>(-1);
  attributes.fragsize = static_cast<std::uint32_t>(-1);
  return attributes;
}

void PulseAudioRequestWatch::Restart(std::uint32_t queueFrames, Duration now) {
  queue_ = queueFrames;
  filling_ = queueFrames;
  lastRequest_ = now;
  longestGap_ = Duration{};
  longestGapEnd_ = now;
}

// A 40 ms gap that ended 30 ms ago still answers 40 ms; past kLately only the time since the last
// request counts.
PulseAudioRequestWatch::Duration PulseAudioRequestWatch::Waited(Duration now) const {
  const Duration sinceLast = now - lastRequest_;
  return now - longestGapEnd_ <= kLately ? std::max(sinceLast, longestGap_) : sinceLast;
}

std::optional<PulseAudioRequestWatch::Duration> PulseAudioRequestWatch::Request(std::size_t bytes,
                                                                                Duration now) {
  const Duration gap = now - lastRequest_;
  if (gap >= longestGap_ || now - longestGapEnd_ > kLately) {
    longestGap_ = gap;
    longestGapEnd_ = now;
  }
  // The gap is stored first: from here on Waited(now) sees no time since the last request and
  // answers with longestGap_.
  lastRequest_ = now;
  const std::size_t frames = bytes / kPulseAudioFrameBytes;
  if (filling_ > 0) {
    // Clamped, as the count is unsigned; the request that completes the fill is not judged either,
    // however large.
    filling_ -= frames < filling_ ? static_cast<std::uint32_t>(frames) : filling_;
    return std::nullopt;
  }
  // With 672 frames queued, a request for 336 or more is a near miss.
  if (std::uint64_t{frames} * 2 < queue_) return std::nullopt;
  return Waited(now);
}

std::string PulseAudioLatencyChangeText(std::uint32_t fromFrames, std::uint32_t toFrames) {
  if (toFrames < fromFrames) {
    return "the machine has fed the sound server in time for a while, so the sound output keeps " +
           Milliseconds(toFrames) + " (" + std::to_string(toFrames) +
           " frames) queued again "
           "instead of " +
           Milliseconds(fromFrames) + "; a key is heard that much sooner";
  }
  // Equal figures would end up here too, worded as growth.
  return "the machine was late to feed the sound server, so the sound output now keeps " +
         Milliseconds(toFrames) + " (" + std::to_string(toFrames) + " frames) queued instead of " +
         Milliseconds(fromFrames) + "; a key is heard that much later";
}

std::string PulseAudioStallText(BufferingCourse::Duration stalled, std::uint32_t frames) {
  return StallText(stalled, Milliseconds(frames));
}

}  // namespace vorix

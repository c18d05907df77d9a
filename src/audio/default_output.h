#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/openal_output.h"
#include "audio/output_latency.h"
#include "audio/retry_backoff.h"
#include "audio/voice_buffer.h"
#include "synth/status.h"

namespace vorix {

// An output that opens a device on `preferred` each time and, when that fails,
// one on `fallback` instead. Only the fallback's failure is reported; a
// fallback device stands in (AudioDevice::StandsIn) and reports the preferred
// output's failure as its Connection. While the fallback's device is in use,
// the preferred output is tried again when a better device is asked for
// (OpenBetterDevice): whenever the backoff says a try is due, or at every
// chance without one; while the preferred output's device is in use, the
// preferred output is asked for a better one of its own.
std::unique_ptr<AudioOutput> MakeFallbackOutput(std::unique_ptr<AudioOutput> preferred,
                                                std::unique_ptr<AudioOutput> fallback,
                                                std::unique_ptr<RetryBackoff> backoff = nullptr);

// An output that opens its device on the first of the outputs, in order, that
// opens one; when none does, the last one's failure is reported. While a
// later one's device is in use, the ones before it are tried again when a
// better device is asked for (OpenBetterDevice), in order: whenever the
// backoff says a try is due, or at every chance without one.
std::unique_ptr<AudioOutput> MakeFirstOpeningOutput(
    std::vector<std::unique_ptr<AudioOutput>> outputs,
    std::unique_ptr<RetryBackoff> backoff = nullptr);

// The program's output: a stream of its own where a PipeWire server runs
// (PipeWire's PulseAudio service would add its buffering to every note),
// else a stream of its own where a PulseAudio server runs (OpenAL's stream
// cannot be made to hold on a busy machine), else OpenAL on the system's
// default device, or the silent output where none opens, so that notes are
// still made and saved without sound. The streams of the program's own keep
// the latency given (vorix --latency). The reason told for the silence is OpenAL's, worded for
// the user. A lesser output in use is never kept for good: the better ones
// are tried again on a backoff (RetryBackoff) and whenever the desktop's
// sound outputs change, so that a server that did not answer at the open (a
// stopped one, which OpenAL then waits for and plays through) or that starts
// later is taken as soon as it answers.
std::unique_ptr<AudioOutput> MakeDefaultOutput(const OutputLatency& latency = {});

// What `vorix --list-outputs` prints: the sound outputs OpenAL can see, one
// name a line, the system's default marked; the second form is the text for
// a given list.
std::string OutputListText();
std::string OutputListText(const OpenAlOutputs& outputs);

// The program's output for `vorix --output NAME`: OpenAL on the device of
// that name, with the silent output to fall back on as for the default; an
// empty name is the default output, with the latency given. A name OpenAL
// does not list is refused, with the names it does list. The second form
// chooses from a given list.
Status ChooseOutput(std::string_view name, std::unique_ptr<AudioOutput>& output,
                    const OutputLatency& latency = {});
Status ChooseOutput(std::string_view name, const OpenAlOutputs& outputs,
                    std::unique_ptr<AudioOutput>& output, const OutputLatency& latency = {});

}  // namespace vorix

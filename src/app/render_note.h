#pragma once

#include "app/render_request.h"
#include "synth/status.h"

namespace vorix {

// Makes the requested note exactly as the program makes it from a fresh start
// with the same settings, then writes what Save .Wav writes (osc1.wav..osc3.wav
// of the switched-on oscillators) into the request's folder, and the mix when
// one is asked for: every file, or when one cannot be written, none of them.
// Another form than plain WAV writes them in it (osc1.flac...).
Status RenderToFiles(const RenderRequest& request);

}  // namespace vorix

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorix {

// The name of sound n (counting from 0) of a batch, made from seed: the
// pattern filled in, with ".wav" added when it does not end so.
std::string BatchFileName(const RenderRequest& request, int n, std::uint64_t seed);

// What a batch made: how many sounds, and one line for each that failed.
struct BatchOutcome {
  int made = 0;
  std::vector<std::string> failures;
};

// Makes each sound of the request's batch as RenderToFiles makes one note,
// the sounds side by side on every core (each is a fresh start of its own),
// and writes its mix into the request's folder. A sound that cannot be
// written is named in the outcome and the others still get made. progress,
// when given, is told how many sounds are done, one call at a time.
using BatchProgressFn = std::function<void(int done, int count)>;
BatchOutcome RenderBatch(const RenderRequest& request, const BatchProgressFn& progress = {});

}  // namespace vorix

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

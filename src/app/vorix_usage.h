#pragma once

#include <string>

namespace vorix {

// The --help text of vorix: the preset files it opens at start and the MIDI
// options.
std::string VorixUsage();

// The --version line, "vorix" and the project's version.
std::string VorixVersionText();

}  // namespace vorix

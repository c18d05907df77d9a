/*
 * Builds the texts for --help and --version as strings and leaves the printing to the caller. The
 * option names and the latency range are written out by hand, so a change to kOptions or its
 * limits in vorix_options.cpp has to be made here as well.
 */
#include "app/vorix_usage.h"

#include "app/vorix_version.h"

namespace vorix {

std::string VorixUsage() {
  // The literals join into one string, so each line carries its own line break. The bars mirror
  // the option groups of ParseVorixArguments: --output with --latency is refused, as both belong
  // to Group::Output, while --midi with --output is accepted.
  return "Usage: vorix [--midi NAME | --no-midi] [--output NAME | --latency MS]\n"
         "             [FILE.bob...]\n"
         "       vorix --list-midi\n"
         "       vorix --list-outputs\n"
         "       vorix --help | --version\n"
         "\n"
         "Makes single notes from three sine oscillators, in a window.\n"
         "\n"
         "  FILE.bob...   open this preset once the window is up, as Open Preset does:\n"
         "                its settings are set, its panels open and its note plays;\n"
         "                of several files only the last is opened\n"
         "  --list-midi   print the MIDI inputs it can see and exit\n"
         "  --midi NAME   connect to that MIDI input only\n"
         "  --no-midi     open no MIDI input\n"
         "  --list-outputs\n"
         "                print the sound outputs it can see and exit\n"
         "  --output NAME play through that sound output instead of the system's default\n"
         "  --latency MS  keep this many milliseconds of sound buffered (2 to 200),\n"
         "                instead of 5.8 ms, growing when the machine is late\n"
         "  --help        show this and exit\n"
         "  --version     print the version and exit\n"
         "\n"
         "Without --midi or --no-midi, Vorix offers a MIDI input named \"Vorix\" and\n"
         "connects to every MIDI keyboard present at start.\n";
}

std::string VorixVersionText() {
  return "vorix " + std::string(kVorixVersion) + "\n";
}

}  // namespace vorix

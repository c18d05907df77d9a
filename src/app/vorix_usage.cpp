/*
 * Builds the two texts main prints for --help and --version, each complete with its last newline,
 * so the caller only streams it and exits. The option names and the 2 to 200 of --latency are
 * written out by hand here and again in the option table, so a change to one needs the other.
 */
#include "app/vorix_usage.h"

#include "app/vorix_version.h"

namespace vorix {

// The compiler joins the adjacent literals into one string, so each line carries its own \n. The
// bars in the first line mark options the parser refuses together, such as --output with
// --latency.
std::string VorixUsage() {
  return "Usage: vorix [--midi NAME | --no-midi] [--output NAME | --latency MS]\n"
         "             [--] [FILE.bob...]\n"
         "       vorix --list-midi\n"
         "       vorix --list-outputs\n"
         "       vorix -h | --help | --version\n"
         "\n"
         "Makes single notes from three sine oscillators, in a window.\n"
         "\n"
         "  FILE.bob...   open this preset once the window is up, as Open Preset does:\n"
         "                its settings are set, its panels open and its note plays;\n"
         "                of several files only the last is opened\n"
         "  --list-midi   print the MIDI inputs it can see and exit\n"
         "  --midi NAME   connect to that MIDI input only, also when it appears later\n"
         "  --no-midi     open no MIDI input\n"
         "  --list-outputs\n"
         "                print the sound outputs it can see and exit\n"
         "  --output NAME play through that sound output instead of the system's default\n"
         "  --latency MS  keep MS milliseconds of sound buffered (2 to 200) on the\n"
         "                default output's stream, which otherwise starts short and\n"
         "                grows when the machine is late\n"
         "  -h, --help    show this and exit\n"
         "  --version     print the version and exit\n"
         "  --            every name after it is a preset file, even one that starts\n"
         "                with '-'\n"
         "\n"
         "Without --midi or --no-midi, Vorix offers a MIDI input named \"Vorix\" and\n"
         "connects to every MIDI keyboard there is, at start and whenever one appears.\n";
}

std::string VorixVersionText() {
  return "vorix " + std::string(kVorixVersion) + "\n";
}

}  // namespace vorix

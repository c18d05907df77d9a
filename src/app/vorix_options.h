#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "audio/output_latency.h"

namespace vorix {

// What vorix's command line asks for.
struct VorixOptions {
  // The MIDI inputs the program connects itself to at start. For Every and
  // One it also opens its own port, which other programs can connect to;
  // None opens no MIDI at all.
  enum class Midi { Every, One, None };
  Midi midi = Midi::Every;
  std::string midiInput;  // the input named for One

  // Only list the MIDI inputs there are, and end.
  bool listMidiInputs = false;

  // Only list the sound outputs there are, and end.
  bool listOutputs = false;
  // The sound output to play through; empty for the system's default.
  std::string output;
  // How far ahead the default output keeps its sound: as the output adapts
  // it, or as named (--latency MS).
  OutputLatency latency;

  // Only print the usage text, or the version, and end.
  bool help = false;
  bool version = false;

  // The preset files to open once the window is up; the last one is opened.
  std::vector<std::filesystem::path> presetFiles;
};

using ParsedVorixCommandLine = std::variant<VorixOptions, UsageError>;

// Reads the arguments after the program's name.
ParsedVorixCommandLine ParseVorixArguments(std::span<const std::string_view> args);

}  // namespace vorix

#include "app/vorix_options.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <system_error>

namespace vorix {
namespace {

// Options of one group choose the same thing, so only one of them can be
// given.
enum class Group { Midi, Output, Help, Version };

struct Option {
  std::string_view name;
  // What the value is, for the message when it is missing; empty for an
  // option that takes none.
  std::string_view value;
  Group group;
  // Stores the value, or returns false when the option cannot take it.
  bool (*apply)(std::string_view value, VorixOptions& options);
  // The one-letter name it also goes by, if any: "-h".
  std::string_view shortName = {};
};

// The latencies a player can name, in milliseconds: from a little under the
// shortest period the server mixes in well to far more than any machine
// needs.
constexpr double kLeastLatency = 2;
constexpr double kMostLatency = 200;

// A plain decimal number, read the same in every locale.
std::optional<double> Milliseconds(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (error != std::errc{} || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

const Option kOptions[] = {
    {"--list-outputs", "", Group::Output,
     [](std::string_view, VorixOptions& options) {
       options.listOutputs = true;
       return true;
     }},
    {"--output", "the name of a sound output (vorix --list-outputs lists them)", Group::Output,
     [](std::string_view value, VorixOptions& options) {
       if (value.empty()) return false;
       options.output = std::string(value);
       return true;
     }},
    // A named output plays through OpenAL, whose buffering is its own.
    {"--latency", "a latency in milliseconds, from 2 to 200", Group::Output,
     [](std::string_view value, VorixOptions& options) {
       const std::optional<double> milliseconds = Milliseconds(value);
       if (!milliseconds || *milliseconds < kLeastLatency || *milliseconds > kMostLatency) {
         return false;
       }
       options.latency.milliseconds = milliseconds;
       return true;
     }},
    {"--help", "", Group::Help,
     [](std::string_view, VorixOptions& options) {
       options.help = true;
       return true;
     },
     "-h"},
    {"--version", "", Group::Version,
     [](std::string_view, VorixOptions& options) {
       options.version = true;
       return true;
     }},
    {"--list-midi", "", Group::Midi,
     [](std::string_view, VorixOptions& options) {
       options.listMidiInputs = true;
       return true;
     }},
    {"--midi", "the name of a MIDI input (vorix --list-midi lists them)", Group::Midi,
     [](std::string_view value, VorixOptions& options) {
       if (value.empty()) return false;
       options.midi = VorixOptions::Midi::One;
       options.midiInput = std::string(value);
       return true;
     }},
    {"--no-midi", "", Group::Midi,
     [](std::string_view, VorixOptions& options) {
       options.midi = VorixOptions::Midi::None;
       return true;
     }},
};

const Option* FindOption(std::string_view name) {
  for (const Option& option : kOptions) {
    if (option.name == name || (!option.shortName.empty() && option.shortName == name)) {
      return &option;
    }
  }
  return nullptr;
}

UsageError Error(std::string message) {
  return {std::move(message)};
}

std::string NeedsValue(const Option& option) {
  return std::string(option.name) + " takes " + std::string(option.value);
}

}  // namespace

ParsedVorixCommandLine ParseVorixArguments(std::span<const std::string_view> args) {
  VorixOptions options;
  std::map<Group, std::string_view> given;  // the option given of each group
  bool onlyFiles = false;                   // after "--", a name is a file however it begins
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (onlyFiles || !arg.starts_with("-") || arg == "-") {
      options.presetFiles.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    auto [name, value] = SplitOption(arg);

    const Option* option = FindOption(name);
    if (option == nullptr) return Error("unknown option " + std::string(name));
    if (option->value.empty()) {
      if (value) return Error(std::string(name) + " takes no value");
    } else if (!value) {
      // The next argument is the value, whatever it looks like: a name may
      // begin with a dash.
      if (i + 1 == args.size()) return Error(NeedsValue(*option));
      value = args[++i];
    }

    const auto [earlier, first] = given.try_emplace(option->group, option->name);
    if (!first) {
      if (earlier->second == option->name) {
        return Error(std::string(name) + " can be given only once");
      }
      return Error(std::string(earlier->second) + " and " + std::string(name) +
                   " cannot be given together");
    }
    if (!option->apply(value.value_or(""), options)) return Error(NeedsValue(*option));
  }
  return options;
}

}  // namespace vorix

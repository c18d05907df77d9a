// What vorix's command line asks for, read without starting the program.

#include "app/vorix_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorix {
namespace {

using Args = std::vector<std::string>;
using Midi = VorixOptions::Midi;

// The text only labels a failing case through SCOPED_TRACE. Quoting each argument keeps empty ones
// and those with spaces apart: {"--midi", ""} becomes vorix '--midi' '', which differs visibly
// from {"--midi"}, shown as vorix '--midi'.
std::string Describe(const Args& args) {
  std::string text = "vorix";
  for (const std::string& arg : args) text += " '" + arg + "'";
  return text;
}

// The views point into the strings of args and copy nothing, so args must stay alive while they
// are read. The tests pass entries of their own case tables, which outlive the parsed result. The
// list holds the arguments only, without a program name in front.
ParsedVorixCommandLine Parse(const Args& args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  return ParseVorixArguments(views);
}

// Each row states all three MIDI fields, so an option that disturbs a field it does not name fails
// as well. The empty command line gives the defaults: every input, no name and no listing. The
// word after --midi is taken as its value even when it looks like an option, so "--midi --no-midi"
// names an input called "--no-midi".
TEST(VorixOptions, EachOptionSetsWhatItNames) {
  const struct {
    Args args;
    Midi midi;
    std::string midiInput;
    bool listMidiInputs;
  } cases[] = {
      {{}, Midi::Every, "", false},
      {{"--no-midi"}, Midi::None, "", false},
      {{"--midi", "Keystation 49"}, Midi::One, "Keystation 49", false},
      {{"--midi=Keystation 49"}, Midi::One, "Keystation 49", false},
      {{"--midi=a=b"}, Midi::One, "a=b", false},  // only the first '=' ends the name
      {{"--midi", "-dash"}, Midi::One, "-dash", false},
      {{"--midi", "--no-midi"}, Midi::One, "--no-midi", false},
      {{"--list-midi"}, Midi::Every, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    const ParsedVorixCommandLine parsed = Parse(c.args);
    // get_if gives null when the variant holds something else, here a usage error. The assertion
    // then ends the test with the parser's message. The std::get on that line runs only on
    // failure; on a good parse it would throw, because the variant holds options.
    const auto* options = std::get_if<VorixOptions>(&parsed);
    ASSERT_NE(options, nullptr) << std::get<UsageError>(parsed).message;
    EXPECT_EQ(options->midi, c.midi);
    EXPECT_EQ(options->midiInput, c.midiInput);
    EXPECT_EQ(options->listMidiInputs, c.listMidiInputs);
  }
}

// An empty output name stands for the default output. The "=" form and the separate word must give
// the same name, spaces kept, and an unrelated option after it must not become part of the name.
TEST(VorixOptions, TheSoundOutputIsTheDefaultOrTheOneNamed) {
  const struct {
    Args args;
    std::string output;
    bool listOutputs;
  } cases[] = {
      {{}, "", false},
      {{"--output", "Built-in Audio"}, "Built-in Audio", false},
      {{"--output=USB Headset", "--no-midi"}, "USB Headset", false},
      {{"--list-outputs"}, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    const ParsedVorixCommandLine parsed = Parse(c.args);
    const auto* options = std::get_if<VorixOptions>(&parsed);
    ASSERT_NE(options, nullptr) << std::get<UsageError>(parsed).message;
    EXPECT_EQ(options->output, c.output);
    EXPECT_EQ(options->listOutputs, c.listOutputs);
  }
}

TEST(VorixOptions, ALatencyIsNamedInMillisecondsOrLeftToTheOutput) {
  const struct {
    Args args;
    // Stays empty when no latency was named, which keeps "left to the output" distinct from every
    // number.
    std::optional<double> milliseconds;
  } cases[] = {
      {{}, std::nullopt},
      {{"--latency", "11.6"}, 11.6},
      {{"--latency=2"}, 2.0},
      {{"--latency", "200"}, 200.0},
      {{"--latency", "20.0", "--no-midi"}, 20.0},
      {{"--latency", "007.5"}, 7.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    const ParsedVorixCommandLine parsed = Parse(c.args);
    const auto* options = std::get_if<VorixOptions>(&parsed);
    ASSERT_NE(options, nullptr) << std::get<UsageError>(parsed).message;
    // The optionals are compared exactly, without a tolerance, so the parser must reach the same
    // double as the literal in the table. "007.5" must give 7.5: leading zeros are allowed and do
    // not change the value.
    EXPECT_EQ(options->latency.milliseconds, c.milliseconds);
  }
}

// Names may stand before, between or after options, and their order is kept. A lone "-" counts as
// a file name. After "--" everything is a name, so "-- -h" gives a file "-h" and leaves help off.
TEST(VorixOptions, NamesThatAreNotOptionsArePresetFilesInTheirOrder) {
  using Files = std::vector<std::filesystem::path>;
  const struct {
    Args args;
    Files files;
    bool help;
    bool version;
  } cases[] = {
      {{"song.bob"}, {"song.bob"}, false, false},
      {{"a.bob", "--no-midi", "b.bob"}, {"a.bob", "b.bob"}, false, false},
      {{"-"}, {"-"}, false, false},
      {{"--", "--help", "-x.bob"}, {"--help", "-x.bob"}, false, false},
      {{"--help"}, {}, true, false},
      {{"-h"}, {}, true, false},
      {{"a.bob", "-h"}, {"a.bob"}, true, false},
      {{"--", "-h"}, {"-h"}, false, false},
      {{"--version", "a.bob"}, {"a.bob"}, false, true},
      {{"--help", "--version"}, {}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    const ParsedVorixCommandLine parsed = Parse(c.args);
    const auto* options = std::get_if<VorixOptions>(&parsed);
    ASSERT_NE(options, nullptr) << std::get<UsageError>(parsed).message;
    EXPECT_EQ(options->presetFiles, c.files);
    // Help and version are separate switches and neither cancels the other: "--help --version"
    // sets both. File names given beside them are still collected.
    EXPECT_EQ(options->help, c.help);
    EXPECT_EQ(options->version, c.version);
  }
}

// The messages carry neither the "vorix: " prefix nor the newline that the executable's own output
// has. Where two options exclude each other, they are named in the order given: "--midi a
// --no-midi" says "--midi and --no-midi". A repeat of -h is reported under the long name, but
// "-h=1" is reported as typed.
TEST(VorixOptions, ABadCommandLineIsToldInOneLine) {
  const std::string takesName =
      "--midi takes the name of a MIDI input (vorix --list-midi lists them)";
  // Both ends belong to the range: 2 and 200 are accepted in the latency test above, while 1.99
  // and 200.01 get this message. Signs, spaces, exponents, units, a decimal comma, "nan" and "inf"
  // get the same one.
  const std::string takesLatency = "--latency takes a latency in milliseconds, from 2 to 200";
  const struct {
    Args args;
    std::string message;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=1"}, "unknown option --bogus"},
      {{"-m"}, "unknown option -m"},
      {{"--MIDI", "x"}, "unknown option --MIDI"},
      {{"--no-midi", "--nomidi"}, "unknown option --nomidi"},
      {{"--help", "--help"}, "--help can be given only once"},
      {{"-h", "--help"}, "--help can be given only once"},
      {{"-h=1"}, "-h takes no value"},
      {{"-x"}, "unknown option -x"},
      {{"-help"}, "unknown option -help"},
      {{"--version=1"}, "--version takes no value"},
      {{"--output"}, "--output takes the name of a sound output (vorix --list-outputs lists them)"},
      {{"--list-outputs", "--output", "x"}, "--list-outputs and --output cannot be given together"},
      {{"--latency"}, takesLatency},
      {{"--latency", ""}, takesLatency},
      {{"--latency", "1.99"}, takesLatency},
      {{"--latency", "0"}, takesLatency},
      {{"--latency", "-5"}, takesLatency},
      {{"--latency", "200.01"}, takesLatency},
      {{"--latency", "12ms"}, takesLatency},
      {{"--latency", "12,5"}, takesLatency},
      {{"--latency", " 12"}, takesLatency},
      {{"--latency", "+12"}, takesLatency},
      {{"--latency", "1e1"}, takesLatency},
      {{"--latency", "nan"}, takesLatency},
      {{"--latency", "inf"}, takesLatency},
      {{"--latency", "10", "--latency", "20"}, "--latency can be given only once"},
      {{"--output", "x", "--latency", "20"}, "--output and --latency cannot be given together"},
      {{"--midi"}, takesName},
      {{"--midi="}, takesName},
      {{"--midi", ""}, takesName},
      {{"--no-midi=yes"}, "--no-midi takes no value"},
      {{"--list-midi=all"}, "--list-midi takes no value"},
      {{"--no-midi", "--no-midi"}, "--no-midi can be given only once"},
      {{"--midi", "a", "--midi", "b"}, "--midi can be given only once"},
      {{"--midi", "a", "--no-midi"}, "--midi and --no-midi cannot be given together"},
      {{"--no-midi", "--list-midi"}, "--no-midi and --list-midi cannot be given together"},
      {{"--list-midi", "--midi=a"}, "--list-midi and --midi cannot be given together"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    const ParsedVorixCommandLine parsed = Parse(c.args);
    const auto* error = std::get_if<UsageError>(&parsed);
    // Without this stop a command line that was wrongly accepted would lead to a null pointer
    // being read on the next line.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message, c.message);
  }
}

}  // namespace
}  // namespace vorix

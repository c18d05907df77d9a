/*
 * Builds the text the command line prints: one-sentence complaints about a flag's value, the
 * longer explanations for --help, and the complete --help and --version output. The functions keep
 * no state and return new strings, so they can be called in any order. Ranges, key letters, group
 * names, format names and rates are read from the program's tables and constants, so those parts
 * of the wording follow when the tables change. The help texts carry '\n' where a line ends, the
 * form FlagText::help takes, and RenderUsage puts the page together from the synopsis and option
 * lines of render_flags.h and its own fixed lines.
 */
#include "app/render_usage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "app/render_flags.h"
#include "app/vorix_version.h"
#include "audio/sound_export.h"
#include "synth/key_map.h"
#include "synth/sample_rate.h"
#include "synth/setting_text.h"
#include "synth/variation.h"

namespace vorix {
namespace {

// Oscillators and rows as the user counts them.
std::string OscNumbers() {
  return RangeText(1, kOscillatorCount);
}
std::string RowNumbers() {
  return RangeText(1, kRowsPerOscillator);
}
// Every oscillator and row shares one range per kind, so oscillator 1's row 1 speaks for all.
constexpr SettingId kEnvelope = EnvelopeSetting(0);
constexpr SettingId kMultiply = MultiplySetting(0, 0);
constexpr SettingId kDivide = DivideSetting(0, 0);

// The first and last letters of the key map.
std::string KeyLetters() {
  // Compares key codes instead of taking the front and back entries, so the map may be in any
  // order. It must not be empty, as both iterators are dereferenced.
  const auto [first, last] = std::minmax_element(
      KeyMap.begin(), KeyMap.end(),
      [](const KeyMapEntry& a, const KeyMapEntry& b) { return a.keyCode < b.keyCode; });
  return std::string(1, static_cast<char>(first->keyCode)) + " to " +
         std::string(1, static_cast<char>(last->keyCode));
}

// The names that lock a whole group, in the table's order.
std::string GroupLockNames() {
  std::string names;
  for (const SettingGroupInfo& group : kSettingGroups) {
    // The separator goes before a name, and only once something is there, so the list neither
    // starts nor ends with a comma.
    names += (names.empty() ? "" : ", ") + std::string(GroupLockName(group.group));
  }
  return names;
}

}  // namespace

// The upper end is 18446744073709551615, the largest value of the type BatchRequest::firstSeed
// has.
std::string SeedUsage(std::string_view flag) {
  return std::string(flag) + " takes a whole number from 0 to " +
         std::to_string(std::numeric_limits<std::uint64_t>::max());
}

// The caller hands in the bounds, so flags with different ranges can share this wording.
std::string AmountUsage(std::string_view flag, int minimum, int maximum) {
  return std::string(flag) + " takes a whole number from " + RangeText(minimum, maximum);
}

std::string LockUsage(std::string_view flag) {
  return std::string(flag) +
         " takes names of settings, rows, oscillators or groups separated by commas";
}

std::string NameUsage(std::string_view flag) {
  // RenderBatchSound joins the finished name to the request's folder with the path operator /,
  // where an absolute path would take the folder's place; hence the wording about a bare file
  // name.
  return std::string(flag) + " takes a file name without a folder, such as {preset}-{n}";
}

// The seeds match RenderBatchSound, which adds the sound's index, from 0, to firstSeed: SEED 7
// with N 3 gives 7, 8 and 9.
std::string CountHelp() {
  return "with --randomise or --mutate, make N sounds, " +
         RangeText(kMinBatchCount, kMaxBatchCount) +
         ", from the seeds SEED, SEED+1 and on, and write the mix of each into\n"
         "--out as a file named by --name instead of the osc*.wav files";
}

// The fields named here must stay the ones BatchFileName replaces. It pads {n} with zeros to the
// width of the count, so the first of 12 sounds is 01.
std::string NameHelp() {
  return "the name of each file of --count: {n} is its number, {seed} its seed,\n"
         "{key} the letter of --key or else the tone, {preset} the name of the\n"
         "preset or else " +
         std::string(kNoPresetName) +
         "; the extension of --format is added when\n"
         "missing (default " +
         std::string(kDefaultNamePattern) + ")";
}

std::string RandomiseHelp() {
  return "once the preset and the other flags have given the sound, set\n"
         "every setting not locked to a random value, weighted to keep it\n"
         "audible; the same SEED, a whole number, gives the same sound on\n"
         "every machine";
}

// In a batch each sound is moved from the same starting settings, not from the sound before it, so
// the moves do not add up.
std::string MutateHelp() {
  return "once the preset and the other flags have given the sound, move\n"
         "every setting not locked a little; the same SEED gives the same sound";
}

// By this wording, PERCENT 40 moves a slider whose range is 100 wide by up to 10 and flips a
// switch 4 times in 100.
std::string AmountHelp() {
  return "how far --mutate moves: a slider by up to PERCENT of a quarter of\n"
         "its range, a switch flipped PERCENT of one time in ten, " +
         RangeText(kMinMutateAmount, kMaxMutateAmount) + " (default " +
         std::to_string(kDefaultMutateAmount) + ")";
}

std::string LockHelp() {
  return "keep out of --randomise and --mutate: a setting such as\n"
         "osc2.row3.multiply, a row such as osc2.row3, an oscillator such as\n"
         "osc2, or a group: " +
         GroupLockNames() +
         "; several separated by commas; may be repeated (default: " + LocksText(DefaultLocks()) +
         ")";
}

// The example names whatever DefaultLocks() holds, but the words about new pitches are fixed, so
// they need another look when the default locks change.
std::string UnlockHelp() {
  return "let --randomise and --mutate change what NAME names, as --lock\n"
         "takes it: --unlock " +
         LocksText(DefaultLocks()) + " gives new pitches too";
}

std::string WholeNumberUsage(std::string_view flag, SettingId id) {
  return std::string(flag) + " takes a whole number from " + RangeText(id);
}

std::string KeyUsage(std::string_view flag) {
  return std::string(flag) + " takes one letter from " + KeyLetters() + ", in either case";
}

std::string EnvelopeUsage(std::string_view flag) {
  return std::string(flag) + " takes A1,A2,A3, three whole numbers from " + RangeText(kEnvelope);
}

std::string OscUsage(std::string_view flag) {
  return std::string(flag) + " takes oscillator numbers from " + OscNumbers() +
         " separated by commas, or none";
}

std::string RowUsage(std::string_view flag) {
  const std::string multiply = RangeText(kMultiply);
  const std::string divide = RangeText(kDivide);
  // Compares the finished range texts, and when they are equal says the range once for both
  // sliders instead of repeating it.
  const std::string sliders = multiply == divide ? "MULTIPLY and DIVIDE " + multiply
                                                 : "MULTIPLY " + multiply + ", DIVIDE " + divide;
  return std::string(flag) + " takes OSC:ROW:MULTIPLY:DIVIDE with OSC " + OscNumbers() + ", ROW " +
         RowNumbers() + ", " + sliders;
}

std::string OutUsage(std::string_view flag) {
  return std::string(flag) + " takes the name of an existing folder";
}

std::string MixUsage(std::string_view flag) {
  return std::string(flag) + " takes a file name such as mix.wav";
}

std::string PresetUsage(std::string_view flag) {
  return std::string(flag) + " takes the name of a preset file such as reset.bob";
}

std::string KeyHelp() {
  std::string text = "press a letter key instead of setting the tone: " + KeyLetters() +
                     ",\neither case; cannot be given with --tone. Pitches in Hz:";
  // Nine keys to a row; the std::min below ends the last row early, so 20 keys would make rows of
  // 9, 9 and 2.
  for (std::size_t at = 0; at < KeyMap.size(); at += 9) {
    std::string row;
    for (std::size_t k = at; k < std::min(at + 9, KeyMap.size()); ++k) {
      // The std::string around the separator is needed: adding a char to a bare literal would move
      // a pointer instead of joining text.
      row += std::string(row.empty() ? "" : " ") + static_cast<char>(KeyMap[k].keyCode) + "=" +
             std::to_string(KeyMap[k].pitch);
    }
    // The newline comes before the row, so the text ends without one.
    text += "\n  " + row;
  }
  return text;
}

std::string PresetHelp() {
  return "start from the settings of a preset file instead of the\n"
         "start values; the other flags then change what they name";
}

std::string OutHelp() {
  return "existing folder for the osc*.wav files (default: the current folder)";
}

std::string MixHelp() {
  return "also write the one-second mix of the switched-on oscillators\n"
         "as the sound output plays it; a relative name is taken from\n"
         "the current folder, not from --out (default: no mix)";
}

namespace {

// "wav16, wav24, ... or ogg": the formats' names.
std::string FormatNames() {
  std::string text;
  const std::size_t count = std::size(kExportFormats);
  for (std::size_t k = 0; k < count; ++k) {
    // The test for the first entry comes before the test for the last, so a single entry stands
    // alone without "or". Three entries a, b, c become "a, b or c".
    text += (k == 0 ? "" : k + 1 == count ? " or " : ", ") + std::string(kExportFormats[k].name);
  }
  return text;
}

std::string RateNumbers() {
  std::string text;
  const std::size_t count = std::size(kExportRates);
  for (std::size_t k = 0; k < count; ++k) {
    text += (k == 0 ? "" : k + 1 == count ? " or " : ", ") + std::to_string(kExportRates[k]);
  }
  return text;
}

}  // namespace

std::string FormatUsage(std::string_view flag) {
  return std::string(flag) + " takes " + FormatNames();
}

std::string RateUsage(std::string_view flag) {
  return std::string(flag) + " takes " + RateNumbers();
}

std::string FormatHelp() {
  std::string text =
      "the files' format, one of those below; the oscillators' files\n"
      "take its extension, as osc1.flac, and the mix keeps the name\n"
      "given (default wav16)";
  for (const ExportFormatName& format : kExportFormats) {
    std::string name(format.name);
    // Pads the name to ten columns so that the descriptions line up: wav16 gets five spaces.
    // resize also cuts, so a name has to stay below ten characters to be shown whole with a gap
    // after it.
    name.resize(10, ' ');
    text += "\n  " + name + std::string(format.what);
  }
  return text;
}

// SampleRate appears twice, as the rate that needs no conversion and as the default.
std::string RateHelp() {
  return "the files' samples per second: " + RateNumbers() + "; other rates than " +
         std::to_string(SampleRate) +
         " are converted from the note with libsamplerate's medium sinc converter (default " +
         std::to_string(SampleRate) + ")";
}

std::string RenderUsage() {
  std::string text;
  auto line = [&text](const std::string& s) { text += s + '\n'; };
  // For text with a number put into it, whose length is not fixed; the lines written with line()
  // are broken by hand and must be kept within the width by whoever edits them.
  auto paragraph = [&line](const std::string& s) {
    for (const std::string& wrapped : WrappedLines(s, 80)) line(wrapped);
  };
  // Appended as it comes, without line(), so it has to bring its own final newline; the same holds
  // for RenderOptionLines below.
  text += RenderSynopsisLines("Usage: vorix-render");
  line("       vorix-render -h | --help | --version");
  line("");
  paragraph(
      "Makes one note as the program makes it from a fresh start with these settings, "
      "and writes osc1.wav, osc2.wav and osc3.wav of the oscillators that are switched "
      "on: one second of 16-bit mono PCM at " +
      std::to_string(SampleRate) +
      " samples per second each, or in the --format and at the "
      "--rate asked for.");
  line("");
  text += RenderOptionLines();
  // Spaced by hand: in both lines the description starts after 22 columns.
  line("  -h, --help          show this and exit");
  line("  --version           print the version and exit");
  line("");
  line("A value may also be joined to its flag with '=', as in --tone=220.");
  line("The files are written together: when one of them cannot be written, none is");
  line("replaced and every old file stays as it was.");
  line("Exit status: 0 when the files are written, 1 when a file cannot be written,");
  line("2 for a bad command line or preset (then nothing is written).");
  return text;
}

// Ends in a newline, as RenderUsage does, so the caller can print either as it is.
std::string RenderVersionText() {
  return "vorix-render " + std::string(kVorixVersion) + "\n";
}

}  // namespace vorix

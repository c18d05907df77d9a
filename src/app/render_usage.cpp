#include "app/render_usage.h"

#include <algorithm>
#include <cstddef>

#include "app/vorix_version.h"
#include "synth/key_map.h"
#include "synth/sample_rate.h"
#include "synth/tone_model.h"

namespace vorix {
namespace {

std::string RangeText(int minimum, int maximum) {
  return std::to_string(minimum) + " to " + std::to_string(maximum);
}
std::string RangeText(SettingId id) {
  return RangeText(kSettings[id].minimum, kSettings[id].maximum);
}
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

std::string StartText(SettingId id) {
  return std::to_string(StartValue(id));
}

// The first and last letters of the key map.
std::string KeyLetters() {
  const auto [first, last] = std::minmax_element(
      KeyMap.begin(), KeyMap.end(),
      [](const KeyMapEntry& a, const KeyMapEntry& b) { return a.keyCode < b.keyCode; });
  return std::string(1, static_cast<char>(first->keyCode)) + " to " +
         std::string(1, static_cast<char>(last->keyCode));
}

// The oscillators switched on at the start, as --osc takes them.
std::string StartOscList() {
  std::string text;
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    if (!IsOn(StartValue(OscSwitchSetting(osc)))) continue;
    if (!text.empty()) text += ',';
    text += std::to_string(osc + 1);
  }
  return text.empty() ? "none" : text;
}

}  // namespace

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

std::string RenderUsage() {
  std::string envelopes;
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    envelopes += (envelopes.empty() ? "" : ",") + StartText(EnvelopeSetting(osc));
  }

  std::string text;
  auto line = [&text](const std::string& s) { text += s + '\n'; };
  line("Usage: vorix-render [--tone HZ | --key LETTER] [--detune2 HZ] [--detune3 HZ]");
  line("                    [--envelope A1,A2,A3] [--length SAMPLES] [--osc LIST|none]");
  line("                    [--row OSC:ROW:MULTIPLY:DIVIDE]... [--preset FILE.bob]");
  line("                    [--out DIR] [--mix FILE.wav]");
  line("       vorix-render --help | --version");
  line("");
  line("Makes one note as the program makes it from a fresh start with these settings, and");
  line("writes osc1.wav, osc2.wav and osc3.wav of the oscillators that are switched on:");
  line("one second of 16-bit mono PCM at " + std::to_string(SampleRate) +
       " samples per second each.");
  line("");
  line("  --tone HZ           pitch of oscillator 1, " + RangeText(kToneSetting) + " (default " +
       StartText(kToneSetting) + ")");
  line("  --key LETTER        press a letter key instead of setting the tone: " + KeyLetters() +
       ",");
  line("                      either case; cannot be given with --tone. Pitches in Hz:");
  for (std::size_t at = 0; at < KeyMap.size(); at += 9) {
    std::string row;
    for (std::size_t k = at; k < std::min(at + 9, KeyMap.size()); ++k) {
      row += std::string(row.empty() ? "" : " ") + static_cast<char>(KeyMap[k].keyCode) + "=" +
             std::to_string(KeyMap[k].pitch);
    }
    line("                        " + row);
  }
  line("  --detune2 HZ        added to the tone for oscillator 2, " + RangeText(kDetune2Setting) +
       " (default " + StartText(kDetune2Setting) + ")");
  line("  --detune3 HZ        added to the tone for oscillator 3, " + RangeText(kDetune3Setting) +
       " (default " + StartText(kDetune3Setting) + ")");
  line("  --envelope A1,A2,A3 envelope balance of oscillators 1, 2, 3, each " +
       RangeText(kEnvelope) + ":");
  line("                      the level starts at " + std::to_string(EnvelopeScale) +
       " minus it and ends at it (default " + envelopes + ")");
  line("  --length SAMPLES    note length, " + RangeText(kLengthSetting) + " samples (default " +
       StartText(kLengthSetting) + ")");
  line("  --osc LIST|none     oscillators switched on, e.g. 1,3, numbers " + OscNumbers() +
       " (default " + StartOscList() + ")");
  line("  --row OSC:ROW:MULTIPLY:DIVIDE");
  line("                      switch on row ROW (" + RowNumbers() + ") of oscillator OSC (" +
       OscNumbers() + ") with");
  line("                      Multiply " + RangeText(kMultiply) + " and Divide " +
       RangeText(kDivide) + "; may be repeated, a later one for");
  line("                      the same row wins (default: every row off)");
  line("  --preset FILE.bob   start from the settings of a preset file instead of the");
  line("                      start values; the other flags then change what they name");
  line(
      "  --out DIR           existing folder for the osc*.wav files (default: the current "
      "folder)");
  line("  --mix FILE.wav      also write the one-second mix of the switched-on oscillators");
  line("                      as the sound output plays it; a relative name is taken from");
  line("                      the current folder, not from --out (default: no mix)");
  line("  --help              show this and exit");
  line("  --version           print the version and exit");
  line("");
  line("A value may also be joined to its flag with '=', as in --tone=220.");
  line("The files are written together: when one of them cannot be written, none is");
  line("replaced and every old file stays as it was.");
  line("Exit status: 0 when the files are written, 1 when a file cannot be written,");
  line("2 for a bad command line or preset (then nothing is written).");
  return text;
}

std::string RenderVersionText() {
  return "vorix-render " + std::string(kVorixVersion) + "\n";
}

}  // namespace vorix

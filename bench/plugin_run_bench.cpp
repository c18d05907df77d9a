// The plug-in's work per run() of 64 frames on the heaviest note: every row
// of every oscillator on, oscillators 2 and 3 on, the longest note; with the
// rows at their start values and with Multiply and Divide varied, at 44,100
// Hz and at rates that convert. Prints the worst block, the 99.9th
// percentile, the median and the worst block that starts a note, of every
// frame the notes play, against the time 64 frames last. Then the same with
// sixteen of the varied heaviest notes sounding at once and the bend wheel
// moving up and down all along, so that every note is converted, at 44,100
// and 96,000 Hz. On a loaded machine the worst block is the scheduler's;
// the percentile is the plug-in's.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "plugin/instrument.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kBlock = 64;
constexpr int kNotes = 10;

vorix::SettingValues Heaviest(bool varied) {
  vorix::SettingValues settings = vorix::StartValues();
  for (int osc = 0; osc < vorix::kOscillatorCount; ++osc) {
    settings[vorix::OscSwitchSetting(osc)] = 1;
    settings[vorix::EnvelopeSetting(osc)] = 750;
    for (int row = 0; row < vorix::kRowsPerOscillator; ++row) {
      settings[vorix::RowSwitchSetting(osc, row)] = 1;
      if (varied) {
        settings[vorix::MultiplySetting(osc, row)] = 1 + (3 * osc + 7 * row) % 16;
        settings[vorix::DivideSetting(osc, row)] = 1 + (5 * row + 11 * osc) % 16;
      }
    }
  }
  settings[vorix::kLengthSetting] = 44100;
  return settings;
}

void Measure(double rate, bool varied) {
  vorix::Instrument instrument(rate);
  instrument.SetPlayValues(vorix::DefaultPlayValues());
  const vorix::SettingValues settings = Heaviest(varied);
  std::vector<float> out(kBlock);
  std::vector<double> blocks;  // microseconds
  double worstNoteOn = 0.0;
  const auto blocksPerNote = static_cast<int>(rate / kBlock) + 2;
  for (int note = 0; note < kNotes; ++note) {
    for (int block = 0; block < blocksPerNote; ++block) {
      const Clock::time_point start = Clock::now();
      if (block == 0) instrument.NoteOn(48 + note, 127, settings);
      instrument.Render(out.data(), kBlock);
      const std::chrono::duration<double, std::micro> took = Clock::now() - start;
      blocks.push_back(took.count());
      if (block == 0) worstNoteOn = std::max(worstNoteOn, took.count());
    }
  }
  std::sort(blocks.begin(), blocks.end());
  const double budget = 1e6 * kBlock / rate;
  std::printf(
      "%6.0f Hz  rows %-6s  worst %7.1f us  99.9%% %6.1f us  median %5.1f us  note-on %6.1f us"
      "  of %6.1f us a block\n",
      rate, varied ? "varied" : "2, 2", blocks.back(), blocks[blocks.size() * 999 / 1000],
      blocks[blocks.size() / 2], worstNoteOn, budget);
}

// Sixteen notes a second, a chord of sixteen in the first block of each,
// under a wheel that sweeps the full two semitones and back every 0.4 s:
// the blocks while the sixteen sound, and apart the blocks that start them.
void MeasureChords(double rate) {
  vorix::Instrument instrument(rate);
  instrument.SetPlayValues(vorix::DefaultPlayValues());
  const vorix::SettingValues settings = Heaviest(true);
  std::vector<float> out(kBlock);
  std::vector<double> blocks;  // microseconds
  double worstChord = 0.0;
  const auto blocksPerChord = static_cast<int>(rate / kBlock) + 2;
  int block = 0;
  for (int chord = 0; chord < kNotes; ++chord) {
    for (int at = 0; at < blocksPerChord; ++at, ++block) {
      const Clock::time_point start = Clock::now();
      instrument.PitchBend(
          8192 + static_cast<int>(8191 * std::sin(block * kBlock * 6.2832 / (0.4 * rate))));
      if (at == 0) {
        for (int note = 0; note < vorix::Instrument::kMaxVoices; ++note) {
          instrument.NoteOn(36 + 3 * note + chord % 3, 127, settings);
        }
      }
      instrument.Render(out.data(), kBlock);
      const std::chrono::duration<double, std::micro> took = Clock::now() - start;
      if (at == 0) {
        worstChord = std::max(worstChord, took.count());
      } else {
        blocks.push_back(took.count());
      }
    }
  }
  std::sort(blocks.begin(), blocks.end());
  const double budget = 1e6 * kBlock / rate;
  std::printf(
      "%6.0f Hz  16 notes, bend  worst %7.1f us  99.9%% %6.1f us  median %5.1f us  chord "
      "of 16 %6.1f us  of %6.1f us a block\n",
      rate, blocks.back(), blocks[blocks.size() * 999 / 1000], blocks[blocks.size() / 2],
      worstChord, budget);
}

}  // namespace

int main() {
  for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
    for (const bool varied : {false, true}) Measure(rate, varied);
  }
  for (const double rate : {44100.0, 96000.0}) MeasureChords(rate);
  return 0;
}

// The plug-in's work per run() of 64 frames on the heaviest note: every row
// of every oscillator on, oscillators 2 and 3 on, the longest note; with the
// rows at their start values and with Multiply and Divide varied, at 44,100
// Hz and at rates that convert. Prints the worst block, the 99.9th
// percentile, the median and the worst block that starts a note, of every
// frame the notes play, against the time 64 frames last. On a loaded machine
// the worst block is the scheduler's; the percentile is the plug-in's.
#include <algorithm>
#include <chrono>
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

}  // namespace

int main() {
  for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
    for (const bool varied : {false, true}) Measure(rate, varied);
  }
  return 0;
}

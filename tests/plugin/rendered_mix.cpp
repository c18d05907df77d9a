/*
 * Makes the reference sound that the plug-in's output is compared with. The settings go through
 * the file renderer into a temporary folder, and the 16-bit samples are read back and scaled to
 * floats.
 */
#include "rendered_mix.h"

#include <gtest/gtest.h>

#include "app/render_note.h"
#include "synth/midi_notes.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace vorix::testing {

std::vector<float> RenderedMix(const SettingValues& settings, int note) {
  const TempFolder folder;
  RenderRequest request;
  request.settings = settings;
  // Replaces any tone in the settings, as the plug-in takes its pitch from the note.
  request.settings[kToneSetting] = MidiNotePitch(note).value();
  request.outDir = folder.path();
  request.mixFile = folder / "mix.wav";
  const Status status = RenderToFiles(request);
  EXPECT_TRUE(status.ok()) << status.message();
  const auto wav = ReadWav(folder / "mix.wav");
  if (!wav) return {};
  std::vector<float> mix;
  for (const std::int16_t sample : wav->samples) {
    mix.push_back(static_cast<float>(sample) / 32768.0f);
  }
  return mix;
}

SettingValues HeaviestSettings() {
  SettingValues settings = StartValues();
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    settings[OscSwitchSetting(osc)] = 1;
    settings[EnvelopeSetting(osc)] = 400 + 500 * osc;
    for (int row = 0; row < kRowsPerOscillator; ++row) {
      settings[RowSwitchSetting(osc, row)] = 1;
      // The remainder keeps both values within 1 to 16 while varying them by row: oscillator 3's
      // row 5 gets 1 + 10 % 16 = 11 and 1 + 22 % 16 = 7.
      settings[MultiplySetting(osc, row)] = 1 + (3 * osc + row) % 16;
      settings[DivideSetting(osc, row)] = 1 + (5 * row + osc) % 16;
    }
  }
  settings[kLengthSetting] = 44100;
  settings[kDetune2Setting] = 13;
  settings[kDetune3Setting] = -40;
  return settings;
}

}  // namespace vorix::testing

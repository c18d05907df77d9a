/*
 * Checks what ChangeSetting does beyond storing a value in the patch: tone and detune update the
 * pitches, length updates the note length and row switches reset the factors. The fixture starts
 * with every factor at 0.5, so a reset to 1 can be told from factors left alone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "synth/setting_change.h"

namespace vorix {
namespace {

class SettingChange : public ::testing::Test {
 protected:
  SettingChange() {
    for (double& f : factors.factor) f = 0.5;  // left by an earlier note
  }
  void Change(SettingId id, int value) { ChangeSetting(id, value, patch, *sounds, factors); }
  bool FactorsReset() const {
    for (double f : factors.factor) {
      if (f != 1.0) return false;
    }
    return true;
  }

  Patch patch;
  std::unique_ptr<Sounds> sounds = std::make_unique<Sounds>();
  ModFactors factors;
};

TEST_F(SettingChange, ToneSliderRecomputesAllThreePitches) {
  Change(kDetune2Setting, -170);
  // The detune set before must survive the tone change: 65 - 170 = -105 for oscillator 2, while
  // oscillator 3, not detuned, gets 65.
  Change(kToneSetting, 65);
  EXPECT_EQ(sounds->tones, (OscTones{65, -105, 65}));
  EXPECT_FALSE(FactorsReset());
}

TEST_F(SettingChange, DetuneSlidersMoveOnlyTheirPitch) {
  Change(kDetune3Setting, 12);
  EXPECT_EQ(sounds->tones, (OscTones{98, 98, 110}));
  Change(kDetune2Setting, -1);
  EXPECT_EQ(sounds->tones, (OscTones{98, 97, 110}));
}

TEST_F(SettingChange, LengthSliderSetsTheNoteLength) {
  Change(kLengthSetting, 100);
  EXPECT_EQ(sounds->noteLength, 100);
}

// Any row switch on any window resets every factor, not only its own.
TEST_F(SettingChange, EveryRowSwitchResetsAllFactors) {
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    for (int row = 0; row < kRowsPerOscillator; ++row) {
      // The factors need spoiling again before each switch, or the first reset would make the
      // later checks pass.
      for (double& f : factors.factor) f = 0.5;
      Change(RowSwitchSetting(osc, row), 1);
      EXPECT_TRUE(FactorsReset()) << "oscillator " << osc + 1 << ", row " << row + 1;
    }
  }
}

TEST_F(SettingChange, SlidersTheRendererReadsNeedNoFollowUp) {
  const Sounds before = *sounds;
  // None of these four settings starts at 1, so each call is a real change and not the case where
  // the value stays the same.
  for (SettingId id :
       {MultiplySetting(1, 2), DivideSetting(2, 0), EnvelopeSetting(0), OscSwitchSetting(1)}) {
    Change(id, 1);
    EXPECT_EQ(GetSetting(patch, id), 1);
  }
  EXPECT_EQ(sounds->tones, before.tones);
  EXPECT_EQ(sounds->noteLength, before.noteLength);
  EXPECT_FALSE(FactorsReset());
}

TEST_F(SettingChange, SettingTheValueItHasChangesNothing) {
  // These pitches do not follow from the patch. Any recomputation would replace them with 98, 98,
  // 98 and so be noticed.
  sounds->tones = {1, 2, 3};
  Change(kToneSetting, StartValue(kToneSetting));
  Change(RowSwitchSetting(0, 0), 0);
  EXPECT_EQ(sounds->tones, (OscTones{1, 2, 3}));
  EXPECT_FALSE(FactorsReset());
}

}  // namespace
}  // namespace vorix

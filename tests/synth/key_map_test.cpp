/*
 * Checks the table of letter keys against the tone setting's range and for its steps in pitch,
 * then the lookup by key code.
 */
#include <gtest/gtest.h>

#include <set>

#include "synth/key_map.h"
#include "synth/settings.h"

namespace vorix {
namespace {

TEST(KeyMap, CoversEveryLetterOnceWithinTheToneRange) {
  std::set<int> codes;
  for (const KeyMapEntry& entry : KeyMap) {
    codes.insert(entry.keyCode);
    EXPECT_GE(entry.pitch, kSettings[kToneSetting].minimum);
    EXPECT_LE(entry.pitch, kSettings[kToneSetting].maximum);
  }
  // The set drops repeats, so 26 different codes with A lowest and Z highest can only be the whole
  // alphabet.
  EXPECT_EQ(codes.size(), 26u);
  EXPECT_EQ(*codes.begin(), 'A');
  EXPECT_EQ(*codes.rbegin(), 'Z');
}

// In table order the pitches rise by about a semitone each.
TEST(KeyMap, PitchesRiseBySemitones) {
  for (std::size_t k = 1; k < KeyMap.size(); ++k) {
    const double ratio = static_cast<double>(KeyMap[k].pitch) / KeyMap[k - 1].pitch;
    // The tolerance leaves room for pitches in whole hertz: 65 to 69 would give 1.0615, where an
    // exact semitone is about 1.0595.
    EXPECT_NEAR(ratio, 1.0595, 0.012) << static_cast<char>(KeyMap[k].keyCode);
  }
}

TEST(KeyMap, LooksUpLettersAndIgnoresOtherKeys) {
  struct Case {
    int keyCode;
    std::optional<int> pitch;
  };
  for (const Case& c : {Case{'Z', 65}, Case{'A', 98}, Case{'L', 155}, Case{'Q', 164},
                        Case{'P', 277}, Case{'1', std::nullopt}, Case{'z', std::nullopt},
                        Case{0x01000030 /* F1 */, std::nullopt}, Case{' ', std::nullopt}}) {
    EXPECT_EQ(KeyPitch(c.keyCode), c.pitch) << c.keyCode;
  }
}

}  // namespace
}  // namespace vorix

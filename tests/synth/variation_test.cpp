#include "synth/variation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>

namespace vorix {
namespace {

constexpr int kSeeds = 2000;

// Seed 1 over the start values with nothing locked, setting by setting.
constexpr std::string_view kSeedOneSound =
    "1,0,0,0,0,1,0,0,0,0,0,0,0,1,0,0,0,1,11,1,11,3,3,4,11,8,4,1,1,1,1,1,12,13,7,7,4,1,5,4,6,3,8,5,"
    "1,"
    "3,8,1,711,1339,959,36348,679,0,0,";

LockSet NoLocks() {
  return {};
}

LockSet Locks(std::string_view text) {
  auto parsed = ParseLocks(text);
  EXPECT_TRUE(std::holds_alternative<LockSet>(parsed)) << text;
  return std::holds_alternative<LockSet>(parsed) ? std::get<LockSet>(parsed) : LockSet{};
}

// Over many fixed seeds, how often a setting's randomised value passes a test.
template <typename Test>
double ShareOf(SettingId id, Test test) {
  int passed = 0;
  for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
    passed += test(Randomise(StartValues(), NoLocks(), seed)[id]) ? 1 : 0;
  }
  return static_cast<double>(passed) / kSeeds;
}

// Every setting of the table lands in its range, and its group's weights
// show: the bounds are wide of the chances the weights give, and the seeds
// are fixed, so the check is exact from run to run.
TEST(Randomise, EverySettingLandsInItsRangeWithItsGroupsWeights) {
  for (SettingId id = 0; id < kSettingCount; ++id) {
    const SettingInfo& info = kSettings[id];
    SCOPED_TRACE(std::string(info.name));
    EXPECT_EQ(ShareOf(id, [&](int v) { return info.Holds(v); }), 1.0);
    const int span = info.maximum - info.minimum;
    switch (info.group) {
      case SettingGroup::RowSwitch: {  // one in four
        const double on = ShareOf(id, IsOn);
        EXPECT_GT(on, 0.20);
        EXPECT_LT(on, 0.30);
        EXPECT_EQ(ShareOf(id, [](int v) { return v == 0 || v == 1; }), 1.0);
        break;
      }
      case SettingGroup::OscSwitch: {  // one in two, more with the rule of one on
        const double on = ShareOf(id, IsOn);
        EXPECT_GT(on, 0.50);
        EXPECT_LT(on, 0.65);
        break;
      }
      case SettingGroup::Multiply:
      case SettingGroup::Divide: {  // 1 / v: 1 about 30 %, 1..4 about 62 %
        const double one = ShareOf(id, [&](int v) { return v == info.minimum; });
        EXPECT_GT(one, 0.25);
        EXPECT_LT(one, 0.35);
        const double small = ShareOf(id, [&](int v) { return v < info.minimum + 4; });
        EXPECT_GT(small, 0.55);
        EXPECT_LT(small, 0.70);
        EXPECT_GT(ShareOf(id, [&](int v) { return v == info.maximum; }), 0.0);
        break;
      }
      case SettingGroup::Envelope: {  // uniform: each half about as often
        const double low = ShareOf(id, [&](int v) { return v < info.minimum + span / 2; });
        EXPECT_GT(low, 0.45);
        EXPECT_LT(low, 0.55);
        break;
      }
      case SettingGroup::Tone:
        break;                      // locked by default; its own test below
      case SettingGroup::Detune: {  // none half the time, mostly small
        const double none = ShareOf(id, [](int v) { return v == 0; });
        EXPECT_GT(none, 0.45);
        EXPECT_LT(none, 0.60);
        const double small = ShareOf(id, [&](int v) { return v * 10 > -span && v * 10 < span; });
        EXPECT_GT(small, 0.75);
        EXPECT_GT(ShareOf(id, [](int v) { return v < 0; }), 0.15);
        EXPECT_GT(ShareOf(id, [](int v) { return v > 0; }), 0.15);
        break;
      }
      case SettingGroup::NoteLength: {  // never in the shortest quarter
        EXPECT_EQ(ShareOf(id, [&](int v) { return v >= info.minimum + span / 4; }), 1.0);
        const double upper = ShareOf(id, [&](int v) { return v >= info.maximum - span / 4; });
        EXPECT_GT(upper, 0.28);
        EXPECT_LT(upper, 0.38);
        break;
      }
    }
  }
}

TEST(Randomise, ToneSpreadsOverOctavesWhenUnlocked) {
  const SettingInfo& tone = kSettings[kToneSetting];
  int below110 = 0;
  int above500 = 0;
  for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
    const int v = Randomise(StartValues(), NoLocks(), seed)[kToneSetting];
    EXPECT_TRUE(tone.Holds(v));
    EXPECT_GE(v, 55);
    below110 += v < 110 ? 1 : 0;
    above500 += v >= 500 ? 1 : 0;
  }
  // 55..110 and 500..1000 are an octave each of about 4.2: a quarter each.
  EXPECT_GT(below110, kSeeds / 5);
  EXPECT_LT(below110, kSeeds * 3 / 10);
  EXPECT_GT(above500, kSeeds / 5);
  EXPECT_LT(above500, kSeeds * 3 / 10);
}

TEST(Randomise, AlwaysLeavesAnOscillatorOnAndKeepsTheToneByDefault) {
  for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
    const SettingValues values = Randomise(StartValues(), DefaultLocks(), seed);
    EXPECT_TRUE(IsOn(values[OscSwitchSetting(0)]) || IsOn(values[OscSwitchSetting(1)]) ||
                IsOn(values[OscSwitchSetting(2)]));
    EXPECT_EQ(values[kToneSetting], StartValue(kToneSetting));
  }
}

TEST(Randomise, TheSameSeedGivesTheSameSoundAndAnotherSeedAnother) {
  EXPECT_EQ(Randomise(StartValues(), NoLocks(), 42), Randomise(StartValues(), NoLocks(), 42));
  EXPECT_NE(Randomise(StartValues(), NoLocks(), 42), Randomise(StartValues(), NoLocks(), 43));
}

// The generator and the mapping are the program's own, so these values hold
// on every standard library: a change here changes every saved seed's sound.
TEST(Randomise, ASeedsSoundIsFixed) {
  const SettingValues values = Randomise(StartValues(), NoLocks(), 1);
  std::string text;
  for (int v : values) text += std::to_string(v) + ",";
  EXPECT_EQ(text, kSeedOneSound);
}

struct LockCase {
  std::string_view name;
  int settings;  // how many it locks
};
constexpr LockCase kLockCases[] = {
    {"osc2.row3.multiply", 1},
    {"osc2.row3", 3},
    {"osc2", 18},
    {"multiply", 15},
    {"row-switches", 15},
    {"tone", 1},
    {"osc-switches", 3},
    {"length", 1},
    {"osc3.detune", 1},
    {"osc1.on", 1},
    {"envelope", 3},
    {"detune", 2},
    {"divide", 15},
    {"osc1.row5", 3},
};

// Whatever a lock names stays as it was, and every other setting is free.
TEST(Locks, EveryKindOfLockKeepsItsSettingsAndOnlyThose) {
  SettingValues from = StartValues();
  for (SettingId id = 0; id < kSettingCount; ++id) from[id] = kSettings[id].maximum;
  for (const LockCase& lock : kLockCases) {
    SCOPED_TRACE(std::string(lock.name));
    const LockSet locks = Locks(lock.name);
    EXPECT_EQ(static_cast<int>(locks.count()), lock.settings);
    std::bitset<kSettingCount> changed;
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
      const SettingValues random = Randomise(from, locks, seed);
      const SettingValues mutated = Mutate(from, locks, seed, 100);
      for (SettingId id = 0; id < kSettingCount; ++id) {
        if (locks[id]) {
          EXPECT_EQ(random[id], from[id]) << kSettings[id].name;
          EXPECT_EQ(mutated[id], from[id]) << kSettings[id].name;
        }
        if (random[id] != from[id]) changed.set(id);
      }
    }
    EXPECT_EQ(changed, ~locks);
  }
}

TEST(Locks, ALockLeavesWhatTheOtherSettingsGet) {
  const LockSet locks = Locks("osc2.row3,envelope");
  const SettingValues free = Randomise(StartValues(), NoLocks(), 7);
  const SettingValues locked = Randomise(StartValues(), locks, 7);
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (!locks[id] && kSettings[id].group != SettingGroup::OscSwitch) {
      EXPECT_EQ(locked[id], free[id]) << kSettings[id].name;
    }
  }
}

TEST(Locks, UnknownNamesAreRefusedByName) {
  for (std::string_view text : {"osc4", "osc2.row6", "osc2.row3.mult", "pitch", "osc1,", ",tone",
                                "osc2.", ".multiply", "Tone"}) {
    const auto parsed = ParseLocks(text);
    ASSERT_TRUE(std::holds_alternative<LockNameError>(parsed)) << text;
    EXPECT_NE(std::get<LockNameError>(parsed).message.find("unknown setting"), std::string::npos);
  }
}

TEST(Locks, TheTextOfALockSetReadsBackToIt) {
  const struct {
    std::string_view given;
    std::string_view text;
  } cases[] = {
      {"none", "none"},
      {"", "none"},
      {"osc2", "osc2"},
      {"osc2.row3.multiply,osc2.row3.divide,osc2.row3.on", "osc2.row3"},
      {"tone,osc3.row1.divide", "osc3.row1.divide,tone"},
      {"multiply",
       "osc1.row1.multiply,osc1.row2.multiply,osc1.row3.multiply,osc1.row4.multiply,"
       "osc1.row5.multiply,osc2.row1.multiply,osc2.row2.multiply,osc2.row3.multiply,"
       "osc2.row4.multiply,osc2.row5.multiply,osc3.row1.multiply,osc3.row2.multiply,"
       "osc3.row3.multiply,osc3.row4.multiply,osc3.row5.multiply"},
  };
  for (const auto& c : cases) {
    const LockSet locks = Locks(c.given);
    EXPECT_EQ(LocksText(locks), c.text);
    EXPECT_EQ(Locks(LocksText(locks)), locks);
  }
  for (std::uint64_t bits = 0; bits < 64; ++bits) {
    LockSet locks;
    for (SettingId id = 0; id < kSettingCount; ++id)
      locks[id] = ((bits * 2654435761u) >> (id % 29)) & 1;
    EXPECT_EQ(Locks(LocksText(locks)), locks);
  }
}

TEST(Mutate, AmountZeroChangesNothing) {
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    const SettingValues from = Randomise(StartValues(), NoLocks(), seed);
    EXPECT_EQ(Mutate(from, NoLocks(), seed, 0), from);
  }
}

// A mutation stays near the sound: a slider within amount percent of a
// quarter of its range, a switch flipped about amount percent of one time in
// ten; and it reaches that far.
TEST(Mutate, MovesEachSettingALittleByTheAmount) {
  for (int amount : {10, 50, 100}) {
    SCOPED_TRACE(amount);
    for (SettingId id = 0; id < kSettingCount; ++id) {
      const SettingInfo& info = kSettings[id];
      SCOPED_TRACE(std::string(info.name));
      const int reach = (info.maximum - info.minimum) * amount / 400 + 1;
      int flips = 0;
      int widest = 0;
      for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
        const SettingValues from = Randomise(StartValues(), NoLocks(), seed);
        const int moved = Mutate(from, NoLocks(), seed + 1, amount)[id] - from[id];
        EXPECT_TRUE(info.Holds(from[id] + moved));
        if (info.kind == ControlKind::CheckBox) {
          flips += moved != 0 ? 1 : 0;
        } else {
          EXPECT_LE(std::abs(moved), reach);
          widest = std::max(widest, std::abs(moved));
        }
      }
      if (info.kind == ControlKind::CheckBox) {
        const double share = static_cast<double>(flips) / kSeeds;
        EXPECT_LT(share, amount / 1000.0 * 1.5 + 0.01);
        EXPECT_GT(share, amount / 1000.0 * 0.5 - 0.01);
      } else {
        EXPECT_GE(widest, reach * 9 / 10 - 1);
      }
    }
  }
}

TEST(Mutate, NeverSilencesTheLastOscillator) {
  SettingValues from = StartValues();
  for (std::uint64_t seed = 0; seed < kSeeds; ++seed) {
    const SettingValues mutated = Mutate(from, NoLocks(), seed, 100);
    EXPECT_TRUE(IsOn(mutated[OscSwitchSetting(0)]) || IsOn(mutated[OscSwitchSetting(1)]) ||
                IsOn(mutated[OscSwitchSetting(2)]));
  }
}

}  // namespace
}  // namespace vorix

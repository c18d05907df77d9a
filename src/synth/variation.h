#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "settings.h"

namespace vorix {

// New sounds from old: Randomise draws every setting afresh, Mutate nudges
// each one. Both are pure functions of the values, the locks and a seed, with
// a generator and mappings to ranges fixed to the bit, so that a seed gives
// the same sound on every machine and standard library.

// The settings that a variation leaves as they are, by SettingId.
using LockSet = std::bitset<kSettingCount>;

// What a sound designer expects before locking anything: the tone, so that
// a new sound keeps its pitch.
LockSet DefaultLocks();

// Every unlocked setting set to a value in its range, drawn with the weights
// of its group (RandomiseWeights in variation.cpp; the README lists them).
// At least one oscillator ends up switched on when a switch is unlocked.
SettingValues Randomise(const SettingValues& values, const LockSet& locks, std::uint64_t seed);

// The percentages Mutate takes.
inline constexpr int kMinMutateAmount = 0;
inline constexpr int kMaxMutateAmount = 100;

// Every unlocked setting moved a little: a slider by up to amount percent of
// a quarter of its range, a switch flipped with a chance of amount percent
// of one in ten. Amount 0 changes nothing. A mutation never switches off the
// last oscillator that was on.
SettingValues Mutate(const SettingValues& values, const LockSet& locks, std::uint64_t seed,
                     int amount);

// The name a lock can give a whole group of settings ("multiply").
std::string_view GroupLockName(SettingGroup group);

// The settings a lock name stands for: a setting's plain name
// ("osc2.row3.multiply"), a row ("osc2.row3"), an oscillator ("osc2": the
// settings whose names start with it) or a group (GroupLockName).
struct LockNameError {
  std::string message;
};
std::variant<LockSet, LockNameError> ParseLockName(std::string_view name);

// A list of lock names separated by commas, all of them locked; "none" or
// nothing locks nothing.
std::variant<LockSet, LockNameError> ParseLocks(std::string_view text);

// A lock set as a list ParseLocks reads back to the same set, for saving with
// the program's settings: whole oscillators and rows by their names, other
// settings by theirs, in the order of the table; "none" for no lock.
std::string LocksText(const LockSet& locks);

}  // namespace vorix

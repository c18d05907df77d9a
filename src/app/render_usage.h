#pragma once

#include <string>
#include <string_view>

#include "synth/settings.h"

namespace vorix {

// The --help text, with the ranges and start values of the settings table.
std::string RenderUsage();

// The --version line, "vorix-render" and the project's version, as vorix's.
std::string RenderVersionText();

// The one line that says what a flag takes, for a value it cannot take; the
// flag is named as the user gave it, e.g. "--tone".
std::string WholeNumberUsage(std::string_view flag, SettingId id);
std::string KeyUsage(std::string_view flag);
std::string EnvelopeUsage(std::string_view flag);
std::string OscUsage(std::string_view flag);
std::string RowUsage(std::string_view flag);
std::string OutUsage(std::string_view flag);
std::string MixUsage(std::string_view flag);
std::string PresetUsage(std::string_view flag);
std::string SeedUsage(std::string_view flag);
std::string AmountUsage(std::string_view flag, int minimum, int maximum);
std::string LockUsage(std::string_view flag);
std::string NameUsage(std::string_view flag);

// How many sounds --count makes at most, and the name of each without --name.
inline constexpr int kMinBatchCount = 1;
inline constexpr int kMaxBatchCount = 100000;
inline constexpr std::string_view kDefaultNamePattern = "{preset}-{seed}";
// What {preset} stands for without --preset.
inline constexpr std::string_view kNoPresetName = "vorix";

// How far --mutate goes without --amount, in percent.
inline constexpr int kDefaultMutateAmount = 20;
std::string FormatUsage(std::string_view flag);
std::string RateUsage(std::string_view flag);

// What --help says of the flags that set no setting; lines separated by '\n'.
std::string KeyHelp();
std::string PresetHelp();
std::string OutHelp();
std::string MixHelp();
std::string RandomiseHelp();
std::string MutateHelp();
std::string AmountHelp();
std::string LockHelp();
std::string UnlockHelp();
std::string CountHelp();
std::string NameHelp();
std::string FormatHelp();
std::string RateHelp();

}  // namespace vorix

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "audio/sound_export.h"
#include "synth/settings.h"
#include "synth/variation.h"

namespace vorix {

// One note to make without a window, and where to put it: every setting as
// the windows would hold it before the note is made, with a check box at 1
// for on and 0 for off, plus what is not a setting.
// Many variations of one sound in one run: the seeds firstSeed,
// firstSeed + 1, ..., each sound's mix written as a file named by the
// pattern in the request's folder.
struct BatchRequest {
  int count = 1;
  std::uint64_t firstSeed = 0;
  bool mutate = false;  // else randomise
  int amount = 0;       // of a mutation
  LockSet locks;
  std::string pattern;     // {n}, {seed}, {key}, {preset}; ".wav" added when missing
  std::string presetName;  // what {preset} stands for
};

struct RenderRequest {
  SettingValues settings = StartValues();  // every setting, by SettingId
  std::optional<int> keyCode;              // a letter key pressed instead of moving the tone slider
  std::filesystem::path outDir;            // empty: the current folder
  std::optional<std::filesystem::path> mixFile;  // not inside outDir unless it says so
  // With a batch, the settings are the sound the variations start from.
  std::optional<BatchRequest> batch;
  ExportForm form;  // the files' format and rate
};

}  // namespace vorix

#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "synth/settings.h"

namespace vorix {

// A modulator row to switch on; oscillators and rows count from 0 here, as in
// the settings table.
struct RowRequest {
  int osc;
  int row;
  int multiply;
  int divide;
  friend bool operator==(const RowRequest&, const RowRequest&) = default;
};

// One note to make without a window, and where to put it. Every setting
// starts at the value the program starts with.
struct RenderRequest {
  int tone = StartValue(kToneSetting);
  std::optional<int> keyCode;  // a letter key pressed instead of moving the tone slider
  int detune2 = StartValue(kDetune2Setting);
  int detune3 = StartValue(kDetune3Setting);
  std::array<int, kOscillatorCount> envelope = {StartValue(EnvelopeSetting(0)),
                                                StartValue(EnvelopeSetting(1)),
                                                StartValue(EnvelopeSetting(2))};
  int length = StartValue(kLengthSetting);
  std::array<bool, kOscillatorCount> oscOn = {IsOn(StartValue(OscSwitchSetting(0))),
                                              IsOn(StartValue(OscSwitchSetting(1))),
                                              IsOn(StartValue(OscSwitchSetting(2)))};
  std::vector<RowRequest> rows;                  // at most one per row
  std::filesystem::path outDir;                  // empty: the current folder
  std::optional<std::filesystem::path> mixFile;  // not inside outDir unless it says so
};

}  // namespace vorix

#pragma once

#include <QWidget>
#include <array>

#include "synth/settings.h"
#include "ui/controls.h"
#include "ui/setting_widgets.h"
#include "ui/twips.h"

namespace vorix {

// Where an oscillator's five modulator rows stand on their window, in twips.
struct ModRowPlaces {
  int multiplyLeft;  // sliderFm
  int switchLeft;    // ChkFm
  int divideLeft;    // sliderharmon
  int firstTop;      // of row 0; the rows are 360 apart
  int sliderWidth;
};

// The five rows of one oscillator: ChkFm(r), sliderFm(r), sliderharmon(r).
struct ModRowControls {
  std::array<StateCheckBox*, kRowsPerOscillator> ChkFm{};
  std::array<TrackBar*, kRowsPerOscillator> sliderFm{};
  std::array<TrackBar*, kRowsPerOscillator> sliderharmon{};
};

// Creates the rows of an oscillator among the window's setting controls,
// with their created-with values.
ModRowControls CreateModRows(QWidget* parent, int osc, const ModRowPlaces& places,
                             const Twips& twips, SettingWidgets& widgets);

}  // namespace vorix

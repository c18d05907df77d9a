/*
 * Builds one oscillator's modulator rows from a single set of places, for whichever window passes
 * itself as parent. Each row takes three settings, and its widgets are both registered with the
 * given SettingWidgets and returned by row index.
 */
#include "ui/mod_rows.h"

namespace vorix {

namespace {

constexpr int kRowSpacing = 360;
constexpr int kControlHeight = 255;
constexpr int kSwitchWidth = 375;

}  // namespace

ModRowControls CreateModRows(QWidget* parent, int osc, const ModRowPlaces& places,
                             const Twips& twips, SettingWidgets& widgets) {
  ModRowControls rows;
  for (int r = 0; r < kRowsPerOscillator; ++r) {
    // With a first top of 2400, row 4 stands at 2400 + 4 * 360 = 3840.
    const int top = places.firstTop + kRowSpacing * r;
    const auto rect = [&](int left, int width) {
      return twips.Rect(left, top, width, kControlHeight);
    };
    // The casts are unchecked: they rely on Create making a TrackBar for multiply and divide
    // settings and a StateCheckBox for row switches.
    rows.sliderFm[r] = static_cast<TrackBar*>(widgets.Create(
        parent, MultiplySetting(osc, r), rect(places.multiplyLeft, places.sliderWidth)));
    rows.ChkFm[r] = static_cast<StateCheckBox*>(
        widgets.Create(parent, RowSwitchSetting(osc, r), rect(places.switchLeft, kSwitchWidth),
                       QString::number(r + 1)));
    rows.sliderharmon[r] = static_cast<TrackBar*>(
        widgets.Create(parent, DivideSetting(osc, r), rect(places.divideLeft, places.sliderWidth)));
  }
  return rows;
}

}  // namespace vorix

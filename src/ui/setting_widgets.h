#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "synth/settings.h"
#include "ui/controls.h"
#include "ui/slider_value_tips.h"

namespace vorix {

// The controls of the settings that stand on one window, by setting number:
// built as the settings table describes them, read and set by value, and
// reporting every change of value, whether the user or the program made it.
// A slider shows its value beside it while the user moves it.
class SettingWidgets {
 public:
  // Creates a setting's track bar or check box on the window, with its
  // created-with value; a check box shows the caption.
  QWidget* Create(QWidget* parent, SettingId id, const QRect& place, const QString& caption = {});

  // Null for a setting on another window.
  QWidget* Widget(SettingId id) const { return widgets_[id]; }
  TrackBar* Slider(SettingId id) const;
  StateCheckBox* CheckBox(SettingId id) const;

  int Value(SettingId id) const;
  // Changes the control's value; the change is reported when it differs.
  void SetValue(SettingId id, int value);

  // Calls changed with the setting of every control here whose value changes
  // from now on, for as long as context lives.
  void ReportChanges(QObject* context, const std::function<void(SettingId)>& changed) const;

  // Calls released with the setting of a slider here whose thumb the mouse
  // lets go, for as long as context lives.
  void ReportReleases(QObject* context, const std::function<void(SettingId)>& released) const;

  // What shows a slider's value while it moves; null before a slider exists.
  const SliderValueTips* ValueTips() const { return tips_.get(); }

 private:
  std::array<QWidget*, kSettingCount> widgets_{};
  // The sliders' value read-outs, made with the first slider.
  std::unique_ptr<SliderValueTips> tips_;
};

// The name a setting's control goes by on its window: "sliderFm(2)".
QString ControlObjectName(SettingId id);

// What a screen reader calls a setting's control, counting oscillators and
// rows from 1 as the user does: "Oscillator 2, row 3, Multiply", "Tone of
// oscillator 1"; and what it says about it.
QString AccessibleSettingName(SettingId id);
QString AccessibleSettingDescription(SettingId id);

}  // namespace vorix

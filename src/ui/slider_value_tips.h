#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "synth/settings.h"

class QLabel;
class QSlider;
class QTimer;

namespace vorix {

// What a slider's value reads as in its setting's units: "440 Hz",
// "22050 samples (500 ms)", a plain number for the factors and envelopes.
QString SettingValueText(SettingId id, int value);

// A small read-out of a slider's setting and value beside the slider, while
// the mouse holds its thumb and for a moment after the keyboard or the wheel
// moved it. It sits outside the slider, takes no focus and no clicks, and
// serves every slider of one window, as only one moves at a time.
class SliderValueTips final : public QObject {
  Q_OBJECT

 public:
  SliderValueTips();
  ~SliderValueTips() override;

  void Watch(QSlider& slider, SettingId id);

  // The read-out, for tests: shown or not, and where.
  const QLabel& Tip() const { return *tip_; }
  // The timer that takes a read-out of a keyboard move away again.
  QTimer& HideTimer() const { return *hideTimer_; }

 private:
  void Show(const QSlider& slider, SettingId id);

  std::unique_ptr<QLabel> tip_;
  QTimer* hideTimer_;
  // The slider the keyboard or wheel moved last, while the timer runs.
  const QSlider* keyed_ = nullptr;
};

}  // namespace vorix

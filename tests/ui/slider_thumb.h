#pragma once

// Where a slider's thumb stands, in the slider's own pixels, as the style
// draws it: where a mouse takes hold of it to drag it.

#include <QPoint>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace vorix::testing {

inline QPoint SliderThumb(const QSlider& slider) {
  // initStyleOption is protected: reached through a class of its own.
  struct Options : QSlider {
    using QSlider::initStyleOption;
  };
  QStyleOptionSlider options;
  void (QSlider::*init)(QStyleOptionSlider*) const = &Options::initStyleOption;
  (slider.*init)(&options);
  return slider.style()
      ->subControlRect(QStyle::CC_Slider, &options, QStyle::SC_SliderHandle, &slider)
      .center();
}

}  // namespace vorix::testing

#include "ui/slider_value_tips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <algorithm>

#include "synth/sample_rate.h"
#include "synth/setting_text.h"
#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/window_look.h"

namespace vorix {
namespace {

// Long enough to read the value after a key press, short enough not to
// linger over the window.
constexpr int kKeyboardTipMilliseconds = 1500;
// The gap between the slider and its read-out, in pixels.
constexpr int kGap = 4;

// QSlider's own options, which it keeps protected.
class SliderOptions : public QSlider {
 public:
  using QSlider::initStyleOption;
};

QRect GlobalRect(const QWidget& widget) {
  return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

QPoint ThumbCentre(const QSlider& slider) {
  QStyleOptionSlider options;
  void (QSlider::*init)(QStyleOptionSlider*) const = &SliderOptions::initStyleOption;
  (slider.*init)(&options);
  const QRect thumb =
      slider.style()->subControlRect(QStyle::CC_Slider, &options, QStyle::SC_SliderHandle, &slider);
  return slider.mapToGlobal(thumb.center());
}

// Beside a vertical slider (right, else left), above a horizontal one
// (else below), level with the thumb; inside the screen where it fits, but
// never over the slider.
QRect TipPlace(const QSlider& slider, QSize size) {
  const QRect around = GlobalRect(slider);
  const QPoint thumb = ThumbCentre(slider);
  const QScreen* screen = slider.screen();
  const QRect room = screen ? screen->availableGeometry() : QRect();
  if (slider.orientation() == Qt::Vertical) {
    QRect place(QPoint(around.right() + 1 + kGap, thumb.y() - size.height() / 2), size);
    if (room.isValid() && place.right() > room.right()) {
      place.moveRight(around.left() - 1 - kGap);
    }
    if (room.isValid()) {
      place.moveTop(std::clamp(place.top(), room.top(),
                               std::max(room.top(), room.bottom() - size.height() + 1)));
    }
    return place;
  }
  QRect place(QPoint(thumb.x() - size.width() / 2, around.top() - kGap - size.height()), size);
  if (room.isValid() && place.top() < room.top()) place.moveTop(around.bottom() + 1 + kGap);
  if (room.isValid()) {
    place.moveLeft(std::clamp(place.left(), room.left(),
                              std::max(room.left(), room.right() - size.width() + 1)));
  }
  return place;
}

}  // namespace

QString SettingValueText(SettingId id, int value) {
  switch (PortTextOf(id).unit) {
    case SettingUnit::Hertz:
      return QStringLiteral("%1 Hz").arg(value);
    case SettingUnit::Samples: {
      const double ms = 1000.0 * value / SampleRate;
      return QStringLiteral("%1 samples (%2 ms)").arg(value).arg(ms, 0, 'f', ms < 100 ? 1 : 0);
    }
    case SettingUnit::None:
      break;
  }
  return QString::number(value);
}

SliderValueTips::SliderValueTips()
    : tip_(std::make_unique<QLabel>()), hideTimer_(new QTimer(this)) {
  // A tool tip's window: no frame, never activated, never given the focus,
  // and clicks go through it.
  tip_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  tip_->setAttribute(Qt::WA_ShowWithoutActivating);
  tip_->setAttribute(Qt::WA_TransparentForMouseEvents);
  tip_->setFocusPolicy(Qt::NoFocus);
  tip_->setObjectName(QStringLiteral("sliderValueTip"));
  tip_->setFont(SansSerifFont());
  tip_->setPalette(FixedPalette(colours::kLightGrey));
  tip_->setAutoFillBackground(true);
  tip_->setFrameShape(QFrame::Box);
  tip_->setMargin(2);
  tip_->setTextFormat(Qt::PlainText);
  hideTimer_->setSingleShot(true);
  hideTimer_->setInterval(kKeyboardTipMilliseconds);
  connect(hideTimer_, &QTimer::timeout, tip_.get(), &QWidget::hide);
}

SliderValueTips::~SliderValueTips() = default;

void SliderValueTips::Watch(QSlider& slider, SettingId id) {
  QSlider* watched = &slider;
  connect(watched, &QSlider::sliderPressed, this, [this, watched, id] {
    hideTimer_->stop();
    Show(*watched, id);
  });
  connect(watched, &QSlider::valueChanged, this, [this, watched, id] {
    // A value set by a command (undo, a preset) shows nothing; one the user
    // moves by mouse, key or wheel does.
    if (watched->isSliderDown() || (watched == keyed_ && hideTimer_->isActive())) {
      Show(*watched, id);
    }
  });
  connect(watched, &QSlider::sliderReleased, this, [this] {
    hideTimer_->stop();
    tip_->hide();
  });
  // A key, the wheel or a click beside the thumb: the action comes just
  // before the value moves.
  connect(watched, &QAbstractSlider::actionTriggered, this, [this, watched](int action) {
    // A drag's moves show through the value; the wheel's come as moves too,
    // with the thumb not held.
    if (watched->isSliderDown() || action == QAbstractSlider::SliderNoAction) return;
    keyed_ = watched;
    hideTimer_->start();
  });
  connect(watched, &QObject::destroyed, this, [this, watched] {
    if (keyed_ == watched) keyed_ = nullptr;
    tip_->hide();
  });
}

void SliderValueTips::Show(const QSlider& slider, SettingId id) {
  if (!slider.isVisible()) return;
  tip_->setText(QString::fromStdString(SettingText(PortTextOf(id).name, id)) +
                QStringLiteral(": ") + SettingValueText(id, slider.value()));
  tip_->adjustSize();
  tip_->setGeometry(TipPlace(slider, tip_->sizeHint()));
  if (!tip_->isVisible()) tip_->show();
}

}  // namespace vorix

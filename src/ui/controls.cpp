#include "ui/controls.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionSlider>

namespace vorix {

namespace {

constexpr int kSmallChange = 1;
constexpr int kLargeChange = 5;
constexpr int kTickLength = 3;

// The check boxes are 25 pixels wide at 96 dpi; a narrower gap between box
// and caption keeps captions such as "5" whole.
class CompactCheckBoxStyle final : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_CheckBoxLabelSpacing) return 2;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

TrackBar::TrackBar(Qt::Orientation orientation, int minimum, int maximum, int tickSpacing,
                   int value, QWidget* parent)
    : QSlider(orientation, parent), tickSpacing_(tickSpacing) {
  setRange(minimum, maximum);
  setSingleStep(kSmallChange);
  setPageStep(kLargeChange);
  // The marks are drawn here, below or right of the channel.
  setTickPosition(QSlider::NoTicks);
  if (orientation == Qt::Vertical) {
    // Minimum at the top, and the Up key moves the thumb up, towards it.
    setInvertedAppearance(true);
    setInvertedControls(true);
  }
  setValue(value);
}

QList<int> TrackBar::TickValues() const {
  QList<int> values{minimum()};
  if (tickSpacing_ > 0) {
    for (qint64 v = qint64(minimum()) + tickSpacing_; v < maximum(); v += tickSpacing_) {
      values.append(static_cast<int>(v));
    }
  }
  if (maximum() != minimum()) values.append(maximum());
  return values;
}

void TrackBar::paintEvent(QPaintEvent* event) {
  QSlider::paintEvent(event);

  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove =
      style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect handle =
      style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  const bool horizontal = orientation() == Qt::Horizontal;
  const int handleLength = horizontal ? handle.width() : handle.height();
  const int span = (horizontal ? groove.width() : groove.height()) - handleLength;
  const int start = (horizontal ? groove.left() : groove.top()) + handleLength / 2;

  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  for (int value : TickValues()) {
    const int offset = start + QStyle::sliderPositionFromValue(minimum(), maximum(), value, span,
                                                               option.upsideDown);
    if (horizontal) {
      const int y = height() - 1;
      painter.drawLine(offset, y - kTickLength + 1, offset, y);
    } else {
      const int x = width() - 1;
      painter.drawLine(x - kTickLength + 1, offset, x, offset);
    }
  }
}

StateCheckBox::StateCheckBox(const QString& caption, int value, QWidget* parent)
    : QCheckBox(caption, parent) {
  auto* compact = new CompactCheckBoxStyle;
  compact->setParent(this);
  setStyle(compact);
  setTristate(true);
  SetValue(value);
  connect(this, &QCheckBox::stateChanged, this, [this] { emit valueChanged(Value()); });
}

int StateCheckBox::Value() const {
  switch (checkState()) {
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return 2;
    case Qt::Unchecked:
      break;
  }
  return 0;
}

void StateCheckBox::SetValue(int value) {
  setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void StateCheckBox::nextCheckState() {
  setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

GraphicalButton::GraphicalButton(const QColor& colour, QWidget* parent) : QPushButton(parent) {
  QPalette colours = palette();
  colours.setColor(QPalette::Button, colour);
  colours.setColor(QPalette::ButtonText, Qt::white);
  setPalette(colours);
  setCursor(Qt::CrossCursor);
  setAutoDefault(false);
}

void SetColours(QWidget& widget, const QColor& background, const QColor& text) {
  QPalette colours = widget.palette();
  colours.setColor(QPalette::Window, background);
  colours.setColor(QPalette::WindowText, text);
  widget.setPalette(colours);
  widget.setAutoFillBackground(true);
}

}  // namespace vorix

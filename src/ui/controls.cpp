/*
 * Draws and drives the windows' slider, check box and push button in a classic bevelled look.
 * Value, focus and pressed state stay in the Qt base classes, and the paint handlers read them
 * afresh each time. The track bar adds its marks to Qt's own painting, while the check box and
 * button paint themselves whole from one-pixel edges. The focus mark goes on last in all three,
 * over whatever lies at the rim.
 */
#include "ui/controls.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <array>

#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/window_look.h"

namespace vorix {

namespace {

constexpr int kSmallChange = 1;
constexpr int kLargeChange = 5;
constexpr int kTickLength = 3;

// The check box's box, as wide as the classic one at 96 dpi, and the gap
// between box and caption. The boxes are 25 pixels wide at 96 dpi: inside the
// focus mark, the caption keeps 7 pixels, enough for "5" at any scale.
constexpr int kBoxSide = 13;
constexpr int kCaptionGap = 1;

// A colour's lightness as the eye sees it, 0 (black) to 1 (white).
qreal Luminance(const QColor& colour) {
  // The weights add up to 1, so white gives 1. Pure red gives 0.299 and pure green 0.587, on
  // either side of the limit in FocusMarkColour.
  return (0.299 * colour.redF()) + (0.587 * colour.greenF()) + (0.114 * colour.blueF());
}

// One-pixel lines along the edges of a rectangle: top and left in one
// colour, bottom and right in the other.
void DrawEdge(QPainter& painter, const QRect& rect, const QColor& topLeft,
              const QColor& bottomRight) {
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
  painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
  // QRect's bottom() and right() are the last row and column inside the rectangle, so the edge
  // stays within it. Drawn second, these two lines own the corners they share with the first two.
  painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
  painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
}

// The classic check mark, as columns of three pixels in the box's 9 x 9
// inside: the top of each of the seven columns from the second on.
constexpr std::array<int, 7> kCheckColumnTops = {3, 4, 5, 4, 3, 2, 1};

void DrawCheckMark(QPainter& painter, const QRect& inside, const QColor& colour) {
  for (int i = 0; i < int(kCheckColumnTops.size()); ++i) {
    // Counted from 0, the mark fills columns 1 to 7 and rows 1 to 7 of the nine, which leaves one
    // clear pixel all round.
    painter.fillRect(QRect(inside.left() + 1 + i, inside.top() + kCheckColumnTops[i], 1, 3),
                     colour);
  }
}

// A picture in the grey of disabled text over a white copy one pixel lower
// and to the right: the etched look of a control that cannot be used.
QPixmap Etched(const QPixmap& picture) {
  const qreal ratio = picture.devicePixelRatio();
  const QImage alpha = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const auto tinted = [&alpha, ratio](const QColor& colour) {
    QImage image = alpha;
    QPainter painter(&image);
    // SourceIn keeps the picture's alpha and replaces its colour, so soft rims stay soft in the
    // tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
  };
  QPixmap etched(picture.size());
  etched.setDevicePixelRatio(ratio);
  etched.fill(Qt::transparent);
  QPainter painter(&etched);
  // White goes first, or it would cover parts of the grey picture.
  painter.drawPixmap(QPoint(1, 1), tinted(colours::kWhite));
  painter.drawPixmap(QPoint(0, 0), tinted(colours::kDisabledText));
  return etched;
}

void DrawEtchedText(QPainter& painter, const QRect& rect, int flags, const QString& text) {
  painter.setPen(colours::kWhite);
  painter.drawText(rect.translated(1, 1), flags, text);
  painter.setPen(colours::kDisabledText);
  painter.drawText(rect, flags, text);
}

}  // namespace

QColor FocusMarkColour(const QColor& background) {
  return Luminance(background) > 0.35 ? colours::kBlack : colours::kWhite;
}

void DrawFocusMark(QPainter& painter, const QRect& rect, const QColor& background) {
  const QColor colour = FocusMarkColour(background);
  for (int inset = 0; inset < kFocusMarkWidth; ++inset) {
    const QRect ring = rect.adjusted(inset, inset, -inset, -inset);
    DrawEdge(painter, ring, colour, colour);
  }
}

TrackBar::TrackBar(Qt::Orientation orientation, int minimum, int maximum, int tickSpacing,
                   int value, QWidget* parent)
    : QSlider(orientation, parent), tickSpacing_(tickSpacing) {
  setStyle(&ControlStyle());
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
  // The value goes in after the range, because Qt bounds it to the range in force: against
  // QSlider's initial 0 to 99, a value of 440 would become 99.
  setValue(value);
}

QList<int> TrackBar::TickValues() const {
  QList<int> values{minimum()};
  if (tickSpacing_ > 0) {
    // With a range of 0 to 10, a spacing of 4 gives 0, 4, 8, 10 and a spacing of 5 gives 0, 5, 10:
    // the strict comparison keeps the maximum from being listed twice. The sum is formed in 64
    // bits, as it may pass the int range near a large maximum.
    for (qint64 v = qint64(minimum()) + tickSpacing_; v < maximum(); v += tickSpacing_) {
      values.append(static_cast<int>(v));
    }
  }
  if (maximum() != minimum()) values.append(maximum());
  return values;
}

void TrackBar::focusInEvent(QFocusEvent* event) {
  raise();
  QSlider::focusInEvent(event);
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
  // The marks follow the middle of the handle, which stops half its length short of the groove's
  // ends. With a groove of 200 pixels from 0 and a handle of 11, span is 189 and start 5, so the
  // end marks stand at 5 and 194.
  const int handleLength = horizontal ? handle.width() : handle.height();
  const int span = (horizontal ? groove.width() : groove.height()) - handleLength;
  const int start = (horizontal ? groove.left() : groove.top()) + handleLength / 2;

  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  for (int value : TickValues()) {
    // Passing the option's upsideDown makes the marks run the same way as the thumb; without it
    // they could be mirrored against it.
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
  if (hasFocus()) DrawFocusMark(painter, rect(), palette().color(QPalette::Window));
}

StateCheckBox::StateCheckBox(const QString& caption, int value, QWidget* parent)
    : QCheckBox(caption, parent) {
  setStyle(&ControlStyle());
  setTristate(true);
  SetValue(value);
  // Connected after the first SetValue, so the starting value is not announced.
  connect(this, &QCheckBox::stateChanged, this, [this] { emit valueChanged(Value()); });
}

// Qt numbers partially checked 1 and checked 2, the reverse of the settings' count. A plain cast
// would swap the two, so this and SetValue spell the mapping out.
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

void StateCheckBox::focusInEvent(QFocusEvent* event) {
  raise();
  QCheckBox::focusInEvent(event);
}

void StateCheckBox::nextCheckState() {
  // Qt's own step for a tristate box would pass through the grayed state. Here a value of 2 goes
  // to 1 on a click, then to 0, and clicks never lead back to 2.
  setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

QRect StateCheckBox::BoxRect() const {
  return {kFocusMarkWidth, (height() - kBoxSide) / 2, kBoxSide, kBoxSide};
}

QRect StateCheckBox::CaptionRect() const {
  // The 1 is there because right() is the box's last column. In a control 25 pixels wide the box
  // covers columns 2 to 14, the caption starts at 16, and 25 - 2 - 16 = 7 pixels remain for it.
  const int left = BoxRect().right() + 1 + kCaptionGap;
  return {left, 0, width() - kFocusMarkWidth - left, height()};
}

bool StateCheckBox::hitButton(const QPoint& pos) const {
  return rect().contains(pos);
}

void StateCheckBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  painter.fillRect(rect(), colours.color(QPalette::Window));

  // A sunken box: grey and black above and left, white and face grey below
  // and right.
  const QRect box = BoxRect();
  DrawEdge(painter, box, colours::kShadow, colours::kWhite);
  const QRect inner = box.adjusted(1, 1, -1, -1);
  DrawEdge(painter, inner, colours::kBlack, colours::kLightGrey);
  // Two edges take the box from 13 to 9 pixels a side, the size the check mark's columns are laid
  // out for.
  const QRect inside = inner.adjusted(1, 1, -1, -1);
  const bool grayed = checkState() == Qt::PartiallyChecked;
  const bool plain = isEnabled() && !isDown() && !grayed;
  painter.fillRect(inside, plain ? colours::kWhite : colours::kLightGrey);
  if (checkState() != Qt::Unchecked) {
    DrawCheckMark(painter, inside,
                  grayed || !isEnabled() ? colours::kDisabledText : colours::kWindowText);
  }

  painter.setFont(ForScreen(font(), *this));
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  if (isEnabled()) {
    painter.setPen(colours.color(QPalette::WindowText));
    painter.drawText(CaptionRect(), flags, text());
  } else {
    DrawEtchedText(painter, CaptionRect(), flags, text());
  }
  if (hasFocus()) DrawFocusMark(painter, rect(), colours.color(QPalette::Window));
}

GraphicalButton::GraphicalButton(const QColor& colour, QWidget* parent)
    : QPushButton(parent), colour_(colour) {
  setStyle(&ControlStyle());
  QPalette colours = palette();
  // The face and the focus mark are painted from colour_, so a later change of this palette role
  // does not recolour them. The caption's colour is read from the palette at each paint and can be
  // changed after construction.
  colours.setColor(QPalette::Button, colour);
  colours.setColor(QPalette::ButtonText, Qt::white);
  setPalette(colours);
  setCursor(Qt::CrossCursor);
  // In a QDialog, push buttons are auto-default unless told otherwise, and Enter pressed elsewhere
  // in the dialog could then click this one.
  setAutoDefault(false);
}

QRect GraphicalButton::ContentsRect() const {
  return rect().adjusted(2, 2, -2, -2);
}

void GraphicalButton::focusInEvent(QFocusEvent* event) {
  raise();
  QPushButton::focusInEvent(event);
}

void GraphicalButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && event->modifiers() == Qt::NoModifier) {
    // A held key clicks once: its repeats are accepted without a click, so they do not travel on
    // to the parent. Space takes the way through Qt's handler below.
    if (!event->isAutoRepeat()) click();
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void GraphicalButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colour_);
  const bool sunk = isDown();
  // Raised: white above and left, black and grey below and right; pressed,
  // the other way round, and the contents move a pixel down and right.
  if (sunk) {
    DrawEdge(painter, rect(), colours::kBlack, colours::kWhite);
    DrawEdge(painter, rect().adjusted(1, 1, -1, -1), colours::kShadow, colour_);
  } else {
    DrawEdge(painter, rect(), colours::kWhite, colours::kBlack);
    DrawEdge(painter, rect().adjusted(1, 1, -1, -1), colour_, colours::kShadow);
  }
  const QRect contents = ContentsRect().translated(sunk ? 1 : 0, sunk ? 1 : 0);

  if (!icon().isNull()) {
    QPixmap picture = icon().pixmap(iconSize(), devicePixelRatioF());
    if (!isEnabled()) picture = Etched(picture);
    // Centring is done in logical pixels: at a device pixel ratio of 2, a picture 32 pixels wide
    // counts as 16 and gets a margin of 2 in contents 20 wide.
    const QSize size = picture.deviceIndependentSize().toSize();
    const QPoint corner(contents.left() + (contents.width() - size.width()) / 2,
                        contents.top() + (contents.height() - size.height()) / 2);
    painter.drawPixmap(corner, picture);
  }
  if (!text().isEmpty()) {
    painter.setFont(ForScreen(font(), *this));
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    if (isEnabled()) {
      painter.setPen(palette().color(QPalette::ButtonText));
      painter.drawText(contents, flags, text());
    } else {
      DrawEtchedText(painter, contents, flags, text());
    }
  }
  if (hasFocus()) DrawFocusMark(painter, rect(), colour_);
}

void SetColours(QWidget& widget, const QColor& background, const QColor& text) {
  QPalette colours = widget.palette();
  colours.setColor(QPalette::Window, background);
  colours.setColor(QPalette::WindowText, text);
  widget.setPalette(colours);
  // Without this, Qt does not fill a plain child widget with its Window colour. Track bars and
  // check boxes also read these two palette roles when they paint.
  widget.setAutoFillBackground(true);
}

}  // namespace vorix

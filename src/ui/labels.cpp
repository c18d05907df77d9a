#include "ui/labels.h"

#include <QEvent>
#include <QFontMetricsF>
#include <cmath>

#include "ui/controls.h"
#include "ui/fonts.h"

namespace vorix {

namespace {

// Below this the text would not be read anyway.
constexpr qreal kSmallestPoints = 4;

}  // namespace

bool LineFits(const QString& text, const QFont& font, const QRectF& room, Qt::Alignment alignment,
              const QPaintDevice& device) {
  const QFontMetricsF laidOut(font, &device);
  const qreal width = laidOut.horizontalAdvance(text);
  const qreal height = laidOut.height();
  if (width > room.width() || height > room.height()) return false;

  // Where the line stands, as the label lays it out.
  const qreal roomBottom = room.y() + room.height();
  qreal top = room.y();
  if (alignment & Qt::AlignBottom) top = roomBottom - height;
  if (alignment & Qt::AlignVCenter) top = room.y() + (room.height() - height) / 2;
  const qreal baseline = top + laidOut.ascent();

  // How far down it reaches as drawn: the glyphs are placed where the line
  // is laid out, but drawn at their size in device pixels, and the room ends
  // at a whole device pixel.
  const qreal ratio = device.devicePixelRatioF();
  QFont drawnFont = font;
  drawnFont.setPointSizeF(font.pointSizeF() * ratio);
  const QRectF ink = QFontMetricsF(drawnFont, &device).tightBoundingRect(text);
  return (baseline * ratio) + ink.bottom() <= std::round(roomBottom * ratio);
}

TextLabel::TextLabel(const QFont& font, QWidget* parent) : QLabel(parent), givenFont_(font) {
  setTextFormat(Qt::PlainText);
  setFont(font);
}

void TextLabel::SetText(const QString& text) {
  if (text == this->text()) return;
  setText(text);
  Fit();
}

QRect TextLabel::TextRoom() const {
  // A label with a frame and no indent of its own would indent its text by
  // half an "x"; these labels set none, or 0.
  int indent = this->indent();
  if (indent < 0) {
    indent = frameWidth() > 0 ? QFontMetrics(font()).horizontalAdvance(QLatin1Char('x')) / 2 : 0;
  }
  const Qt::Alignment align = alignment();
  QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  if (align & Qt::AlignLeft) room.setLeft(room.left() + indent);
  if (align & Qt::AlignRight) room.setRight(room.right() - indent);
  if (align & Qt::AlignTop) room.setTop(room.top() + indent);
  if (align & Qt::AlignBottom) room.setBottom(room.bottom() - indent);
  return room;
}

bool TextLabel::Fits(const QFont& font) const {
  const QString shown = text();
  if (shown.isEmpty()) return true;
  const QRectF room = TextRoom();
  const QFontMetricsF metrics(font, this);
  if (!wordWrap()) return LineFits(shown, font, room, alignment(), *this);
  // A paragraph is broken into lines as laid out; as drawn, it has the room's
  // whole device pixels.
  const qreal ratio = devicePixelRatioF();
  QFont drawn = font;
  drawn.setPointSizeF(font.pointSizeF() * ratio);
  const QRectF deviceRoom(0, 0, std::round(room.width() * ratio),
                          std::round(room.height() * ratio));
  const int flags = int(Qt::TextWordWrap | alignment());
  const QRectF needed = metrics.boundingRect(room, flags, shown);
  const QRectF neededDrawn = QFontMetricsF(drawn, this).boundingRect(deviceRoom, flags, shown);
  return needed.width() <= room.width() && needed.height() <= room.height() &&
         neededDrawn.width() <= deviceRoom.width() && neededDrawn.height() <= deviceRoom.height();
}

void TextLabel::Fit() {
  QFont font = ForScreen(givenFont_, *this);
  const qreal step = 72.0 / (logicalDpiY() * devicePixelRatioF());
  while (!Fits(font) && font.pointSizeF() - step >= kSmallestPoints) {
    font.setPointSizeF(font.pointSizeF() - step);
    font = ForScreen(font, *this);
  }
  if (font != this->font()) setFont(font);
}

bool TextLabel::event(QEvent* event) {
  const bool handled = QLabel::event(event);
  // Moved to a screen of another scale.
  if (event->type() == QEvent::ScreenChangeInternal) Fit();
  return handled;
}

void TextLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

TextLabel* MakeLabel(QWidget* parent, const QString& objectName, const QRect& place,
                     const QString& text, const LabelLook& look) {
  auto* label = new TextLabel(look.font, parent);
  label->setObjectName(objectName);
  label->setText(text);
  label->setAlignment(look.alignment);
  label->setWordWrap(look.wrap);
  SetColours(*label, look.background, look.text);
  if (look.border) {
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    // A framed label would otherwise indent its text by half an "x", at the
    // top as well, and lose the last line of a paragraph that just fits.
    label->setIndent(0);
  }
  label->setGeometry(place);
  // A hidden label hears of its size only once shown.
  label->Fit();
  return label;
}

}  // namespace vorix

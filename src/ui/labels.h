#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>

#include "ui/palette.h"

namespace vorix {

struct LabelLook {
  QFont font;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
  QColor background = colours::kOrange;
  QColor text = colours::kWindowText;
  bool border = false;  // a single line
  bool wrap = false;    // at word boundaries, within the label's width
};

// Whether one line of text in the font fits the room, both as it is laid out
// in the device's logical pixels, aligned as given, and as it is drawn: in
// the font at its size in device pixels, from the laid-out baseline, down to
// the room's last whole device pixel. At 125 % a text that just fits the room
// as laid out can lose its lowest row of pixels as drawn.
bool LineFits(const QString& text, const QFont& font, const QRectF& room, Qt::Alignment alignment,
              const QPaintDevice& device);

// A plain-text label whose text always fits it. It is drawn in its font as
// given, unless its text does not fit at that size: then the font is made
// smaller by the least step there is, one device pixel to the em at a time,
// until it fits. The fit is made again when the text, the size or the screen
// changes.
class TextLabel final : public QLabel {
  Q_OBJECT

 public:
  TextLabel(const QFont& font, QWidget* parent);

  // The font the label is specified in; font() is the one it is drawn in.
  const QFont& GivenFont() const { return givenFont_; }
  void SetText(const QString& text);
  // Where the text is drawn, as QLabel lays it out.
  QRect TextRoom() const;
  bool Fits(const QFont& font) const;
  // Chooses the font the text is drawn in.
  void Fit();

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QFont givenFont_;
};

// A label placed in pixels; texts are shown exactly as given, runs of blanks
// included.
TextLabel* MakeLabel(QWidget* parent, const QString& objectName, const QRect& place,
                     const QString& text, const LabelLook& look);

}  // namespace vorix

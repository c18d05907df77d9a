#pragma once

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QSlider>
#include <QString>

class QPainter;

namespace vorix {

// The controls draw the keyboard focus themselves: a 2 pixel outline along
// their edges, in black on light colours and white on dark ones. A control
// with the focus stands above its neighbours, so that none of them covers
// the mark where they overlap.
inline constexpr int kFocusMarkWidth = 2;
QColor FocusMarkColour(const QColor& background);
void DrawFocusMark(QPainter& painter, const QRect& rect, const QColor& background);

// A track bar: arrow keys move it by 1, page keys and clicks in the channel
// by 5; a vertical one has its minimum at the top. Tick marks are spaced
// from the minimum by the tick spacing and always stand at both ends; a
// spacing of 0 marks the ends only.
class TrackBar final : public QSlider {
  Q_OBJECT

 public:
  TrackBar(Qt::Orientation orientation, int minimum, int maximum, int tickSpacing, int value,
           QWidget* parent);

  int TickSpacing() const { return tickSpacing_; }
  // The values at which marks are drawn, in increasing order.
  QList<int> TickValues() const;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int tickSpacing_;
};

// A check box whose value is 0 (unchecked), 1 (checked) or 2 (grayed), as the
// settings count them. Code may set the grayed state; a click turns a
// checked box off and any other box on. It is drawn on its window's colour:
// a sunken white box, then the caption in the window-text colour; a click
// anywhere on it counts.
class StateCheckBox final : public QCheckBox {
  Q_OBJECT

 public:
  StateCheckBox(const QString& caption, int value, QWidget* parent);

  int Value() const;
  // Raises valueChanged when the value really changes.
  void SetValue(int value);

  // Where the box and the caption are drawn.
  QRect BoxRect() const;
  QRect CaptionRect() const;

 signals:
  void valueChanged(int value);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void nextCheckState() override;
  bool hitButton(const QPoint& pos) const override;
  void paintEvent(QPaintEvent* event) override;
};

// A button drawn flat in its own colour with a raised edge, sunk while it is
// pressed, with a cross-hair pointer and either a picture or a caption.
// Disabled, its picture and caption are etched in grey. Enter and Space
// press it while it has the focus.
class GraphicalButton final : public QPushButton {
  Q_OBJECT

 public:
  GraphicalButton(const QColor& colour, QWidget* parent);

  // Where the caption or picture is drawn: inside the raised edge.
  QRect ContentsRect() const;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
};

// Fills a widget with a plain colour and sets its text colour.
void SetColours(QWidget& widget, const QColor& background, const QColor& text);

}  // namespace vorix

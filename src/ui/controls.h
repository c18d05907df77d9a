#pragma once

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QSlider>
#include <QString>

namespace vorix {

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
  void paintEvent(QPaintEvent* event) override;

 private:
  int tickSpacing_;
};

// A check box whose value is 0 (unchecked), 1 (checked) or 2 (grayed), as the
// settings count them. Code may set the grayed state; a click turns a
// checked box off and any other box on.
class StateCheckBox final : public QCheckBox {
  Q_OBJECT

 public:
  StateCheckBox(const QString& caption, int value, QWidget* parent);

  int Value() const;
  // Raises valueChanged when the value really changes.
  void SetValue(int value);

 signals:
  void valueChanged(int value);

 protected:
  void nextCheckState() override;
};

// A button drawn in its own colour, with a cross-hair pointer and either a
// picture or a caption.
class GraphicalButton final : public QPushButton {
  Q_OBJECT

 public:
  GraphicalButton(const QColor& colour, QWidget* parent);
};

// Fills a widget with a plain colour and sets its text colour.
void SetColours(QWidget& widget, const QColor& background, const QColor& text);

}  // namespace vorix

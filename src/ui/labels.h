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
  QColor text = QColor();  // the system's text colour when invalid
  bool border = false;     // a single line
  bool wrap = false;       // at word boundaries, within the label's width
};

// A plain-text label, placed in pixels; texts are shown exactly as given,
// runs of blanks included.
QLabel* MakeLabel(QWidget* parent, const QString& objectName, const QRect& place,
                  const QString& text, const LabelLook& look);

}  // namespace vorix

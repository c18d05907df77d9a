#pragma once

#include <QColor>
#include <QPainter>
#include <span>

#include "ui/twips.h"

namespace vorix {

// A one-pixel decoration line, from (x1, y1) to (x2, y2) in twips.
struct TwipsLine {
  int x1, y1, x2, y2;
};

inline void DrawFrameLines(QPainter& painter, std::span<const TwipsLine> lines, const Twips& twips,
                           const QColor& colour) {
  painter.setPen(QPen(colour, 0));
  for (const TwipsLine& line : lines) {
    painter.drawLine(twips.Point(line.x1, line.y1), twips.Point(line.x2, line.y2));
  }
}

}  // namespace vorix

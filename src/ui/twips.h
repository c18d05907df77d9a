#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <cmath>

namespace vorix {

// Window places and sizes are laid out in twips, 1440 to the inch, and
// converted to pixels at the screen's logical resolution (15 twips to the
// pixel at 96 dpi).
class Twips {
 public:
  explicit Twips(qreal dotsPerInch) : dotsPerInch_(dotsPerInch) {}

  // The primary screen's logical resolution, or 96 dpi without a screen.
  static Twips ForPrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return Twips(screen != nullptr ? screen->logicalDotsPerInch() : 96.0);
  }

  int ToPixels(double twips) const {
    return static_cast<int>(std::lround(twips * dotsPerInch_ / 1440.0));
  }
  QPoint Point(int x, int y) const { return {ToPixels(x), ToPixels(y)}; }
  QSize Size(int width, int height) const { return {ToPixels(width), ToPixels(height)}; }
  // Both edges are converted, so that controls that meet in twips meet on
  // screen too.
  QRect Rect(int left, int top, int width, int height) const {
    const QPoint topLeft = Point(left, top);
    const QPoint end = Point(left + width, top + height);
    return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
  }

 private:
  qreal dotsPerInch_;
};

}  // namespace vorix

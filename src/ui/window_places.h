#pragma once

#include <QPoint>
#include <QRect>
#include <span>
#include <vector>

class QWidget;

namespace vorix {

// A window as it stands on the screen: its frame, title bar and borders
// included, and the rectangles of its controls, in screen pixels.
struct WindowArea {
  QRect frame;
  std::vector<QRect> controls;

  WindowArea MovedTo(QPoint frameTopLeft) const;
};

// A shown window's area: its frame and every control it shows inside its
// client area.
WindowArea AreaOf(const QWidget& window);

// How many pixels of controls the two windows cover of each other, counted
// both ways, as either may be in front.
long long CoveredArea(const WindowArea& a, const WindowArea& b);

// Where to put windows, given each at the place it would have (its frame's
// top-left corner is returned for each, in their order): at those places,
// moved into the screen where they stand out of it, as long as there no
// window covers another's controls, neither those already on the screen nor
// each other's. Otherwise, each at the place where it covers the fewest
// pixels of controls and least is covered of its own, nearest to its own
// place among equals; the windows are tried in every order and the order
// that covers least is taken.
std::vector<QPoint> PlaceWindows(std::span<const WindowArea> wanted, const QRect& screen,
                                 std::span<const WindowArea> onScreen);

}  // namespace vorix

#include "ui/window_places.h"

#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

namespace vorix {
namespace {

long long Area(const QRect& a, const QRect& b) {
  const QRect common = a.intersected(b);
  return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

// The frame's top-left corner that puts the frame inside the screen, as near
// its own place as it can; a frame larger than the screen keeps its top-left
// corner on it.
QPoint IntoScreen(const QRect& frame, const QRect& screen) {
  QRect place = frame;
  if (place.right() > screen.right()) place.moveRight(screen.right());
  if (place.bottom() > screen.bottom()) place.moveBottom(screen.bottom());
  if (place.left() < screen.left()) place.moveLeft(screen.left());
  if (place.top() < screen.top()) place.moveTop(screen.top());
  return place.topLeft();
}

long long Distance(QPoint a, QPoint b) {
  const long long dx = a.x() - b.x();
  const long long dy = a.y() - b.y();
  return dx * dx + dy * dy;
}

long long CoverAmong(std::span<const WindowArea> windows) {
  long long covered = 0;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    for (std::size_t j = i + 1; j < windows.size(); ++j)
      covered += CoveredArea(windows[i], windows[j]);
  }
  return covered;
}

// Sums over rectangles of a count kept per pixel of a part of the screen:
// how many of the other windows' controls, or frames, lie on each pixel.
class PixelCounts {
 public:
  explicit PixelCounts(const QRect& part)
      : part_(part),
        width_(part.width() + 1),
        sums_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(part.height() + 1), 0) {}

  void Add(const QRect& rect) {
    const QRect shown = rect.intersected(part_);
    if (shown.isEmpty()) return;
    // Marked at the corners, summed once all are in.
    Mark(shown.left(), shown.top(), 1);
    Mark(shown.right() + 1, shown.top(), -1);
    Mark(shown.left(), shown.bottom() + 1, -1);
    Mark(shown.right() + 1, shown.bottom() + 1, 1);
  }

  // Turns the corner marks into counts per pixel, then into sums from the
  // part's top-left corner.
  void Sum() {
    const int height = part_.height() + 1;
    for (int pass = 0; pass < 2; ++pass) {
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width_; ++x) {
          std::int32_t& at = At(x, y);
          if (x > 0) at += At(x - 1, y);
          if (y > 0) at += At(x, y - 1);
          if (x > 0 && y > 0) at -= At(x - 1, y - 1);
        }
      }
    }
  }

  long long Over(const QRect& rect) const {
    const QRect shown = rect.intersected(part_);
    if (shown.isEmpty()) return 0;
    const int left = shown.left() - part_.left();
    const int top = shown.top() - part_.top();
    const int right = shown.right() - part_.left();
    const int bottom = shown.bottom() - part_.top();
    long long sum = Before(right, bottom);
    if (left > 0) sum -= Before(left - 1, bottom);
    if (top > 0) sum -= Before(right, top - 1);
    if (left > 0 && top > 0) sum += Before(left - 1, top - 1);
    return sum;
  }

 private:
  void Mark(int x, int y, int by) { At(x - part_.left(), y - part_.top()) += by; }
  std::int32_t& At(int x, int y) {
    return sums_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
  }
  // The sum over the pixels up to (x, y), counted from the part's corner.
  long long Before(int x, int y) const {
    return sums_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
  }

  QRect part_;
  int width_;
  // Counts and sums stay far below 2^31: a few windows over a screen of
  // pixels.
  std::vector<std::int32_t> sums_;
};

// The best place for one window among those on the screen, tried at every
// pixel: least covered first, then nearest its own place.
QPoint BestPlace(const WindowArea& window, QPoint own, const QRect& screen,
                 std::span<const WindowArea> others) {
  const QSize size = window.frame.size();
  const int right = std::max(screen.left(), screen.right() - size.width() + 1);
  const int bottom = std::max(screen.top(), screen.bottom() - size.height() + 1);
  QRect part;
  for (const WindowArea& other : others) part |= other.frame;
  part &= screen;
  if (part.isEmpty()) return own;
  PixelCounts controls(part);
  PixelCounts frames(part);
  for (const WindowArea& other : others) {
    frames.Add(other.frame);
    for (const QRect& control : other.controls) controls.Add(control);
  }
  controls.Sum();
  frames.Sum();

  const QPoint origin = window.frame.topLeft();
  long long bestCovered = std::numeric_limits<long long>::max();
  long long bestDistance = std::numeric_limits<long long>::max();
  QPoint best = own;
  const auto tryAt = [&](int x, int y) {
    if (x < screen.left() || x > right || y < screen.top() || y > bottom) return;
    const QPoint by = QPoint(x, y) - origin;
    const QRect frame = window.frame.translated(by);
    long long covered = 0;
    if (frame.intersects(part)) {
      covered = controls.Over(frame);
      for (const QRect& control : window.controls) covered += frames.Over(control.translated(by));
    }
    if (covered > bestCovered) return;
    const long long distance = Distance({x, y}, own);
    if (covered < bestCovered || distance < bestDistance) {
      bestCovered = covered;
      bestDistance = distance;
      best = {x, y};
    }
  };
  // Ring by ring outwards from its own place, so that on a large screen the
  // search ends soon after the nearest place that covers nothing: no place
  // on a farther ring is nearer.
  const int rings = std::max(
      {own.x() - screen.left(), right - own.x(), own.y() - screen.top(), bottom - own.y()});
  for (int ring = 0; ring <= rings; ++ring) {
    for (int y = own.y() - ring; y <= own.y() + ring; ++y) {
      if (y == own.y() - ring || y == own.y() + ring) {
        for (int x = own.x() - ring; x <= own.x() + ring; ++x) tryAt(x, y);
      } else {
        tryAt(own.x() - ring, y);
        if (ring > 0) tryAt(own.x() + ring, y);
      }
    }
    const long long reach = static_cast<long long>(ring + 1) * (ring + 1);
    if (bestCovered == 0 && reach > bestDistance) break;
  }
  return best;
}

}  // namespace

WindowArea WindowArea::MovedTo(QPoint frameTopLeft) const {
  const QPoint by = frameTopLeft - frame.topLeft();
  WindowArea moved{frame.translated(by), controls};
  for (QRect& control : moved.controls) control.translate(by);
  return moved;
}

WindowArea AreaOf(const QWidget& window) {
  WindowArea area{window.frameGeometry(), {}};
  const QPoint client = window.geometry().topLeft();
  for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() || !child->isVisibleTo(&window)) continue;
    const QRect shown = child->geometry().intersected(window.rect());
    if (!shown.isEmpty()) area.controls.push_back(shown.translated(client));
  }
  return area;
}

long long CoveredArea(const WindowArea& a, const WindowArea& b) {
  if (!a.frame.intersects(b.frame)) return 0;
  long long covered = 0;
  for (const QRect& control : a.controls) covered += Area(control, b.frame);
  for (const QRect& control : b.controls) covered += Area(control, a.frame);
  return covered;
}

std::vector<QPoint> PlaceWindows(std::span<const WindowArea> wanted, const QRect& screen,
                                 std::span<const WindowArea> onScreen) {
  std::vector<QPoint> own;
  std::vector<WindowArea> all(onScreen.begin(), onScreen.end());
  for (const WindowArea& window : wanted) {
    own.push_back(IntoScreen(window.frame, screen));
    all.push_back(window.MovedTo(own.back()));
  }
  if (CoverAmong(all) == 0) return own;

  std::vector<std::size_t> order(wanted.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::vector<QPoint> best = own;
  long long bestCovered = std::numeric_limits<long long>::max();
  long long bestDistance = std::numeric_limits<long long>::max();
  do {
    // Each placed in turn among those placed before it...
    std::vector<QPoint> places(wanted.size());
    std::vector<WindowArea> placed(onScreen.begin(), onScreen.end());
    for (std::size_t index : order) {
      places[index] = BestPlace(wanted[index], own[index], screen, placed);
      placed.push_back(wanted[index].MovedTo(places[index]));
    }
    // ...then each again among all the others, until none finds a better
    // place: the first placed did not know of the later ones.
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
      bool moved = false;
      for (std::size_t index : order) {
        std::vector<WindowArea> others(onScreen.begin(), onScreen.end());
        for (std::size_t other = 0; other < wanted.size(); ++other) {
          if (other != index) others.push_back(wanted[other].MovedTo(places[other]));
        }
        const QPoint place = BestPlace(wanted[index], own[index], screen, others);
        if (place != places[index]) {
          places[index] = place;
          moved = true;
        }
      }
      if (!moved) break;
    }
    placed.assign(onScreen.begin(), onScreen.end());
    long long distance = 0;
    for (std::size_t index = 0; index < wanted.size(); ++index) {
      placed.push_back(wanted[index].MovedTo(places[index]));
      distance += Distance(places[index], own[index]);
    }
    const long long covered = CoverAmong(placed);
    if (covered < bestCovered || (covered == bestCovered && distance < bestDistance)) {
      best = places;
      bestCovered = covered;
      bestDistance = distance;
    }
  } while (std::next_permutation(order.begin(), order.end()));
  return best;
}

}  // namespace vorix

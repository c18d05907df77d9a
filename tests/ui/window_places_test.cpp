// Where the panels come up on a screen of a given size at a given scale: CTest
// runs these tests once per row of a table of screens (an offscreen screen of
// that many pixels, QT_SCALE_FACTOR for the scale), each run telling in
// VORIX_SCREEN_ROOM what the screen allows:
//   "specified"  both panels stand exactly at their own places;
//   "room"       no window covers a pixel of another's controls;
//   "none"       there is no such room: no panel can be moved anywhere on the
//                screen where the windows would cover fewer pixels of
//                controls than where it stands.
// The main window stands where the window system put it; the panels are
// shown by the main window in either order.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/twips.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

// A window on the screen, as the test sees it: its frame and the controls it
// shows, in screen pixels.
struct Seen {
  std::string name;
  QRect frame;
  std::vector<QRect> controls;
};

Seen SeenOf(const QWidget& window) {
  Seen seen{window.objectName().toStdString(), window.frameGeometry(), {}};
  for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() || !child->isVisibleTo(&window)) continue;
    const QRect shown = child->geometry() & window.rect();
    if (!shown.isEmpty()) seen.controls.push_back(shown.translated(window.geometry().topLeft()));
  }
  return seen;
}

long long Pixels(const QRect& rect) {
  return rect.isEmpty() ? 0 : static_cast<long long>(rect.width()) * rect.height();
}

// The pixels of one window's controls that the other's frame covers, both
// ways.
long long Covered(const Seen& a, const Seen& b) {
  long long covered = 0;
  for (const QRect& control : a.controls) covered += Pixels(control & b.frame);
  for (const QRect& control : b.controls) covered += Pixels(control & a.frame);
  return covered;
}

long long CoveredAmong(const std::vector<Seen>& windows) {
  long long covered = 0;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    for (std::size_t j = i + 1; j < windows.size(); ++j) covered += Covered(windows[i], windows[j]);
  }
  return covered;
}

std::string Describe(const QRect& rect) {
  return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " +
         std::to_string(rect.width()) + "x" + std::to_string(rect.height());
}

std::string Describe(const std::vector<Seen>& windows, const QRect& screen) {
  std::string text = "on a screen of " + Describe(screen) + ":";
  for (const Seen& window : windows) text += " " + window.name + " " + Describe(window.frame);
  return text;
}

std::string Room() {
  const char* room = std::getenv("VORIX_SCREEN_ROOM");
  return room != nullptr ? room : "";
}

class WindowPlacesTest : public WindowTest, public ::testing::WithParamInterface<int> {
 protected:
  // The main window, then the panel of oscillator GetParam() and the other.
  std::vector<Seen> ShowAll() {
    ShowAndActivate();
    const int first = GetParam();
    for (int osc : {first, first == 1 ? 2 : 1}) {
      window->ShowPanel(osc);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window->ExistingPanel(osc)));
    }
    return {SeenOf(*window), SeenOf(*window->ExistingPanel(1)), SeenOf(*window->ExistingPanel(2))};
  }

  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
};

TEST_P(WindowPlacesTest, ThePanelsCoverNoControlsWhereTheScreenHasRoomAndLeastWhereNot) {
  const std::string room = Room();
  ASSERT_TRUE(room == "specified" || room == "room" || room == "none")
      << "VORIX_SCREEN_ROOM is \"" << room << "\"";
  std::vector<Seen> windows = ShowAll();
  const std::string context = Describe(windows, screen);
  for (const Seen& shown : windows) {
    if (shown.frame.width() <= screen.width() && shown.frame.height() <= screen.height()) {
      EXPECT_TRUE(screen.contains(shown.frame)) << shown.name << " stands out; " << context;
    }
  }
  const long long covered = CoveredAmong(windows);

  if (room == "specified") {
    const Twips twips = Twips::ForPrimaryScreen();
    EXPECT_EQ(window->ExistingPanel(1)->geometry(),
              QRect(twips.Point(1605, 7110), twips.Size(4935, 2775)))
        << context;
    EXPECT_EQ(window->ExistingPanel(2)->geometry(),
              QRect(twips.Point(7185, 7110), twips.Size(4695, 2775)))
        << context;
  }
  if (room != "none") {
    EXPECT_EQ(covered, 0) << context;
    return;
  }
  // No place on the screen would be better for either panel.
  EXPECT_GT(covered, 0) << "the table says there is no room, but there is; " << context;
  for (std::size_t panel : {std::size_t{1}, std::size_t{2}}) {
    const Seen at = windows[panel];
    for (int y = screen.top(); y + at.frame.height() - 1 <= screen.bottom(); ++y) {
      for (int x = screen.left(); x + at.frame.width() - 1 <= screen.right(); ++x) {
        const QPoint by = QPoint(x, y) - at.frame.topLeft();
        windows[panel].frame = at.frame.translated(by);
        for (std::size_t i = 0; i < at.controls.size(); ++i) {
          windows[panel].controls[i] = at.controls[i].translated(by);
        }
        const long long there = CoveredAmong(windows);
        if (there < covered) {
          ADD_FAILURE() << at.name << " at " << x << "," << y << " would cover " << there
                        << " pixels of controls, not " << covered << "; " << context;
          return;
        }
      }
    }
    windows[panel] = at;
  }
}

std::string FirstShown(const ::testing::TestParamInfo<int>& test) {
  return test.param == 1 ? "Osc2First" : "Osc3First";
}

INSTANTIATE_TEST_SUITE_P(Orders, WindowPlacesTest, ::testing::Values(1, 2), FirstShown);

}  // namespace
}  // namespace vorix::testing

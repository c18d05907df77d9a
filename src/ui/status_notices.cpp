#include "ui/status_notices.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/window_look.h"

namespace vorix {
namespace {

StatusTopic TopicOf(int index) {
  return index == 0 ? StatusTopic::SoundOutput : StatusTopic::MidiInput;
}

// The names a screen reader and a test find the lines by.
const char* LineName(int index) {
  return index == 0 ? "StatusSoundOutput" : "StatusMidiInput";
}

// A frameless tool window: the window manager keeps it with the window it
// belongs to (above that one only, minimised with it) and never gives it the
// focus, and the platform never makes it the active window.
constexpr Qt::WindowFlags kStripFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;

// Narrower than this, a strip beside the window would wrap a notice into
// more lines than it is worth.
constexpr int kMinStripWidth = 200;

// The windows the strip keeps clear of: those of the program that stay, not
// its menus and tool tips, which come and go under the pointer.
bool Lasting(const QWidget& window) {
  const Qt::WindowType type = window.windowType();
  return window.isWindow() && type != Qt::ToolTip && type != Qt::Popup;
}

bool Clear(const QRect& place, const QRect& screen, const std::vector<QRect>& others) {
  return screen.contains(place) &&
         std::none_of(others.begin(), others.end(),
                      [&place](const QRect& other) { return other.intersects(place); });
}

}  // namespace

QRect Placement(const QRect& frame, const QRect& screen, const std::vector<QRect>& others,
                int minWidth, const std::function<int(int)>& heightFor) {
  std::vector<QRect> windows = others;
  windows.push_back(frame);
  const int width = frame.width();
  const int height = heightFor(width);
  // Below and above, as wide as the window, moved along it as far as the
  // screen's edges need.
  const int left =
      std::clamp(frame.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - width));
  const QRect below(left, frame.bottom() + 1, width, height);
  const QRect above(left, frame.top() - height, width, height);
  if (Clear(below, screen, windows)) return below;
  if (Clear(above, screen, windows)) return above;
  const int rightRoom = std::min(width, screen.right() - frame.right());
  if (rightRoom >= minWidth) {
    const QRect right(frame.right() + 1, frame.top(), rightRoom, heightFor(rightRoom));
    if (Clear(right, screen, windows)) return right;
  }
  const int leftRoom = std::min(width, frame.left() - screen.left());
  if (leftRoom >= minWidth) {
    const QRect leftOf(frame.left() - leftRoom, frame.top(), leftRoom, heightFor(leftRoom));
    if (Clear(leftOf, screen, windows)) return leftOf;
  }
  // Not beside it, but still on the screen: a corner that no window covers.
  const int cornerWidth = std::min(width, screen.width());
  const int cornerHeight = heightFor(cornerWidth);
  for (const QPoint corner :
       {QPoint(screen.left(), screen.bottom() + 1 - cornerHeight),
        QPoint(screen.right() + 1 - cornerWidth, screen.bottom() + 1 - cornerHeight),
        QPoint(screen.left(), screen.top()),
        QPoint(screen.right() + 1 - cornerWidth, screen.top())}) {
    const QRect place(corner, QSize(cornerWidth, cornerHeight));
    if (Clear(place, screen, windows)) return place;
  }
  // Below the window and every window of the program under it, where the
  // screen cuts it rather than let it cover one.
  QRect place(left, frame.bottom() + 1, width, height);
  for (bool moved = true; moved;) {
    moved = false;
    for (const QRect& other : windows) {
      if (other.intersects(place)) {
        place.moveTop(other.bottom() + 1);
        moved = true;
      }
    }
  }
  return place;
}

StatusNotices::StatusNotices() : strip_(new QWidget(nullptr, kStripFlags)) {
  QWidget& strip = *strip_;
  strip.setObjectName(QStringLiteral("StatusNotices"));
  strip.setAttribute(Qt::WA_ShowWithoutActivating);
  strip.setFocusPolicy(Qt::NoFocus);
  ApplyWindowLook(strip, colours::kLightGrey);
  auto* layout = new QVBoxLayout(&strip);
  layout->setContentsMargins(6, 3, 6, 3);
  layout->setSpacing(2);
  for (int index = 0; index < static_cast<int>(lines_.size()); ++index) {
    auto* line = new QLabel(&strip);
    line->setObjectName(QString::fromLatin1(LineName(index)));
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setFont(TahomaFont(8.25));
    line->setFocusPolicy(Qt::NoFocus);
    line->hide();
    layout->addWidget(line);
    lines_[index] = line;
    QTimer& passing = passing_[index];
    passing.setSingleShot(true);
    passing.setInterval(kPassingMs);
    connect(&passing, &QTimer::timeout, this, [this, index] { Show(TopicOf(index), {}); });
  }
}

StatusNotices::~StatusNotices() {
  if (qApp != nullptr) qApp->removeEventFilter(this);
  // Unless the window it belongs to has taken it with it.
  delete strip_.data();
}

void StatusNotices::PlaceBy(QWidget& window) {
  anchor_ = &window;
  // The main window's own: it goes with it, and the window manager keeps it
  // with that window.
  strip_->setParent(&window, kStripFlags);
  // The events of every window, the main window's and the others', for the
  // strip to go with the one and keep clear of the others.
  qApp->installEventFilter(this);
  ShowInStrip();
}

void StatusNotices::UseDesktop(const QString& busAddress) {
  desktop_ = std::make_unique<DesktopNotifications>(busAddress);
  desktopLooked_ = false;
  connect(desktop_.get(), &DesktopNotifications::Found, this, [this] {
    desktopLooked_ = true;
    ShowInStrip();
    ShowOnDesktop();
  });
  connect(desktop_.get(), &DesktopNotifications::Missing, this, [this] {
    // What stands comes back in the strip; the service is not asked again.
    desktopLooked_ = true;
    desktop_.release()->deleteLater();
    ShowInStrip();
  });
}

bool StatusNotices::OnDesktop() const {
  return desktop_ && desktop_->state() == DesktopNotifications::State::Here;
}

void StatusNotices::Show(StatusTopic topic, const Notice& notice) {
  const int index = StatusTopicIndex(topic);
  passing_[index].stop();
  standing_[index] = notice;
  if (!notice.text.empty() && notice.passing) passing_[index].start();
  if (OnDesktop()) {
    desktop_->Show(topic, notice);
  } else {
    ShowInStrip();
  }
}

void StatusNotices::ShowOnDesktop() {
  for (int index = 0; index < static_cast<int>(standing_.size()); ++index) {
    if (!standing_[index].text.empty()) desktop_->Show(TopicOf(index), standing_[index]);
  }
}

void StatusNotices::ShowInStrip() {
  if (!strip_) return;
  bool any = false;
  for (int index = 0; index < static_cast<int>(lines_.size()); ++index) {
    const Notice& notice = standing_[index];
    QLabel& line = *lines_[index];
    if (notice.text.empty() || OnDesktop()) {
      line.hide();
      line.clear();
      continue;
    }
    // The sentence alone: the title would only say it again.
    line.setText(QString::fromStdString(notice.text));
    line.setAccessibleName(QString::fromStdString(notice.title));
    line.show();
    // The strip is found by its title: that of the notice of the last topic.
    strip_->setWindowTitle(line.accessibleName());
    any = true;
  }
  // Minimised and hidden with the window it belongs to.
  const bool away = anchor_ && (anchor_->isMinimized() || !anchor_->isVisible());
  if (!any || away) {
    strip_->hide();
    return;
  }
  Place();
  strip_->show();
}

const QLabel* StatusNotices::Line(StatusTopic topic) const {
  if (!strip_) return nullptr;
  const QLabel* line = lines_[StatusTopicIndex(topic)];
  return line->isHidden() ? nullptr : line;
}

bool StatusNotices::PassingTimeRuns(StatusTopic topic) const {
  return passing_[StatusTopicIndex(topic)].isActive();
}

void StatusNotices::EndPassingTime(StatusTopic topic) {
  QTimer& passing = passing_[StatusTopicIndex(topic)];
  if (!passing.isActive()) return;
  passing.stop();
  Show(topic, {});
}

bool StatusNotices::eventFilter(QObject* watched, QEvent* event) {
  if (!strip_) return false;  // gone with the window it belonged to
  if (watched == strip_) {
    // The window manager keeps the keyboard with the main window; a
    // platform that gives it to a window as it shows anyway (as Qt's
    // offscreen one does) has it handed back at once.
    if (event->type() == QEvent::WindowActivate && anchor_ && anchor_->isVisible()) {
      anchor_->activateWindow();
    }
    return false;
  }
  if (watched != anchor_) {
    // Another window of the program came, went or moved: the strip keeps
    // clear of it.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move ||
         type == QEvent::Resize) &&
        strip_->isVisible()) {
      if (const auto* other = qobject_cast<QWidget*>(watched);
          other != nullptr && Lasting(*other)) {
        Place();
      }
    }
    return false;
  }
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
      if (strip_->isVisible()) Place();
      break;
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
      // Minimised and hidden with the window, and back with it.
      ShowInStrip();
      break;
    default:
      break;
  }
  return false;
}

void StatusNotices::Place() {
  QWidget* by = anchor_ ? anchor_.data() : QApplication::activeWindow();
  if (!strip_ || by == nullptr || by == strip_) return;
  const QScreen* screen = by->screen();
  if (screen == nullptr) return;
  std::vector<QRect> others;
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window != by && window != strip_ && Lasting(*window) && window->isVisible() &&
        !window->isMinimized()) {
      others.push_back(window->frameGeometry());
    }
  }
  QWidget& strip = *strip_;
  const QRect place = Placement(by->frameGeometry(), screen->availableGeometry(), others,
                                kMinStripWidth, [&strip](int width) {
                                  const int height = strip.heightForWidth(width);
                                  return height > 0 ? height : strip.sizeHint().height();
                                });
  strip.setFixedWidth(place.width());
  strip.setGeometry(place);
}

}  // namespace vorix

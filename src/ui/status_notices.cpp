#include "ui/status_notices.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/window_look.h"

namespace vorix {
namespace {

int Index(StatusTopic topic) {
  return topic == StatusTopic::SoundOutput ? 0 : 1;
}

// The names a screen reader and a test find the lines by.
const char* LineName(int index) {
  return index == 0 ? "StatusSoundOutput" : "StatusMidiInput";
}

}  // namespace

StatusNotices::StatusNotices()
    // A tool tip's window: no window manager gives it the focus, and the
    // platform never makes it the active window.
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("StatusNotices"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  ApplyWindowLook(*this, colours::kLightGrey);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 3, 6, 3);
  layout->setSpacing(2);
  for (int index = 0; index < static_cast<int>(lines_.size()); ++index) {
    auto* line = new QLabel(this);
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
    const StatusTopic topic = index == 0 ? StatusTopic::SoundOutput : StatusTopic::MidiInput;
    connect(&passing, &QTimer::timeout, this, [this, topic] { Show(topic, {}); });
  }
}

void StatusNotices::PlaceBy(QWidget& window) {
  if (anchor_) anchor_->removeEventFilter(this);
  anchor_ = &window;
  window.installEventFilter(this);
  if (isVisible()) Place();
}

void StatusNotices::Show(StatusTopic topic, const Notice& notice) {
  const int index = Index(topic);
  QLabel& line = *lines_[index];
  passing_[index].stop();
  if (notice.text.empty()) {
    line.hide();
    line.clear();
  } else {
    line.setText(QString::fromStdString(notice.title + ": " + notice.text));
    line.setAccessibleName(QString::fromStdString(notice.title));
    line.show();
    if (notice.passing) passing_[index].start();
  }
  const bool any = std::any_of(lines_.begin(), lines_.end(),
                               [](const QLabel* each) { return !each->isHidden(); });
  if (!any) {
    hide();
    return;
  }
  // The window is found by its title: that of the shown notice of the last
  // topic.
  for (const QLabel* each : lines_) {
    if (!each->isHidden()) setWindowTitle(each->accessibleName());
  }
  Place();
  show();
}

const QLabel* StatusNotices::Line(StatusTopic topic) const {
  const QLabel* line = lines_[Index(topic)];
  return line->isHidden() ? nullptr : line;
}

bool StatusNotices::PassingTimeRuns(StatusTopic topic) const {
  return passing_[Index(topic)].isActive();
}

void StatusNotices::EndPassingTime(StatusTopic topic) {
  QTimer& passing = passing_[Index(topic)];
  if (!passing.isActive()) return;
  passing.stop();
  Show(topic, {});
}

bool StatusNotices::eventFilter(QObject* watched, QEvent* event) {
  if (watched == anchor_ && isVisible() &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
    Place();
  }
  return false;
}

void StatusNotices::Place() {
  QWidget* by = anchor_ ? anchor_.data() : QApplication::activeWindow();
  if (by == nullptr || by == this) return;
  const QRect frame = by->frameGeometry();
  setFixedWidth(frame.width());
  const int height =
      heightForWidth(frame.width()) > 0 ? heightForWidth(frame.width()) : sizeHint().height();
  int top = frame.bottom() + 1;
  // Where there is no room below the window, along its lower edge inside.
  if (const QScreen* screen = by->screen();
      screen != nullptr && top + height > screen->availableGeometry().bottom()) {
    top = frame.bottom() + 1 - height;
  }
  setGeometry(frame.left(), top, frame.width(), height);
}

}  // namespace vorix

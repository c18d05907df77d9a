#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "session/prompter.h"
#include "ui/desktop_notifications.h"

namespace vorix {

// The status notices (the sound output, MIDI input) as the program shows
// them, one per topic: a notice replaces the last of its topic, an empty
// text takes it away, and a passing one goes by itself after kPassingMs.
// Nothing of them takes the keyboard: the main window stays active, and
// letter keys and MIDI notes keep playing while they show.
//
// Where the desktop has a notification service (UseDesktop), each notice
// is a desktop notification; elsewhere, and whenever the service is not (yet
// or any longer) there, the notices are lines of a strip, a small frameless
// tool window of the main window's (PlaceBy): minimised and moved with it,
// never above other programs' windows, and placed beside it where the
// screen has room, clear of every window of the program (Placement).
class StatusNotices final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPassingMs = 6000;

  StatusNotices();
  StatusNotices(const StatusNotices&) = delete;
  StatusNotices& operator=(const StatusNotices&) = delete;
  ~StatusNotices() override;

  // The window the strip belongs to and is placed by. Without one, the
  // strip goes by the active window at the time it shows.
  void PlaceBy(QWidget& window);
  // Shows the notices as notifications of the service on the session bus at
  // the address, once it is found there; until then, and without one, in
  // the strip.
  void UseDesktop(const QString& busAddress);
  void Show(StatusTopic topic, const Notice& notice);

  // Whether the notices show as desktop notifications now.
  bool OnDesktop() const;
  // Whether a desktop notification of the topic stands (or is on its way).
  bool OnDesktop(StatusTopic topic) const { return OnDesktop() && desktop_->Shows(topic); }
  // Whether the look for the service UseDesktop began has ended, found or not.
  bool DesktopLooked() const { return desktopLooked_; }
  // The strip; it shows while a notice stands and the desktop does not show
  // it. It goes with the window it belongs to.
  QWidget& Strip() { return *strip_; }
  // The strip's line of a topic as it shows; null when none does.
  const QLabel* Line(StatusTopic topic) const;
  // Whether the passing notice of a topic is showing its time; a notice
  // that holds, or none, has no time running.
  bool PassingTimeRuns(StatusTopic topic) const;
  // Ends the running time of the topic's passing notice now, as its timer
  // would: for tests, which never wait for a timer.
  void EndPassingTime(StatusTopic topic);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowOnDesktop();
  void ShowInStrip();
  void Place();

  std::array<Notice, kStatusTopicCount> standing_{};  // an empty text where none stands
  // The time of each topic's passing notice: any later notice of the topic
  // stops it, so that it never takes a successor away.
  std::array<QTimer, kStatusTopicCount> passing_;
  QPointer<QWidget> strip_;  // the main window's child once placed by it
  std::array<QLabel*, kStatusTopicCount> lines_{};
  QPointer<QWidget> anchor_;
  std::unique_ptr<DesktopNotifications> desktop_;
  bool desktopLooked_ = false;
};

// Where the strip goes by a window's frame, on the screen's available area,
// clear of the frames of the program's other windows: below the window,
// above it, right of it or left of it, the first of them that has the room
// (beside it, the strip is as wide as the room and no wider than the window,
// and at least minWidth); without room beside it, in a corner of the screen
// that no window covers; without one, below the window and the windows under
// it, where the screen cuts it but it covers nothing. heightFor gives the
// strip's height at a width.
QRect Placement(const QRect& frame, const QRect& screen, const std::vector<QRect>& others,
                int minWidth, const std::function<int(int)>& heightFor);

}  // namespace vorix

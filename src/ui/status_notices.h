#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>

#include "session/prompter.h"

namespace vorix {

// The status notices (the sound output, MIDI input) as the windows show
// them: one line per topic in a small frameless window along the bottom edge
// of the window it is placed by, which never takes the keyboard, so that the
// active window stays active and letter keys and MIDI notes keep playing
// while it shows. A notice replaces the last of its topic; an empty text
// takes it away, and a passing one goes by itself after kPassingMs. The
// window hides when no notice is left.
class StatusNotices final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPassingMs = 6000;

  StatusNotices();

  // The window the notices are shown along; they follow it when it moves.
  // Without one, they go by the active window at the time they are shown.
  void PlaceBy(QWidget& window);
  void Show(StatusTopic topic, const Notice& notice);
  // The notice of a topic as it shows; null when none does.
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
  void Place();

  std::array<QLabel*, 2> lines_{};
  // The time of each topic's passing notice: any later notice of the topic
  // stops it, so that it never takes a successor away.
  std::array<QTimer, 2> passing_;
  QPointer<QWidget> anchor_;
};

}  // namespace vorix

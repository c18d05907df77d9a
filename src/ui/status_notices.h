#pragma once

#include <QLabel>
#include <QPointer>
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
  // How long a passing notice shows from now on (kPassingMs at first).
  void LetPassingNoticesShow(int milliseconds) { passingMs_ = milliseconds; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();

  std::array<QLabel*, 2> lines_{};
  std::array<int, 2> shown_{};  // counts the notices of each topic, for the passing ones
  QPointer<QWidget> anchor_;
  int passingMs_ = kPassingMs;
};

}  // namespace vorix

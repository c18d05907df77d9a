/*
 * Brings MIDI notes and news over to the window's thread by two routes. A note is kept in latest_,
 * whose callback Wake adds to the eventfd's count; the notifier then clears the count and Deliver
 * takes the note and plays it. News, and the wake-ups where no eventfd could be had, travel as
 * queued calls on wakeUps_.
 */
#include "ui/midi_note_relay.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QApplication>
#include <QMetaObject>
#include <cstdint>
#include <optional>

#include "session/notice_text.h"
#include "session/session.h"
#include "ui/main_window.h"

namespace vorix {

MidiNoteRelay::MidiNoteRelay(MainWindow& window, Session& session)
    : window_(window),
      session_(session),
      wakeCount_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      latest_([this] { Wake(); }) {
  if (wakeCount_ < 0) return;
  woken_ = std::make_unique<QSocketNotifier>(wakeCount_, QSocketNotifier::Read);
  QObject::connect(woken_.get(), &QSocketNotifier::activated, &wakeUps_, [this] {
    // Taken before the note, so that a note stored after this wakes again.
    std::uint64_t count = 0;
    // One read returns the whole count and sets it back to 0, so three wake-ups waiting together
    // lead to a single Deliver.
    if (::read(wakeCount_, &count, sizeof count) < 0) {
      // Nothing was counted: a wake-up already taken. Deliver finds out.
    }
    Deliver();
  });
}

MidiNoteRelay::~MidiNoteRelay() {
  // The notifier still watches the descriptor, so it has to go before the descriptor is closed.
  woken_.reset();
  if (wakeCount_ >= 0) ::close(wakeCount_);
}

void MidiNoteRelay::Wake() {
  if (wakeCount_ >= 0) {
    const std::uint64_t one = 1;
    if (::write(wakeCount_, &one, sizeof one) < 0) {
      // Only when the count is full, and then a wake-up is due anyway.
    }
    return;
  }
  QMetaObject::invokeMethod(
      &wakeUps_, [this] { Deliver(); }, Qt::QueuedConnection);
}

MidiReceiver MidiNoteRelay::Receiver() {
  return [this](std::span<const unsigned char> message) { latest_.Receive(message); };
}

std::function<void(const MidiNews&)> MidiNoteRelay::NewsReceiver() {
  return [this](const MidiNews& news) {
    // The news is captured by value, as the call runs after this function has returned.
    QMetaObject::invokeMethod(
        &wakeUps_, [this, news] { Tell(news); }, Qt::QueuedConnection);
  };
}

void MidiNoteRelay::Deliver() {
  // The note is taken before the check for a dialog, so one that comes while a dialog is open is
  // used up and does not sound after it closes.
  const std::optional<int> note = latest_.Take();
  if (!note || QApplication::activeModalWidget() != nullptr) return;
  window_.PlayMidiNote(*note);
}

void MidiNoteRelay::Tell(const MidiNews& news) {
  const std::string server = "The " + news.system + " server";
  if (news.lost) {
    // The system's own words come last, as a detail.
    session_.TellStatus(StatusTopic::MidiInput, NoticeKind::Warning, "MIDI input lost",
                        NoticeSentence(server + " went away", "(" + news.why + ")",
                                       "the letter keys still play, and MIDI comes back when "
                                       "the server does"));
  } else {
    session_.TellStatus(StatusTopic::MidiInput, NoticeKind::Information, "MIDI input back",
                        server + " is back: the MIDI port \"" + kMidiPortName +
                            "\" is open again and the keyboards are connected.",
                        /*passing=*/true);
  }
}

}  // namespace vorix

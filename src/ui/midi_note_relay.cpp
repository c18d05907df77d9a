#include "ui/midi_note_relay.h"

#include <QApplication>
#include <QMetaObject>
#include <optional>

#include "session/session.h"
#include "ui/main_window.h"

namespace vorix {

MidiNoteRelay::MidiNoteRelay(MainWindow& window, Session& session)
    : window_(window), session_(session), latest_([this] {
        QMetaObject::invokeMethod(
            &wakeUps_, [this] { Deliver(); }, Qt::QueuedConnection);
      }) {}

MidiReceiver MidiNoteRelay::Receiver() {
  return [this](std::span<const unsigned char> message) { latest_.Receive(message); };
}

std::function<void(const MidiNews&)> MidiNoteRelay::NewsReceiver() {
  return [this](const MidiNews& news) {
    QMetaObject::invokeMethod(
        &wakeUps_, [this, news] { Tell(news); }, Qt::QueuedConnection);
  };
}

void MidiNoteRelay::Deliver() {
  const std::optional<int> note = latest_.Take();
  if (!note || QApplication::activeModalWidget() != nullptr) return;
  window_.PlayMidiNote(*note);
}

void MidiNoteRelay::Tell(const MidiNews& news) {
  const std::string server = "The " + news.system + " server";
  if (news.lost) {
    session_.TellStatus(StatusTopic::MidiInput, NoticeKind::Warning, "MIDI input lost",
                        server + " went away (" + news.why +
                            "). The letter keys still play; MIDI comes back when the " +
                            news.system + " server does.");
  } else {
    session_.TellStatus(StatusTopic::MidiInput, NoticeKind::Information, "MIDI input back",
                        server + " is back: the MIDI port \"" + kMidiPortName +
                            "\" is open again and the keyboards are connected.");
  }
}

}  // namespace vorix

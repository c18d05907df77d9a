#include "ui/midi_note_relay.h"

#include <QApplication>
#include <QMetaObject>
#include <optional>

#include "ui/main_window.h"

namespace vorix {

MidiNoteRelay::MidiNoteRelay(MainWindow& window)
    : window_(window), latest_([this] {
        QMetaObject::invokeMethod(
            &wakeUps_, [this] { Deliver(); }, Qt::QueuedConnection);
      }) {}

MidiReceiver MidiNoteRelay::Receiver() {
  return [this](std::span<const unsigned char> message) { latest_.Receive(message); };
}

void MidiNoteRelay::Deliver() {
  const std::optional<int> note = latest_.Take();
  if (!note || QApplication::activeModalWidget() != nullptr) return;
  window_.PlayMidiNote(*note);
}

}  // namespace vorix

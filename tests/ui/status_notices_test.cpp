// The status notices of the sound output and MIDI input as the program shows
// them: beside the main window, never taking the keyboard from it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <string>

#include "midi_sending.h"
#include "session/session.h"
#include "ui/main_window.h"
#include "ui/message_box_prompter.h"
#include "ui/midi_note_relay.h"
#include "ui/status_notices.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

class StatusNoticesTest : public WindowRig<MessageBoxPrompter> {
 protected:
  StatusNoticesTest() {
    prompter.ShowStatusBy(*window);
    ShowAndActivate();
    output.ClearCalls();
  }

  void TellSound(const std::string& title, const std::string& text, bool passing = false) {
    session.TellStatus(StatusTopic::SoundOutput,
                       passing ? NoticeKind::Information : NoticeKind::Warning, title, text,
                       passing);
    QApplication::processEvents();
  }

  StatusNotices& Notices() { return prompter.Statuses(); }
  QString SoundLine() {
    const QLabel* line = Notices().Line(StatusTopic::SoundOutput);
    return line == nullptr ? QString() : line->text();
  }
  // Every note-on a MIDI keyboard sends, as its thread delivers it.
  void SendMidiNote(int note) {
    SendFromMidiThread(relay, {NoteOn(note)});
    // The relay's wake-up is a socket notifier: processed, not posted.
    QApplication::processEvents();
  }

  MidiNoteRelay relay{*window, session};
};

TEST_F(StatusNoticesTest, ANoticeLeavesTheMainWindowActiveAndLetterKeysAndMidiNotesPlay) {
  TellSound("Sound output lost", "The sound output was lost (gone).");

  ASSERT_TRUE(Notices().isVisible());
  EXPECT_EQ(QApplication::activeWindow(), window.get());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(Notices().isActiveWindow());
  EXPECT_EQ(SoundLine(), "Sound output lost: The sound output was lost (gone).");
  // Told on the error stream as it came, not once the notice goes.
  EXPECT_EQ(errors.str(), "vorix: The sound output was lost (gone).\n");

  QTest::keyClick(window->windowHandle(), Qt::Key_A);
  EXPECT_EQ(NotesMade(), 1) << "a letter key made no note while the notice showed";
  SendMidiNote(40);
  EXPECT_EQ(NotesMade(), 2) << "a MIDI note was dropped while the notice showed";
  EXPECT_EQ(QApplication::activeWindow(), window.get());
  EXPECT_TRUE(Notices().isVisible());
}

TEST_F(StatusNoticesTest, BackReplacesLostAndGoesByItself) {
  TellSound("Sound output lost", "The sound output was lost (gone).");
  TellSound("Sound output back", "The sound output is back: notes are heard again.", true);

  EXPECT_EQ(SoundLine(), "Sound output back: The sound output is back: notes are heard again.");
  EXPECT_EQ(Notices().findChildren<QLabel*>().size(), 2);  // one line a topic, nothing stacked
  EXPECT_EQ(Notices().windowTitle(), "Sound output back");
  EXPECT_EQ(Notices().Line(StatusTopic::MidiInput), nullptr);
  // It shows until its time runs out, and then goes by itself.
  ASSERT_TRUE(Notices().PassingTimeRuns(StatusTopic::SoundOutput));
  EXPECT_TRUE(Notices().isVisible());

  Notices().EndPassingTime(StatusTopic::SoundOutput);
  EXPECT_FALSE(Notices().isVisible());
  EXPECT_EQ(Notices().Line(StatusTopic::SoundOutput), nullptr);
}

TEST_F(StatusNoticesTest, AnEmptyTextTakesOnlyItsTopicsNoticeAway) {
  TellSound("Sound output lost", "The sound output was lost (gone).");
  session.TellStatus(StatusTopic::MidiInput, NoticeKind::Warning, "MIDI input lost",
                     "The MIDI input was lost.");
  ASSERT_NE(Notices().Line(StatusTopic::MidiInput), nullptr);

  TellSound({}, {});
  EXPECT_EQ(Notices().Line(StatusTopic::SoundOutput), nullptr);
  EXPECT_TRUE(Notices().isVisible());
  session.TellStatus(StatusTopic::MidiInput, NoticeKind::Warning, {}, {});
  EXPECT_FALSE(Notices().isVisible());
  // Taking a notice away writes nothing.
  EXPECT_EQ(errors.str(),
            "vorix: The sound output was lost (gone).\nvorix: The MIDI input was lost.\n");
}

TEST_F(StatusNoticesTest, ThePassingNoticeThatWasReplacedDoesNotTakeItsSuccessorAway) {
  TellSound("Sound output back", "The sound output is back: notes are heard again.", true);
  ASSERT_TRUE(Notices().PassingTimeRuns(StatusTopic::SoundOutput));
  TellSound("Sound output lost", "The sound output was lost (gone).");
  // The loss holds: the time of the notice it replaced no longer runs.
  EXPECT_FALSE(Notices().PassingTimeRuns(StatusTopic::SoundOutput));
  // A passing notice of the other topic goes when its own time runs out, and
  // takes nothing of this topic with it.
  session.TellStatus(StatusTopic::MidiInput, NoticeKind::Information, "MIDI input back",
                     "The MIDI input is back.", true);
  ASSERT_TRUE(Notices().PassingTimeRuns(StatusTopic::MidiInput));
  Notices().EndPassingTime(StatusTopic::MidiInput);
  EXPECT_EQ(Notices().Line(StatusTopic::MidiInput), nullptr);
  EXPECT_EQ(SoundLine(), "Sound output lost: The sound output was lost (gone).");
}

TEST_F(StatusNoticesTest, TheNoticesLieAlongTheMainWindowsLowerEdge) {
  TellSound("Sound output lost", "The sound output was lost (gone).");
  const QRect frame = window->frameGeometry();
  EXPECT_EQ(Notices().geometry().left(), frame.left());
  EXPECT_EQ(Notices().geometry().width(), frame.width());
  window->move(window->pos() + QPoint(40, 30));
  QApplication::processEvents();
  EXPECT_EQ(Notices().geometry().left(), window->frameGeometry().left());
}

}  // namespace
}  // namespace vorix::testing

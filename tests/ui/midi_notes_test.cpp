// MIDI notes reach the main window through the relay: from a thread of the
// MIDI system's, here a plain thread standing in for it, to the window's
// thread, where they play as letter keys do.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "midi_sending.h"
#include "ui/controls.h"
#include "ui/message_box_prompter.h"
#include "ui/midi_note_relay.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MidiNotesTest : public WindowTest {
 protected:
  MidiNotesTest() {
    Find<TrackBar>("SliderLength")->setValue(100);
    output.ClearCalls();
  }

  void Send(const std::vector<MidiMessage>& messages) { SendFromMidiThread(*relay, messages); }
  // The window's thread handles what is waiting for it: the wake-up of a
  // note, and news posted to it.
  static void RunEvents() { QApplication::processEvents(); }

  int Tone() { return Find<TrackBar>("VScroll1")->value(); }

  std::unique_ptr<MidiNoteRelay> relay = std::make_unique<MidiNoteRelay>(*window, session);
};

TEST_F(MidiNotesTest, ABurstBeforeTheWindowRunsMakesOneNoteTheLast) {
  Send({NoteOn(36), NoteOn(40), NoteOn(69), {0x80, 69, 0}, NoteOn(83), NoteOn(61)});
  EXPECT_EQ(NotesMade(), 0);  // nothing happens on the MIDI thread
  RunEvents();
  EXPECT_EQ(NotesMade(), 1);
  EXPECT_EQ(Tone(), 277);
  EXPECT_EQ(sounds.tones.tone1, 277);
  EXPECT_THAT(ReadOuts(), ElementsAre("277", "277", "277"));
  EXPECT_TRUE(Find("Command1")->isEnabled());

  // Nothing was queued behind it; the next note plays on its own.
  RunEvents();
  EXPECT_EQ(NotesMade(), 1);
  Send({NoteOn(69)});
  RunEvents();
  EXPECT_EQ(NotesMade(), 2);
  EXPECT_EQ(Tone(), 440);
}

TEST_F(MidiNotesTest, AMidiNoteSoundsAsItsLetterKey) {
  ShowAndActivate();
  Send({NoteOn(43)});  // the note of A
  RunEvents();
  const std::vector<std::string> byMidi = output.Described();
  const std::vector<std::int16_t> midiNote(sounds.sampleBuffers[0].begin(),
                                           sounds.sampleBuffers[0].end());
  Find<TrackBar>("VScroll1")->setValue(500);
  output.ClearCalls();
  PressKey(Qt::Key_A);
  EXPECT_EQ(output.Described(), byMidi);
  EXPECT_EQ(Tone(), 98);
  EXPECT_EQ(
      std::vector<std::int16_t>(sounds.sampleBuffers[0].begin(), sounds.sampleBuffers[0].end()),
      midiNote);
}

TEST_F(MidiNotesTest, NotesPlayWhicheverWindowIsActive) {
  ShowAndActivate();
  window->ShowPanel(1);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window->ExistingPanel(1)));
  Send({NoteOn(50)});
  RunEvents();
  EXPECT_EQ(NotesMade(), 1);
  EXPECT_EQ(Tone(), 146);

  window->ShowHelp();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window->ExistingHelp()));
  Send({NoteOn(60)});
  RunEvents();
  EXPECT_EQ(NotesMade(), 2);
  EXPECT_EQ(Tone(), 261);
}

TEST_F(MidiNotesTest, NoteOffsControllersAndNotesWithoutAPitchChangeNothing) {
  Send({{0x80, 60, 64}, NoteOn(60, 0), {0xB0, 1, 127}, {0xE0, 0, 127}, NoteOn(84), NoteOn(127)});
  RunEvents();
  EXPECT_EQ(NotesMade(), 0);
  EXPECT_EQ(Tone(), 98);
  EXPECT_THAT(output.Described(), IsEmpty());
}

TEST_F(MidiNotesTest, NotesWhileAQuestionWaitsAreDropped) {
  ShowAndActivate();
  {
    const auto question = MakeQuestionBox({"Exit?", "Quit"});
    question->show();
    Send({NoteOn(40)});
    RunEvents();
    EXPECT_EQ(NotesMade(), 0);
  }
  RunEvents();
  EXPECT_EQ(NotesMade(), 0);  // not kept for later either
  Send({NoteOn(41)});
  RunEvents();
  EXPECT_EQ(NotesMade(), 1);
  EXPECT_EQ(Tone(), 87);
}

// As for letter keys, a note that cannot be played is told once, in the
// sound output's status notice, until a note plays again.
TEST_F(MidiNotesTest, ANoteThatCannotBePlayedIsToldOnce) {
  output.FailCall("Play", 1, "the device is gone");
  output.FailCall("Play", 2, "the device is gone");
  Send({NoteOn(36)});
  RunEvents();
  Send({NoteOn(37)});
  RunEvents();
  EXPECT_THAT(prompter.notices, ::testing::IsEmpty());
  ASSERT_EQ(prompter.statuses.size(), 1u);
  EXPECT_EQ(prompter.statuses[0].notice.text, "The note could not be played: the device is gone.");
  EXPECT_EQ(errors.str(), "vorix: The note could not be played: the device is gone.\n");
  EXPECT_EQ(Tone(), 69);
}

TEST_F(MidiNotesTest, ANoteOnItsWayWhenExitIsConfirmedIsNotPlayed) {
  Send({NoteOn(36)});
  prompter.Script({Answer::Yes});
  window->Exit();
  ASSERT_EQ(endRequests, 1);
  output.ClearCalls();
  RunEvents();
  EXPECT_EQ(NotesMade(), 0);
}

// News of the MIDI system comes on the keeper's thread and is told on the
// window's, in the status notice for MIDI input and on the error stream;
// notes go on playing. The loss holds until the return, which replaces it
// and goes by itself, as the sound output's does.
TEST_F(MidiNotesTest, ALostAndReturnedJackServerIsToldOnTheWindowsThread) {
  const std::function<void(const MidiNews&)> tell = relay->NewsReceiver();
  std::thread keeper([&] { tell({true, "JACK", "the server ended"}); });
  keeper.join();
  EXPECT_EQ(errors.str(), "");  // nothing is told on the keeper's thread
  RunEvents();
  EXPECT_EQ(errors.str(),
            "vorix: The JACK server went away; the letter keys still play, and MIDI comes back "
            "when the server does. (the server ended)\n");
  const std::optional<Notice> lost = prompter.Showing(StatusTopic::MidiInput);
  ASSERT_TRUE(lost.has_value());
  EXPECT_EQ(lost->title, "MIDI input lost");
  EXPECT_EQ(lost->kind, NoticeKind::Warning);
  EXPECT_FALSE(lost->passing) << "the loss went by itself while it held";
  Send({NoteOn(69)});
  RunEvents();
  EXPECT_EQ(NotesMade(), 1);

  std::thread back([&] { tell({false, "JACK", ""}); });
  back.join();
  RunEvents();
  EXPECT_THAT(errors.str(), ::testing::EndsWith("vorix: The JACK server is back: the MIDI port "
                                                "\"Vorix\" is open again and the keyboards are "
                                                "connected.\n"));
  const std::optional<Notice> returned = prompter.Showing(StatusTopic::MidiInput);
  ASSERT_TRUE(returned.has_value());
  EXPECT_EQ(returned->title, "MIDI input back");
  EXPECT_EQ(returned->kind, NoticeKind::Information);
  EXPECT_TRUE(returned->passing) << "the return stays on when it should go by itself";
}

TEST_F(MidiNotesTest, AWakeUpStillOnItsWayWhenTheRelayGoesDoesNothing) {
  Send({NoteOn(36)});
  relay.reset();
  RunEvents();
  EXPECT_EQ(NotesMade(), 0);
  EXPECT_EQ(Tone(), 98);
}

}  // namespace
}  // namespace vorix::testing

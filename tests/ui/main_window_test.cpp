/*
 * Drives the main window through its sliders, boxes, buttons, keys and close request, and checks
 * what reaches the read-outs, the session's sounds and state, and the sound output. Most tests
 * share a fixture whose output records its calls as text, so they clear that record just before
 * the action they measure. Questions are answered from a script, which has to be set before the
 * click that asks. The two tests about missing sound build their own session, because their output
 * must be silent or failing before the window is created.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "audio/silent_output.h"
#include "synth/key_map.h"
#include "synth/settings.h"
#include "ui/controls.h"
#include "ui/message_box_prompter.h"
#include "ui/note_picture.h"
#include "wav_reading.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Names are passed as the controls carry them, with the index of a control in a row as part of the
// text, as in "Check1(0)".
class MainWindowTest : public WindowTest {
 protected:
  TrackBar* Slider(const char* name) { return Find<TrackBar>(name); }
  StateCheckBox* Box(const char* name) { return Find<StateCheckBox>(name); }
  bool Enabled(const char* name) { return Find(name)->isEnabled(); }
};

TEST_F(MainWindowTest, StartsInItsStartUpState) {
  EXPECT_EQ(window->windowTitle(), "Drubek  Vorix1.1");
  EXPECT_THAT(ReadOuts(), ElementsAre("98", "98", "98"));
  EXPECT_EQ(Slider("SliderLength")->value(), 22500);
  EXPECT_EQ(sounds.noteLength, 22500);
  EXPECT_EQ(sounds.tones, (OscTones{98, 98, 98}));
  EXPECT_FALSE(Enabled("cmdSavWav"));
  EXPECT_FALSE(Enabled("Command1"));
  for (const char* name : {"CmdReset", "CmdLoad", "CmdSave", "Play", "Cmdhelp", "CmdExit"}) {
    EXPECT_TRUE(Enabled(name)) << name;
  }
  for (const char* name : {"Sliderattack(0)", "Sliderattack(1)", "Sliderattack(2)"}) {
    EXPECT_EQ(Slider(name)->value(), 0) << name;
  }
  EXPECT_EQ(Slider("VScroll1")->value(), 98);
  EXPECT_EQ(Slider("VScroll2")->value(), 0);
  EXPECT_EQ(Slider("VScroll3")->value(), 0);
  EXPECT_EQ(Box("Check1(0)")->Value(), 1);
  EXPECT_EQ(Box("Check1(1)")->Value(), 0);
  EXPECT_EQ(Box("Check1(2)")->Value(), 0);
  // Each c_str() points into a temporary string that lives until the end of its statement, which
  // is long enough for the lookup. The row number in the message tells which row failed.
  for (int row = 0; row < kRowsPerOscillator; ++row) {
    const std::string index = "(" + std::to_string(row) + ")";
    EXPECT_EQ(Box(("ChkFm" + index).c_str())->Value(), 0) << row;
    EXPECT_EQ(Slider(("sliderFm" + index).c_str())->value(), 2) << row;
    EXPECT_EQ(Slider(("sliderharmon" + index).c_str())->value(), 2) << row;
  }
  EXPECT_EQ(state.modFactors, ModFactors{});
  EXPECT_EQ(window->ProgressWidthTwips(), 1.0f);
  EXPECT_TRUE(KeyboardActiveShown());
  // These accessors return null until the window has been made and do not make it themselves, so
  // asking leaves the start-up state as it was.
  EXPECT_EQ(window->ExistingPanel(1), nullptr);
  EXPECT_EQ(window->ExistingPanel(2), nullptr);
  EXPECT_EQ(window->ExistingHelp(), nullptr);
  EXPECT_FALSE(Find<NotePicture>("Picture1")->ShowsWaveform());
  // The device is open with its three voices, and no note was made.
  EXPECT_THAT(startUpCalls,
              ElementsAre("OpenDefaultDevice", "SetCooperativeLevel", "CreateSoundBuffer v0",
                          "CreateSoundBuffer v1", "CreateSoundBuffer v2"));
  EXPECT_THAT(prompter.questions, IsEmpty());
}

TEST_F(MainWindowTest, StartUpSetsTheLengthTonesAndFactorsItself) {
  // State left by an earlier window: the start-up sequence must not rely on
  // fresh values.
  window.reset();
  // The first window is gone by now, so its controls cannot react. Each value differs from its
  // start-up value, so one that the second window failed to set would show.
  sounds.noteLength = 700;
  sounds.tones = {1, 2, 3};
  state.modFactors.at(1, 2) = 0.5;
  MainWindow second(session, [] {});
  EXPECT_EQ(sounds.noteLength, 22500);
  EXPECT_EQ(sounds.tones, (OscTones{98, 98, 98}));
  EXPECT_EQ(state.modFactors, ModFactors{});
}

TEST_F(MainWindowTest, ToneSlidersFollowTheToneRuleAndShowMinusSigns) {
  // The second and third sliders hold distances from the first tone: 98 - 170 = -72 and 98 + 170 =
  // 268. Moving the first slider to 1 carries both along, to 1 - 170 = -169 and 1 + 170 = 171.
  Slider("VScroll2")->setValue(-170);
  EXPECT_THAT(ReadOuts(), ElementsAre("98", "-72", "98"));
  Slider("VScroll3")->setValue(170);
  EXPECT_THAT(ReadOuts(), ElementsAre("98", "-72", "268"));
  Slider("VScroll1")->setValue(1);
  EXPECT_THAT(ReadOuts(), ElementsAre("1", "-169", "171"));
  // Moving a slider makes no note.
  EXPECT_EQ(NotesMade(), 0);
}

TEST_F(MainWindowTest, TheLengthSliderSetsTheNoteLength) {
  output.ClearCalls();
  Slider("SliderLength")->setValue(100);
  EXPECT_EQ(sounds.noteLength, 100);
  Slider("SliderLength")->setValue(44100);
  EXPECT_EQ(sounds.noteLength, 44100);
  // The length only takes effect at the next note or replay, so moving the slider must not touch
  // the device.
  EXPECT_THAT(output.Described(), IsEmpty());
}

TEST_F(MainWindowTest, SettingAValueItAlreadyHasRaisesNothing) {
  // These tones are put in behind the slider's back. The slider already stands at 98, so setting
  // 98 again must not run the handler, which would overwrite them.
  sounds.tones = {5, 6, 7};
  Slider("VScroll1")->setValue(98);
  EXPECT_EQ(sounds.tones, (OscTones{5, 6, 7}));
  state.modFactors.at(0, 0) = 0.5;
  // The same check for a box: it is already 0, so the planted factor survives. The change to 1
  // below is a real one, and the factors are then back at their defaults.
  Box("ChkFm(0)")->SetValue(0);
  EXPECT_EQ(state.modFactors.at(0, 0), 0.5);
  Box("ChkFm(0)")->SetValue(1);
  EXPECT_EQ(state.modFactors, ModFactors{});
}

TEST_F(MainWindowTest, GenerateRendersPlaysAndEnablesReplay) {
  output.ClearCalls();
  Slider("SliderLength")->setValue(1000);
  Click("Play");

  // Each voice gets its new buffer before the old one is released, and all three are replaced
  // before any is written. A length of 1000 samples gives 2000 bytes, two per sample. All voices
  // are written but only v0 is played, the one whose Check1 box is on at start-up.
  EXPECT_THAT(
      output.Described(),
      ElementsAre("CreateSoundBuffer v0", "Release v0", "CreateSoundBuffer v1", "Release v1",
                  "CreateSoundBuffer v2", "Release v2", "WriteBuffer v0 @0 +2000",
                  "WriteBuffer v1 @0 +2000", "WriteBuffer v2 @0 +2000", "Play v0"));
  EXPECT_TRUE(Enabled("cmdSavWav"));
  EXPECT_TRUE(Enabled("Command1"));
  // The bar ends at the renderer's last width: (1000 / 100) * 2 twips.
  EXPECT_EQ(window->ProgressWidthTwips(), 20.0f);
  // The picture shows what plays: the note of oscillator 1, then silence.
  const auto* picture = Find<NotePicture>("Picture1");
  // These two are assertions that stop the test, because front() and back() below need at least
  // one column.
  ASSERT_TRUE(picture->ShowsWaveform());
  ASSERT_FALSE(picture->Columns().empty());
  EXPECT_LT(picture->Columns().front().low, 0);
  EXPECT_GT(picture->Columns().front().high, 0);
  EXPECT_EQ(picture->Columns().back(), (ColumnExtent{0, 0}));
}

TEST_F(MainWindowTest, PlayReplaysTheLastNoteAtTheCurrentLength) {
  Slider("SliderLength")->setValue(1000);
  Click("Play");
  // A copy, so that the comparison at the end can show that the replay did not render the note
  // again.
  const SampleBuffer note = sounds.sampleBuffers[0];
  output.ClearCalls();

  Slider("SliderLength")->setValue(300);
  Click("Command1");

  // The length is read at the time of the replay: 300 samples give 600 bytes. No buffer is
  // created, so the existing ones are used again.
  EXPECT_THAT(output.Described(), ElementsAre("WriteBuffer v0 @0 +600", "WriteBuffer v1 @0 +600",
                                              "WriteBuffer v2 @0 +600", "Play v0"));
  EXPECT_EQ(sounds.sampleBuffers[0], note);
}

TEST_F(MainWindowTest, SaveWavAsksFirstAndSavesOnlyOnYes) {
  Slider("SliderLength")->setValue(1000);
  Click("Play");
  Box("Check1(2)")->SetValue(1);  // brings up panel 3, which is fine here
  output.ClearCalls();

  // After No, neither a file nor a call to the device may appear, so the question has to come
  // before any work on the files.
  prompter.Script({Answer::No});
  Click("cmdSavWav");
  ASSERT_EQ(prompter.questions.size(), 1u);
  EXPECT_EQ(prompter.questions[0].prompt, "Save Over previous sound?");
  EXPECT_EQ(prompter.questions[0].title, "this will save as .wav");
  EXPECT_THAT(folder.Entries(), IsEmpty());
  EXPECT_THAT(output.Described(), IsEmpty());

  prompter.Script({Answer::Yes});
  Click("cmdSavWav");
  EXPECT_EQ(prompter.questions.size(), 2u);
  // There is no osc2.wav because Check1(1) is off. Check1(0) is on from the start and Check1(2)
  // was set above.
  EXPECT_THAT(folder.Entries(), ElementsAre("osc1.wav", "osc3.wav"));
  const std::optional<WavFile> wav = ReadWav(folder / "osc1.wav");
  ASSERT_TRUE(wav);
  // The file holds 44100 samples although the length is set to 1000, and only the first 1000 are
  // compared with the buffer. The size is asserted first so that begin() + 1000 stays in range.
  ASSERT_EQ(wav->samples.size(), 44100u);
  EXPECT_TRUE(std::equal(wav->samples.begin(), wav->samples.begin() + 1000,
                         sounds.sampleBuffers[0].begin()));
  EXPECT_THAT(prompter.notices, IsEmpty());

  // Asked again every time, files or not.
  prompter.Script({Answer::No});
  Click("cmdSavWav");
  EXPECT_EQ(prompter.questions.size(), 3u);
}

TEST_F(MainWindowTest, AFailedSaveSaysWhichFileAndWhy) {
  Click("Play");
  // Set up after the note is made and before the click, so the failure belongs to the save. The
  // text given here has to come through to the user in the notice.
  output.FailCall("SaveToFile", 1, "cannot write osc1.wav: Permission denied");
  prompter.Script({Answer::Yes});
  Click("cmdSavWav");
  ASSERT_EQ(prompter.notices.size(), 1u);
  EXPECT_EQ(prompter.notices[0].kind, NoticeKind::Warning);
  EXPECT_THAT(prompter.notices[0].text, HasSubstr("cannot write osc1.wav: Permission denied"));
}

struct KeyCase {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int pitch;  // 0: no note
};

// MainWindowTest already derives from the test base class, so only the parameter interface is
// added. TestWithParam would bring in that base a second time.
class KeyTest : public MainWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, ALetterKeySetsThePitchAndMakesANote) {
  const KeyCase& key = GetParam();
  ShowAndActivate();
  Slider("SliderLength")->setValue(100);
  output.ClearCalls();

  PressKey(key.key, key.modifiers);

  // For a key outside the map the pitch must stay at its start-up value as well. The test ends
  // here because the checks below expect a note.
  if (key.pitch == 0) {
    EXPECT_EQ(NotesMade(), 0);
    EXPECT_EQ(Slider("VScroll1")->value(), 98);
    return;
  }
  EXPECT_EQ(NotesMade(), 1);
  EXPECT_EQ(Slider("VScroll1")->value(), key.pitch);
  EXPECT_EQ(sounds.tones.tone1, key.pitch);
  const std::string pitch = std::to_string(key.pitch);
  // All three read-outs agree because the second and third sliders stand at 0, so those tones
  // equal the first.
  EXPECT_THAT(ReadOuts(), ElementsAre(pitch, pitch, pitch));
  EXPECT_TRUE(Enabled("Command1"));
}

// Z appears with Shift, Control and Alt to show that modifiers do not change the pitch. The cases
// with 0 are a digit, a function key, the space bar and a punctuation key.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    ::testing::Values(
        KeyCase{Qt::Key_Z, Qt::NoModifier, 65}, KeyCase{Qt::Key_M, Qt::NoModifier, 92},
        KeyCase{Qt::Key_A, Qt::NoModifier, 98}, KeyCase{Qt::Key_L, Qt::NoModifier, 155},
        KeyCase{Qt::Key_Q, Qt::NoModifier, 164}, KeyCase{Qt::Key_Y, Qt::NoModifier, 220},
        KeyCase{Qt::Key_P, Qt::NoModifier, 277}, KeyCase{Qt::Key_Z, Qt::ShiftModifier, 65},
        KeyCase{Qt::Key_Z, Qt::ControlModifier, 65}, KeyCase{Qt::Key_Z, Qt::AltModifier, 65},
        KeyCase{Qt::Key_5, Qt::NoModifier, 0}, KeyCase{Qt::Key_F1, Qt::NoModifier, 0},
        KeyCase{Qt::Key_Space, Qt::NoModifier, 0}, KeyCase{Qt::Key_Semicolon, Qt::NoModifier, 0}));

TEST_F(MainWindowTest, CapsLockMakesNoDifference) {
  ShowAndActivate();
  Slider("SliderLength")->setValue(100);
  // With Caps Lock on, the letter comes with its capital as its text.
  QKeyEvent capital(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("Z"));
  // Sent to the native window's handle, the event is passed on by Qt as a real key press would be.
  // The key code is still Key_Z and only the text differs, so the note must be chosen by the code.
  QApplication::sendEvent(window->windowHandle(), &capital);
  EXPECT_EQ(sounds.tones.tone1, 65);
}

TEST_F(MainWindowTest, EveryLetterOfTheKeyMapMakesItsNote) {
  ShowAndActivate();
  Slider("SliderLength")->setValue(100);
  // The cast works because Qt's codes for letter keys equal the codes of the capital letters,
  // which is also why the message can print the code as a character.
  for (const KeyMapEntry& entry : KeyMap) {
    PressKey(static_cast<Qt::Key>(entry.keyCode));
    EXPECT_EQ(sounds.tones.tone1, entry.pitch) << char(entry.keyCode);
  }
}

TEST_F(MainWindowTest, KeysWithADetuneShowTheFollowingPitches) {
  ShowAndActivate();
  Slider("SliderLength")->setValue(100);
  // The distance of -170 stays while keys change the first tone: P gives 277 - 170 = 107 and Z
  // gives 65 - 170 = -105. The third slider is at 0, so its tone equals the first.
  Slider("VScroll2")->setValue(-170);
  PressKey(Qt::Key_P);
  EXPECT_THAT(ReadOuts(), ElementsAre("277", "107", "277"));
  PressKey(Qt::Key_Z);
  EXPECT_THAT(ReadOuts(), ElementsAre("65", "-105", "65"));
  EXPECT_EQ(sounds.tones, (OscTones{65, -105, 65}));
}

TEST_F(MainWindowTest, KeysReachTheWindowFirstOnceEachAndStillReachTheFocusedControl) {
  ShowAndActivate();
  Slider("SliderLength")->setValue(100);
  TrackBar* length = Slider("SliderLength");
  length->setFocus();
  output.ClearCalls();

  // The letter travels on from the slider, which ignores it, to the window.
  PressKey(Qt::Key_A);
  EXPECT_EQ(NotesMade(), 1);

  // A key outside the map makes no note and still moves the slider.
  PressKey(Qt::Key_Right);
  // One arrow press is one step, from 100 to 101. This new length is used again in the last check
  // of the test.
  EXPECT_EQ(length->value(), 101);
  EXPECT_EQ(sounds.noteLength, 101);
  EXPECT_EQ(NotesMade(), 1);

  // The tone slider under arrow keys: Down moves it away from the top.
  Slider("VScroll1")->setFocus();
  PressKey(Qt::Key_Down);
  // Down raises the value, from 98 to 99, so low values are at the top. Page Up then takes off a
  // page of 5, leaving 94.
  EXPECT_EQ(Slider("VScroll1")->value(), 99);
  EXPECT_THAT(ReadOuts(), ElementsAre("99", "99", "99"));
  PressKey(Qt::Key_PageUp);
  EXPECT_EQ(Slider("VScroll1")->value(), 94);

  // The space bar presses a focused button.
  Find("Command1")->setFocus();
  output.ClearCalls();
  PressKey(Qt::Key_Space);
  // A replay at the length the arrow key left behind: 101 samples make 202 bytes.
  EXPECT_THAT(output.Described(), ElementsAre("WriteBuffer v0 @0 +202", "WriteBuffer v1 @0 +202",
                                              "WriteBuffer v2 @0 +202", "Play v0"));
}

TEST_F(MainWindowTest, ALetterMakesItsNoteBeforeAControlThatTakesLettersGetsIt) {
  ShowAndActivate();
  Slider("SliderLength")->setValue(100);
  // No control of the window takes letters; one that does shows that the
  // window neither waits for the control nor takes the key from it.
  auto* typing = new QLineEdit(window.get());
  // The window is the parent and deletes the field, so the test must not. A child added to a
  // parent that is already visible stays hidden until it is shown.
  typing->show();
  typing->setFocus();
  output.ClearCalls();
  // Starts at -1 so that a signal that never came cannot pass for zero notes. The slot stores the
  // count at the moment the letter arrives in the field, and a count of 1 there proves that the
  // note came first.
  int notesWhenTyped = -1;
  QObject::connect(typing, &QLineEdit::textChanged, [&] { notesWhenTyped = NotesMade(); });

  PressKey(Qt::Key_A);

  EXPECT_EQ(typing->text(), "a");
  EXPECT_EQ(notesWhenTyped, 1);
  EXPECT_EQ(NotesMade(), 1);
}

TEST_F(MainWindowTest, LettersMakeNoNoteWhileAQuestionIsOpen) {
  ShowAndActivate();
  Slider("SliderLength")->setValue(100);
  output.ClearCalls();
  const auto question = MakeQuestionBox({"Exit?", "Quit"});
  // show() returns at once, unlike exec(), so the test can press a key while the question is still
  // open.
  question->show();
  PressKey(Qt::Key_A);
  EXPECT_EQ(NotesMade(), 0);
}

TEST_F(MainWindowTest, HeldKeysMakeANoteForEveryRepeat) {
  ShowAndActivate();
  Slider("SliderLength")->setValue(100);
  output.ClearCalls();
  for (int i = 0; i < 3; ++i) {
    // The last argument marks the event as an automatic repeat, as Qt reports a key held down. A
    // handler that skipped repeats would make no note here.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"), true);
    QApplication::sendEvent(window->windowHandle(), &repeat);
  }
  EXPECT_EQ(NotesMade(), 3);
}

TEST_F(MainWindowTest, ExitAnsweredNoKeepsTheProgramInTheStateItLeft) {
  ShowAndActivate();
  Click("Play");
  // A value other than the default, so the check below can show that leaving resets the factors
  // even though the answer is No.
  state.modFactors.at(0, 1) = 0.25;
  output.ClearCalls();

  prompter.Script({Answer::No});
  Click("CmdExit");

  ASSERT_EQ(prompter.questions.size(), 1u);
  EXPECT_EQ(prompter.questions[0].prompt, "Exit?");
  EXPECT_EQ(prompter.questions[0].title, "Quit");
  EXPECT_EQ(endRequests, 0);
  // The answer No does not bring back what Exit did before asking: the keyboard sign stays off,
  // the factors stay reset and the panels stay in existence.
  EXPECT_FALSE(KeyboardActiveShown());
  // Never shown before, the panels and the help window now exist, hidden.
  for (int osc : {1, 2}) {
    ASSERT_NE(window->ExistingPanel(osc), nullptr);
    EXPECT_FALSE(window->ExistingPanel(osc)->isVisible());
  }
  ASSERT_NE(window->ExistingHelp(), nullptr);
  EXPECT_FALSE(window->ExistingHelp()->isVisible());
  EXPECT_EQ(state.modFactors, ModFactors{});
  EXPECT_TRUE(Enabled("Command1"));
  EXPECT_TRUE(Enabled("cmdSavWav"));
  // The order matters: all voices are stopped, then the device is opened again, and only then is
  // each buffer replaced, the new one created before the old one is released.
  EXPECT_THAT(output.Described(), ElementsAre("Stop v0", "Stop v1", "Stop v2", "OpenDefaultDevice",
                                              "SetCooperativeLevel", "CreateSoundBuffer v0",
                                              "Release v0", "CreateSoundBuffer v1", "Release v1",
                                              "CreateSoundBuffer v2", "Release v2"));
}

TEST_F(MainWindowTest, ExitAnsweredYesEndsTheProgram) {
  ShowAndActivate();
  output.ClearCalls();
  prompter.Script({Answer::Yes});
  Click("CmdExit");
  // The window asks for the end through a callback and does not quit by itself, so the test can go
  // on and count the requests.
  EXPECT_EQ(endRequests, 1);
  EXPECT_TRUE(prompter.ScriptUsed());
  EXPECT_THAT(prompter.notices, IsEmpty());
  // The voices were stopped and the device opened again before the question.
  ASSERT_FALSE(output.Described().empty());
  EXPECT_EQ(output.Described().front(), "Stop v0");
}

TEST_F(MainWindowTest, AWindowManagerCloseRunsExitInstead) {
  ShowAndActivate();
  prompter.Script({Answer::No});
  // close() returns false when the window refuses the close event. The request must lead to the
  // same question as the Exit button, with the same effects on the panels and the keyboard sign.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(prompter.questions.size(), 1u);
  EXPECT_EQ(prompter.questions[0].prompt, "Exit?");
  EXPECT_FALSE(KeyboardActiveShown());
  EXPECT_NE(window->ExistingPanel(1), nullptr);
  EXPECT_EQ(endRequests, 0);

  prompter.Script({Answer::Yes});
  // With Yes the test checks only that the end was requested, exactly once over both attempts,
  // since the first was answered No.
  window->close();
  EXPECT_EQ(endRequests, 1);
}

TEST_F(MainWindowTest, TheMainWindowHasNoCloseMinimiseOrMaximiseBox) {
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // The system menu is checked too, because it can offer closing and resizing without any of the
  // boxes.
  EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
}

TEST(SoundOffTest, TheUserIsToldOnceWhenNoSoundCanBeHeard) {
  TempFolder folder;
  // Makes the temporary folder the current one, so that the osc1.wav saved below lands there and
  // not where the tests were started.
  CurrentFolder current(folder.path());
  const std::unique_ptr<AudioOutput> silent = MakeSilentOutput();
  ScriptedPrompter prompter;
  std::ostringstream errors;
  Session session(*silent, prompter, errors);
  MainWindow window(
      session, [] {}, std::nullopt);
  EXPECT_THAT(prompter.statuses, IsEmpty());  // not before the window is up

  window.show();
  // Lets the events of showing the window run. The notice is expected only after them, which is
  // why the list was still empty above.
  QApplication::processEvents();
  ASSERT_EQ(prompter.statuses.size(), 1u);
  EXPECT_THAT(prompter.statuses[0].notice.text, HasSubstr("cannot be heard"));
  EXPECT_THAT(prompter.statuses[0].notice.text, HasSubstr("Save .Wav"));

  // Notes are still made and saved; the user is not told again.
  window.Generate();
  // Exit answered No opens the device again, as the exit test shows, so this is a second occasion
  // on which the notice could wrongly be repeated.
  prompter.Script({Answer::No});
  window.Exit();
  prompter.Script({Answer::Yes});
  window.SaveWav();
  EXPECT_EQ(prompter.statuses.size(), 1u);
  EXPECT_THAT(prompter.notices, IsEmpty());
  EXPECT_TRUE(std::filesystem::exists(folder / "osc1.wav"));
}

// A device that cannot be opened, and the notes that then cannot be played,
// reach the user once each, in the sound output's status notice and on the
// error stream.
TEST(SoundOutputFailureTest, AFailedDeviceAndTheNotesThatFailAreToldOnce) {
  TempFolder folder;
  CurrentFolder current(folder.path());
  RecordingOutput output;
  // Has to come before the window is made, because its start-up opens the device.
  output.FailCall("OpenDefaultDevice", 1, "no sound server");
  ScriptedPrompter prompter;
  std::ostringstream errors;
  Session session(output, prompter, errors);
  MainWindow window(
      session, [] {}, std::nullopt);
  EXPECT_THAT(prompter.statuses, IsEmpty());
  window.show();
  QApplication::processEvents();
  // Three notes from the button's function and one from a key make four failures by two routes,
  // yet they may add only a single status.
  for (int k = 0; k < 3; ++k) window.Generate();
  window.KeyDown(Qt::Key_A);

  EXPECT_THAT(prompter.notices, IsEmpty());
  // One status for the device and one for the notes. The count is asserted because both entries
  // are read by index below.
  ASSERT_EQ(prompter.statuses.size(), 2u);
  EXPECT_EQ(prompter.statuses[0].notice.text,
            "The sound output could not be opened: no sound server.");
  EXPECT_EQ(prompter.statuses[1].notice.text,
            "The note could not be played: no sound device is open.");
  // The stream carries the same two texts, each once, with the program's name in front and a line
  // end behind.
  EXPECT_EQ(errors.str(),
            "vorix: The sound output could not be opened: no sound server.\n"
            "vorix: The note could not be played: no sound device is open.\n");
}

TEST_F(MainWindowTest, NoNoticeWhenTheSoundDeviceIsReal) {
  // Shows the window and runs its events just as the sound-off test does, so that a notice would
  // have had its chance to appear before the lists are checked.
  window->show();
  QApplication::processEvents();
  EXPECT_THAT(prompter.notices, IsEmpty());
  EXPECT_THAT(prompter.statuses, IsEmpty());
}

}  // namespace
}  // namespace vorix::testing

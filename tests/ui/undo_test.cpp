// Undo and redo of the settings as the user meets them: steps made by
// dragging and keying sliders, clicking check boxes, Open Preset and New,
// taken back and made again from the main window's menu and keys and the
// panels' keys.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QUndoStack>
#include <cctype>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "preset_lines.h"
#include "rendered_note.h"
#include "slider_thumb.h"
#include "synth/key_map.h"
#include "ui/setting_history.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What the settings are and what follows from them: every setting, the
// pitches with their read-outs, and the note length.
struct Outcome {
  SettingValues values;
  // The tones and the note length come from the rig's sounds and the other fields from the window,
  // so a setting put back on its control but not passed on to the sound shows up as a difference.
  OscTones tones;
  std::vector<std::string> readOuts;
  std::int32_t noteLength;
};

// The steps below act through mouse and key events on the real controls, so each one takes the
// path a user's input takes into the undo stack. They are public because the actions of a sequence
// are plain functions that call them from outside the class.
class UndoTest : public WindowTest {
 public:
  // For the steps of the sequences below.
  using WindowTest::Click;
  using WindowTest::folder;
  using WindowTest::prompter;

  // The control of a setting on whichever window holds it; a panel is made
  // hidden when it does not exist.
  QWidget& Control(SettingId id) {
    // Oscillators count from 0 in the code: the main window holds 0, and the panels are numbered 1
    // and 2, so Window::Osc2 is panel 1.
    const Window on = kSettings[id].window;
    QWidget& holder = on == Window::Main ? static_cast<QWidget&>(*window)
                                         : window->Panel(on == Window::Osc2 ? 1 : 2);
    auto* control = holder.findChild<QWidget*>(ControlObjectName(id));
    EXPECT_NE(control, nullptr) << id;
    return *control;
  }
  // Meant for settings shown on a slider; for a check box's id the cast gives null and there is
  // nothing to refer to.
  TrackBar& SliderOf(SettingId id) { return *qobject_cast<TrackBar*>(&Control(id)); }

  // The thumb dragged by the mouse along the channel, in four moves of a
  // quarter of the distance each, and released.
  void Drag(SettingId id, int pixels) {
    TrackBar& slider = SliderOf(id);
    const QPoint start = SliderThumb(slider);
    // The division drops the remainder, so the whole way can fall short of the pixels asked for:
    // 60 gives four moves of 15, but 50 gives four of 12, which is 48.
    const QPoint quarter =
        slider.orientation() == Qt::Horizontal ? QPoint(pixels / 4, 0) : QPoint(0, pixels / 4);
    // The spy proves that the drag changed the value several times. With a single change, a test
    // that expects one step would pass even if the moves did not merge. Three of the four moves
    // are enough, since a short one may not reach the next value.
    const QSignalSpy moves(&slider, &QSlider::valueChanged);
    QTest::mousePress(&slider, Qt::LeftButton, {}, start);
    for (int move = 1; move <= 4; ++move) QTest::mouseMove(&slider, start + quarter * move);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, start + quarter * 4);
    EXPECT_GE(moves.count(), 3) << "a drag of several moves";
  }

  // A drag that leaves the thumb where it started.
  void DragAndBack(SettingId id, int pixels) {
    // The value must really leave its start and return, which the spy and the last check establish
    // together. The sequence that uses this then expects no step from it, although the value
    // changed on the way.
    TrackBar& slider = SliderOf(id);
    const QPoint start = SliderThumb(slider);
    const QPoint away =
        slider.orientation() == Qt::Horizontal ? QPoint(pixels, 0) : QPoint(0, pixels);
    const int before = slider.value();
    const QSignalSpy moves(&slider, &QSlider::valueChanged);
    QTest::mousePress(&slider, Qt::LeftButton, {}, start);
    QTest::mouseMove(&slider, start + away / 2);
    QTest::mouseMove(&slider, start + away);
    QTest::mouseMove(&slider, start);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, start);
    EXPECT_GE(moves.count(), 3) << "a drag there and back";
    EXPECT_EQ(slider.value(), before);
  }

  // A click on the main window where no control stands.
  QPoint Background() const {
    // Tries points 5 pixels apart, row by row from the top left. childAt gives null where just the
    // window itself lies under the point. The result depends on the layout, so it is looked up
    // anew for each click.
    for (int y = 5; y < window->height(); y += 5) {
      for (int x = 5; x < window->width(); x += 5) {
        if (window->childAt(x, y) == nullptr) return {x, y};
      }
    }
    ADD_FAILURE() << "no background";
    return {};
  }
  void ClickBackground() { QTest::mouseClick(window.get(), Qt::LeftButton, {}, Background()); }

  // The control's window made the active window, the control given the
  // focus and the key pressed there, as often as asked.
  void Key(SettingId id, Qt::Key key, int times) {
    QWidget& control = Control(id);
    // For a setting of oscillator 2 or 3 this is its panel, which Control may just have made
    // hidden. It has to be shown and active before the control can take the focus.
    QWidget& holder = *control.window();
    if (!holder.isVisible()) holder.show();
    Activate(holder);
    control.setFocus();
    // A failed ASSERT leaves just this helper and not the test that called it, so the caller goes
    // on without the key presses.
    ASSERT_TRUE(control.hasFocus()) << kSettings[id].name;
    for (int k = 0; k < times; ++k) WindowTest::PressKey(holder, key);
  }

  void ClickBox(SettingId id) { QTest::mouseClick(&Control(id), Qt::LeftButton); }

  void Open(const std::optional<std::string>& file) {
    // The answer has to be in place before the click, because the command asks for its file while
    // the click is handled. An empty optional stands for a cancelled dialog.
    prompter.ScriptFiles({file});
    Click("CmdLoad");
  }
  std::string PresetFile(const std::string& name, const std::string& line) const {
    WriteBytes(folder / name, line);
    return (folder / name).string();
  }

  // Takes a copy of the present state, so an Outcome taken earlier keeps its values while later
  // steps change the window.
  Outcome Now() {
    const Patch patch = window->CurrentPatch();
    Outcome now{{}, sounds.tones, ReadOuts(), sounds.noteLength};
    for (SettingId id = 0; id < kSettingCount; ++id) now.values[id] = GetSetting(patch, id);
    return now;
  }
  // Compares part by part, so a failure tells whether a setting, a tone, a read-out or the note
  // length went wrong.
  void ExpectOutcome(const Outcome& expected) {
    const Outcome now = Now();
    EXPECT_EQ(now.values, expected.values);
    EXPECT_EQ(now.tones, expected.tones);
    EXPECT_EQ(now.readOuts, expected.readOuts);
    EXPECT_EQ(now.noteLength, expected.noteLength);
  }

  const QUndoStack& Stack() const { return window->UndoStack(); }

  // The window's menu as a right click on its background opens it: what it
  // offers, with whether each entry can be chosen ("-" for a separator), up
  // to the recent presets and the tools after them, which tests of their own
  // check.
  std::vector<std::string> OpenMenu() {
    // A menu left open by an earlier call would make the visibility check below pass without this
    // click having opened anything.
    window->ContextMenu().hide();
    // The click goes to the native window and not to the widget: Qt makes the context menu event
    // from a right press that arrives there, while a mouse event sent straight to a widget brings
    // none.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, Background());
    EXPECT_TRUE(window->ContextMenu().isVisible());
    std::vector<std::string> entries;
    int separators = 0;
    for (const QAction* action : window->ContextMenu().actions()) {
      // The first separator is kept as "-" and the second ends the list, so the result reads like
      // "Undo", "Redo", "-", "Save Mix As…".
      if (action->isSeparator() && ++separators == 2) break;
      entries.push_back(action->isSeparator() ? "-"
                                              : action->text().toStdString() +
                                                    (action->isEnabled() ? "" : " (disabled)"));
    }
    return entries;
  }
  // The menu must be open, as OpenMenu leaves it. The entry is an index into all its actions,
  // separators included, and so matches the positions in OpenMenu's list: 0 is Undo and 1 is Redo.
  void ChooseInMenu(int entry) {
    QMenu& menu = window->ContextMenu();
    QTest::mouseClick(&menu, Qt::LeftButton, {},
                      menu.actionGeometry(menu.actions()[entry]).center());
    EXPECT_FALSE(menu.isVisible());
  }

  // Undo is called on the window and not on the stack, which the tests can only read, so what the
  // window does around an undo is part of the test.
  void UndoAll() {
    while (Stack().canUndo()) window->Undo();
  }
  void RedoAll() {
    while (Stack().canRedo()) window->Redo();
  }
};

using Action = std::function<void(UndoTest&)>;

// What the user does, and how many steps it should leave to undo.
struct Sequence {
  const char* name;
  std::vector<Action> actions;
  // The stack's count once all actions are done. Merged moves count as one, and an action that
  // changes nothing in the end adds none.
  int steps;
};

void PrintTo(const Sequence& sequence, std::ostream* out) {
  *out << sequence.name;
}

// This and the functions after it only describe a step. The sequences are built before any window
// exists, so the arguments are kept by value and the work waits until the test hands over its
// fixture.
Action Dragged(SettingId id, int pixels) {
  return [id, pixels](UndoTest& test) { test.Drag(id, pixels); };
}
Action Keyed(SettingId id, Qt::Key key, int times) {
  return [id, key, times](UndoTest& test) { test.Key(id, key, times); };
}
Action Clicked(SettingId id) {
  return [id](UndoTest& test) { test.ClickBox(id); };
}
// A preset of many values, oscillators 2 and 3 among them.
Action Opened() {
  return [](UndoTest& test) { test.Open(test.PresetFile("rich.bob", RichPresetLine())); };
}
Action OpenCancelled() {
  return [](UndoTest& test) { test.Open(std::nullopt); };
}
Action OpenFailed() {
  return [](UndoTest& test) {
    test.Open(test.PresetFile("short.bob", "1,2,3\r\n"));
    // This file is meant to fail and the notice about it is expected. Clearing it lets the
    // sequence test demand at the end that no notice is left, which then catches the unexpected
    // ones.
    test.prompter.notices.clear();
  };
}
Action NewFromResetBob() {
  return [](UndoTest& test) {
    // The file must be in the folder before the command runs, since New is to take its values from
    // there. They differ from a fresh window's, so the command makes a change that can be undone.
    WriteBytes(test.folder / "reset.bob",
               PresetLine({{3, "9"}, {13, "1"}, {22, "1"}, {43, "200"}, {45, "-5"}, {46, "1000"}}));
    test.Click("CmdReset");
  };
}
Action DraggedAndBack(SettingId id, int pixels) {
  return [id, pixels](UndoTest& test) { test.DragAndBack(id, pixels); };
}
Action BackgroundClicked() {
  return [](UndoTest& test) { test.ClickBackground(); };
}

class UndoSequenceTest : public UndoTest, public ::testing::WithParamInterface<Sequence> {};

TEST_P(UndoSequenceTest, UndoingAllGivesTheStartAndRedoingAllTheEnd) {
  ShowAndActivate();
  const Outcome start = Now();
  for (const Action& action : GetParam().actions) action(*this);
  const Outcome end = Now();
  // Counted before anything is undone. The index checked further down tells how many of these
  // steps are applied at the moment: 0 after undoing all and the full count after redoing all.
  EXPECT_EQ(Stack().count(), GetParam().steps);
  EXPECT_THAT(prompter.notices, IsEmpty());

  UndoAll();
  ExpectOutcome(start);
  EXPECT_EQ(Stack().index(), 0);
  RedoAll();
  ExpectOutcome(end);
  EXPECT_EQ(Stack().index(), GetParam().steps);
  // And once more, so that a step taken back and made again still holds both
  // ends.
  UndoAll();
  ExpectOutcome(start);
  RedoAll();
  ExpectOutcome(end);
}

// In "mixed", three presses of Up merge into one step, and the click, the drag, the preset, the
// End key, the click, New, the drag and the last click add one each, which gives 9. In "Open
// cancelled and failed" only the drag counts, which gives 1.
INSTANTIATE_TEST_SUITE_P(
    Sequences, UndoSequenceTest,
    ::testing::Values(
        // A slider's moves merge into one step until the user turns to
        // anything else.
        Sequence{"one drag", {Dragged(EnvelopeSetting(0), 60)}, 1},
        Sequence{"one slider keyed", {Keyed(kToneSetting, Qt::Key_Up, 5)}, 1},
        Sequence{"one slider keyed with different keys",
                 {Keyed(kToneSetting, Qt::Key_Up, 2), Keyed(kToneSetting, Qt::Key_PageDown, 2),
                  Keyed(kToneSetting, Qt::Key_Down, 1)},
                 1},
        Sequence{"keyed, another keyed, the first again",
                 {Keyed(kDetune2Setting, Qt::Key_Up, 2), Keyed(kDetune3Setting, Qt::Key_Down, 2),
                  Keyed(kDetune2Setting, Qt::Key_Up, 2)},
                 3},
        Sequence{"dragged twice", {Dragged(kToneSetting, 40), Dragged(kToneSetting, 40)}, 2},
        Sequence{"keyed, a click, keyed",
                 {Keyed(kLengthSetting, Qt::Key_Right, 2), BackgroundClicked(),
                  Keyed(kLengthSetting, Qt::Key_Right, 2)},
                 2},
        Sequence{"a drag back to where it started",
                 {Dragged(kDetune3Setting, 40), DraggedAndBack(EnvelopeSetting(1), 60)},
                 1},
        Sequence{"sliders keyed",
                 {Keyed(kLengthSetting, Qt::Key_PageUp, 3), Keyed(kDetune2Setting, Qt::Key_Up, 2),
                  Keyed(kToneSetting, Qt::Key_Down, 4)},
                 3},
        Sequence{"check boxes",
                 {Clicked(RowSwitchSetting(0, 1)), Clicked(OscSwitchSetting(2)),
                  Clicked(RowSwitchSetting(2, 0)), Clicked(OscSwitchSetting(0))},
                 4},
        // A check box's changes never merge: each press of Space is a
        // step, though neither the mouse nor the focus moves between them.
        Sequence{"a row switch pressed twice with Space",
                 {Keyed(RowSwitchSetting(0, 2), Qt::Key_Space, 2)},
                 2},
        Sequence{"a row switch on a panel pressed three times with Space",
                 {Clicked(OscSwitchSetting(1)), Keyed(RowSwitchSetting(1, 3), Qt::Key_Space, 3)},
                 4},
        Sequence{"rows on a panel",
                 {Clicked(OscSwitchSetting(1)), Dragged(MultiplySetting(1, 2), 50),
                  Keyed(DivideSetting(1, 4), Qt::Key_Right, 2), Clicked(RowSwitchSetting(1, 4))},
                 4},
        Sequence{"Open Preset", {Opened()}, 1},
        Sequence{"New with a reset.bob",
                 {Dragged(kToneSetting, 80), Clicked(OscSwitchSetting(1)), NewFromResetBob()},
                 3},
        Sequence{"Open cancelled and failed",
                 {Dragged(kLengthSetting, 30), OpenCancelled(), OpenFailed()},
                 1},
        Sequence{
            "mixed",
            {Keyed(kToneSetting, Qt::Key_Up, 3), Clicked(OscSwitchSetting(1)),
             Dragged(MultiplySetting(1, 0), 60), Opened(),
             Keyed(EnvelopeSetting(2), Qt::Key_End, 1), Clicked(RowSwitchSetting(0, 4)),
             NewFromResetBob(), Dragged(kDetune3Setting, -40), Clicked(RowSwitchSetting(1, 1))},
            9}),
    [](const ::testing::TestParamInfo<Sequence>& sequence) {
      // GoogleTest takes only letters, digits and underscores in a test's name, and the names must
      // differ. "keyed, a click, keyed" becomes "keyed__a_click__keyed", so two sequences must not
      // differ in punctuation alone.
      std::string name = sequence.param.name;
      for (char& c : name) {
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST_F(UndoTest, LetterKeysAreNoStepsAndUndoLeavesTheirToneAlone) {
  ShowAndActivate();
  // A value set from code leaves no step: the count of 1 expected below is the drag's alone.
  window->SetControlValue(kLengthSetting, 100);
  Drag(MultiplySetting(0, 0), 60);
  ASSERT_NE(SliderOf(MultiplySetting(0, 0)).value(), 2);
  for (Qt::Key key : {Qt::Key_Z, Qt::Key_P, Qt::Key_Q}) PressKey(key);
  // A note from elsewhere, such as a MIDI keyboard, takes the session's own
  // letter-key path.
  ASSERT_TRUE(session.PressKey('W'));
  EXPECT_EQ(NotesMade(), 4);
  EXPECT_EQ(Stack().count(), 1);

  // Forgets the four notes made so far, so that the count of 0 at the end speaks of the undo
  // alone.
  output.ClearCalls();
  window->Undo();
  EXPECT_EQ(SliderOf(MultiplySetting(0, 0)).value(), 2);
  EXPECT_EQ(SliderOf(kToneSetting).value(), 174);
  EXPECT_EQ(sounds.tones.tone1, 174);
  EXPECT_EQ(NotesMade(), 0);
}

TEST_F(UndoTest, ALetterKeyEndsTheMergeOfTheToneSlidersMoves) {
  ShowAndActivate();
  window->SetControlValue(kLengthSetting, 100);
  // The tone starts at 98. These two presses make the first step, Z then sets 65 without a step,
  // and the next two presses make the second step, starting from 65. The first undo therefore
  // gives 65 and the second 98, the value from before the first step.
  Key(kToneSetting, Qt::Key_Down, 2);
  PressKey(Qt::Key_Z);
  Key(kToneSetting, Qt::Key_Down, 2);
  ASSERT_EQ(Stack().count(), 2);
  window->Undo();
  EXPECT_EQ(SliderOf(kToneSetting).value(), 65);
  window->Undo();
  EXPECT_EQ(SliderOf(kToneSetting).value(), 98);
  EXPECT_THAT(ReadOuts(), ElementsAre("98", "98", "98"));
}

TEST_F(UndoTest, CtrlZOnTheMainWindowPlaysZAndTheClassicKeysUndoAndRedo) {
  ShowAndActivate();
  window->SetControlValue(kLengthSetting, 100);
  Drag(EnvelopeSetting(0), 60);
  const int moved = SliderOf(EnvelopeSetting(0)).value();
  ASSERT_NE(moved, 0);
  output.ClearCalls();

  for (Qt::KeyboardModifiers ctrl :
       {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
    // Reset before each press, so that the 65 of Z found afterwards must come from this press and
    // not from the one before.
    sounds.tones.tone1 = 0;
    PressKey(Qt::Key_Z, ctrl);
    EXPECT_EQ(sounds.tones.tone1, 65);
    EXPECT_EQ(SliderOf(EnvelopeSetting(0)).value(), moved);
    EXPECT_EQ(Stack().index(), 1);
  }
  EXPECT_EQ(NotesMade(), 2);

  PressKey(Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(SliderOf(EnvelopeSetting(0)).value(), 0);
  EXPECT_EQ(Stack().index(), 0);
  PressKey(Qt::Key_Backspace, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(SliderOf(EnvelopeSetting(0)).value(), moved);
  EXPECT_EQ(Stack().index(), 1);
  EXPECT_EQ(NotesMade(), 2);
}

TEST_F(UndoTest, NoShortcutTakesALetterKeyWhateverTheModifiers) {
  ShowAndActivate();
  window->SetControlValue(kLengthSetting, 100);
  // Both Undo and Redo can be used.
  Key(kDetune2Setting, Qt::Key_Up, 1);
  Key(kDetune3Setting, Qt::Key_Up, 1);
  window->Undo();
  // A shortcut whose action is disabled would let its key through to the keyboard, so a clash with
  // a letter would go unnoticed unless both actions are enabled.
  ASSERT_TRUE(Stack().canUndo() && Stack().canRedo());
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers alt = Qt::AltModifier;
  for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), shift, ctrl, alt, ctrl | shift,
                                          shift | alt, ctrl | alt, ctrl | shift | alt}) {
    for (const KeyMapEntry& entry : KeyMap) {
      SCOPED_TRACE(std::string(1, static_cast<char>(entry.keyCode)) + " with modifiers " +
                   std::to_string(modifiers.toInt()));
      output.ClearCalls();
      // Qt's codes for the Latin letter keys equal their capital letters in ASCII, so the map's
      // key code can be used as it is.
      PressKey(static_cast<Qt::Key>(entry.keyCode), modifiers);
      EXPECT_EQ(NotesMade(), 1);
      EXPECT_EQ(sounds.tones.tone1, entry.pitch);
    }
  }
  // Two steps were made and one was undone. An undo or redo set off by one of the keys would have
  // moved the index, and a new step would have changed the count.
  EXPECT_EQ(Stack().index(), 1);
  EXPECT_EQ(Stack().count(), 2);
}

TEST_F(UndoTest, OnThePanelsCtrlZAndTheClassicKeysUndoAndRedo) {
  ShowAndActivate();
  // Three presses take this slider from 2 to 5 as step 1, and one press takes the Divide slider on
  // the other panel from 2 to 1 as step 2. The values expected in the loop follow from the index
  // alone.
  Key(MultiplySetting(1, 0), Qt::Key_Right, 3);
  Key(DivideSetting(2, 4), Qt::Key_Left, 1);
  ASSERT_EQ(SliderOf(MultiplySetting(1, 0)).value(), 5);
  OscillatorPanel& osc2 = *window->ExistingPanel(1);
  OscillatorPanel& osc3 = *window->ExistingPanel(2);
  // The rows run in order and each starts from the index the one before left, beginning at 2. Both
  // panels work on the same stack: the third press, on oscillator 2's panel, takes back the step
  // made on oscillator 3's.
  const struct {
    OscillatorPanel& panel;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int index;  // of the stack afterwards
  } presses[] = {
      {osc3, Qt::Key_Z, Qt::ControlModifier, 1},
      {osc3, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 2},
      {osc2, Qt::Key_Z, Qt::ControlModifier, 1},
      {osc2, Qt::Key_Z, Qt::ControlModifier, 0},
      {osc2, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 1},
      {osc2, Qt::Key_Backspace, Qt::AltModifier, 0},
      {osc3, Qt::Key_Backspace, Qt::ShiftModifier | Qt::AltModifier, 1},
      {osc3, Qt::Key_Backspace, Qt::ShiftModifier | Qt::AltModifier, 2},
  };
  for (const auto& press : presses) {
    Activate(press.panel);
    WindowTest::PressKey(press.panel, press.key, press.modifiers);
    EXPECT_EQ(Stack().index(), press.index);
    EXPECT_EQ(SliderOf(MultiplySetting(1, 0)).value(), press.index >= 1 ? 5 : 2);
    EXPECT_EQ(SliderOf(DivideSetting(2, 4)).value(), press.index == 2 ? 1 : 2);
  }
  // Letters still make no note from a panel.
  output.ClearCalls();
  WindowTest::PressKey(osc2, Qt::Key_Z);
  WindowTest::PressKey(osc3, Qt::Key_P);
  EXPECT_EQ(NotesMade(), 0);
}

TEST_F(UndoTest, UndoAndRedoRunTheFollowUpsOfTheirChanges) {
  ShowAndActivate();
  // A row switch resets every modulator factor.
  ClickBox(RowSwitchSetting(0, 0));
  // Puts in a value that a reset must wipe out. Without it the factors would already be equal to
  // the fresh ones and the check would prove nothing. The redo gets its own mark in another place.
  state.modFactors.at(0, 0) = 0.5;
  window->Undo();
  EXPECT_EQ(state.modFactors, ModFactors{});
  state.modFactors.at(1, 2) = 0.5;
  window->Redo();
  EXPECT_EQ(state.modFactors, ModFactors{});

  // An oscillator switch follows the panel rule.
  ClickBox(OscSwitchSetting(1));
  ASSERT_TRUE(PanelShown(1));
  window->ExistingPanel(1)->close();
  // A deferred delete normally waits for the event loop, which does not run here, so the closed
  // panel is made to go at once.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  window->Undo();
  EXPECT_EQ(window->ControlValue(OscSwitchSetting(1)), 0);
  EXPECT_FALSE(PanelShown(1));
  window->Redo();
  EXPECT_TRUE(PanelShown(1));
}

TEST_F(UndoTest, UndoAndRedoOfAStepOnAPanelClosedSinceShowTheChangeOnThePanel) {
  ShowAndActivate();
  window->ShowPanel(1);
  Drag(MultiplySetting(1, 1), 60);
  const int moved = SliderOf(MultiplySetting(1, 1)).value();
  ASSERT_NE(moved, 2);
  window->ExistingPanel(1)->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(window->ExistingPanel(1), nullptr);

  window->Undo();
  EXPECT_TRUE(PanelShown(1));
  EXPECT_EQ(window->ControlValue(MultiplySetting(1, 1)), 2);
  EXPECT_FALSE(PanelShown(2));

  // Hidden this time and not closed, so the panel still exists: redo has to show an existing panel
  // as well as undo had to make a new one.
  window->ExistingPanel(1)->hide();
  window->Redo();
  EXPECT_TRUE(PanelShown(1));
  EXPECT_EQ(window->ControlValue(MultiplySetting(1, 1)), moved);
}

TEST_F(UndoTest, UndoOfAStepOnTheMainWindowOnlyOpensNoPanel) {
  ShowAndActivate();
  Drag(MultiplySetting(0, 1), 60);
  window->Undo();
  window->Redo();
  EXPECT_FALSE(PanelShown(1));
  EXPECT_FALSE(PanelShown(2));
}

TEST_F(UndoTest, UndoOfACommandShowsEveryPanelItChanged) {
  ShowAndActivate();
  // A row of each panel changed.
  Open(PresetFile("rows.bob", PresetLine({{kSettings[MultiplySetting(1, 0)].filePosition, "5"},
                                          {kSettings[DivideSetting(2, 1)].filePosition, "6"}})));
  ASSERT_EQ(Stack().count(), 1);
  for (int osc : {1, 2}) {
    ASSERT_NE(window->ExistingPanel(osc), nullptr);
    window->ExistingPanel(osc)->close();
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  window->Undo();
  EXPECT_TRUE(PanelShown(1));
  EXPECT_TRUE(PanelShown(2));
}

TEST_F(UndoTest, TheMenuNamesTheStepsToUndoAndRedo) {
  ShowAndActivate();
  EXPECT_THAT(OpenMenu(), ElementsAre("Undo (disabled)", "Redo (disabled)", "-",
                                      "Save Mix As\u2026 (disabled)"));

  Drag(MultiplySetting(0, 2), 60);
  // The value is read from the slider, as the distance in pixels does not tell it. The menu counts
  // rows from 1, so row index 2 appears as "row 3".
  const int moved = SliderOf(MultiplySetting(0, 2)).value();
  EXPECT_THAT(OpenMenu(), ElementsAre("Undo Multiply, row 3", "Redo (disabled)", "-",
                                      "Save Mix As\u2026 (disabled)"));
  ChooseInMenu(0);
  EXPECT_EQ(SliderOf(MultiplySetting(0, 2)).value(), 2);
  EXPECT_THAT(OpenMenu(), ElementsAre("Undo (disabled)", "Redo Multiply, row 3", "-",
                                      "Save Mix As\u2026 (disabled)"));
  ChooseInMenu(1);
  EXPECT_EQ(SliderOf(MultiplySetting(0, 2)).value(), moved);

  Opened()(*this);
  EXPECT_THAT(OpenMenu(),
              ElementsAre("Undo Open Preset", "Redo (disabled)", "-", "Save Mix As\u2026"));
  // New follows Open Preset as a step of its own. Taking it back leaves Open Preset as the next
  // step to undo and New as the one to redo.
  NewFromResetBob()(*this);
  EXPECT_THAT(OpenMenu(), ElementsAre("Undo New", "Redo (disabled)", "-", "Save Mix As\u2026"));
  ChooseInMenu(0);
  EXPECT_THAT(OpenMenu(), ElementsAre("Undo Open Preset", "Redo New", "-", "Save Mix As\u2026"));
  window->ContextMenu().hide();
}

// Undo takes the settings back through the values the step passed through,
// last first, and redo forward again: a setting's follow-up, run as each
// value is set, meets the other settings as they stood at that point.
TEST(SettingHistoryTest, UndoRetracesAStepBackwardsAndRedoForwards) {
  SettingValues values{};
  for (SettingId id = 0; id < kSettingCount; ++id) values[id] = kSettings[id].createdWith;
  std::vector<SettingValues> seen;
  SettingHistory* reported = nullptr;
  // Plays the window's part: stores the value, notes how all settings stand and reports the change
  // to the history. Undo and Redo set values through it too, so Changed is also called from within
  // them.
  const auto set = [&](SettingId id, int value) {
    values[id] = value;
    seen.push_back(values);
    reported->Changed(id, value, false, [] {});
  };
  // The history needs the function when it is made, and the function needs the history, so the
  // pointer is filled in just afterwards. Nothing may call set before that.
  SettingHistory history(set, [](Window) {});
  reported = &history;

  seen.push_back(values);
  history.Record(QStringLiteral("Three"), [&] {
    set(kToneSetting, 300);
    set(kLengthSetting, 1000);
    set(MultiplySetting(0, 0), 5);
  });
  const std::vector<SettingValues> step = seen;
  // The start and one entry after each of the three changes.
  ASSERT_EQ(step.size(), 4u);

  // The list starts with the present state, as the step's own list did. If the step ran through
  // S0, S1, S2, S3, undo must give S3, S2, S1, S0, and redo S0 to S3 again.
  seen = {values};
  history.Undo();
  EXPECT_EQ(seen, std::vector<SettingValues>(step.rbegin(), step.rend()));
  seen = {values};
  history.Redo();
  EXPECT_EQ(seen, step);
}

// Rows and oscillators count from 0 in the code and from 1 in the names. Rows of the first
// oscillator go without its number, while its switch carries it.
TEST(StepNameTest, NamesTheSettingAsTheWindowsShowIt) {
  const struct {
    SettingId id;
    const char* name;
  } cases[] = {
      {MultiplySetting(0, 2), "Multiply, row 3"},
      {DivideSetting(0, 0), "Divide, row 1"},
      {RowSwitchSetting(0, 4), "Switch, row 5"},
      {MultiplySetting(1, 0), "Multiply, row 1, oscillator 2"},
      {DivideSetting(2, 3), "Divide, row 4, oscillator 3"},
      {RowSwitchSetting(1, 1), "Switch, row 2, oscillator 2"},
      {OscSwitchSetting(0), "Switch, oscillator 1"},
      {OscSwitchSetting(2), "Switch, oscillator 3"},
      {EnvelopeSetting(1), "Volume envelope, oscillator 2"},
      {kToneSetting, "Tone"},
      {kDetune2Setting, "Detune, oscillator 2"},
      {kDetune3Setting, "Detune, oscillator 3"},
      {kLengthSetting, "Note length"},
  };
  for (const auto& c : cases) EXPECT_EQ(StepName(c.id).toStdString(), c.name) << c.id;
}

}  // namespace
}  // namespace vorix::testing

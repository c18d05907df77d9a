/*
 * Checks the help window from both sides: the text and look of its five paragraphs, and its life
 * as a window opened, left and reopened from the main window. The content tests take the dialog
 * straight from the main window, while the others press the Help button and wait until the dialog
 * is active, because "Keyboard Active" and the letter keys depend on which window is active.
 * Closing destroys the dialog through a deferred delete, so a test must flush that event before it
 * counts windows or expects the object to be gone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <array>
#include <string>

#include "ui/controls.h"
#include "ui/help_dialog.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

// The five help paragraphs, as the help window must show them.
const std::array<QString, 5> kHelpTexts = {
    QStringLiteral(
        "Click on the generate button, or press any 'letter' on your computers keyboard, just "
        "once. a sound will be generated, progres is indicated by a black bar. the bar will turn "
        "green and you will then hear a tone. click on the play button to hear the sound again."),
    QStringLiteral(
        "Vorix has 3 main oscilators, The pitch of osc1 is determined by the slider named Osc1, "
        "or by pressing a key. The pitch of the other 2 oscilators are determined by osc1 and can "
        "be detuned with the sliders named Osc2 and Osc3. The check boxes switch them on and off "
        "and reveal their fm controls. The volume envelope is a proportion of attack and "
        "decay  that can be set with the envelope sliders."),
    QStringLiteral(
        "Each oscilator can be modulated by up to 5 seperate waveforms. These can be turned on "
        "or off by clicking the check boxes.      sliders named multiply and divide change the "
        "frequency and wavelength of the modulating oscilators."),
    QStringLiteral(
        "Buttons. 'New' - resets to default. 'save preset' - saves the current settings as a "
        "preset. 'open' loads a preset. 'Generate' -generates a sound to the current settings. "
        "'play' - plays the generated sound. ' 'Exit' - closes Vorix."),
    QStringLiteral(
        "The 'save as wav' button saves the last generated sound as          .wav files these "
        "are called 'osc1', 'osc2' and 'osc3' and can be found in the same directory as "
        "Vorix.exe."),
};

QString Blanks(int count) {
  return QString(count, QLatin1Char(' '));
}

class HelpDialogTest : public WindowTest {
 protected:
  // Builds the object name from a zero-based index, so index 4 finds "Label2(4)", the last
  // paragraph. The byte array is a named local because constData() points into it and must stay
  // valid during the search. Callers assert that the result is not null before using it.
  QLabel* HelpText(HelpDialog& dialog, int index) {
    const QByteArray name = QStringLiteral("Label2(%1)").arg(index).toLatin1();
    return Find<QLabel>(dialog, name.constData());
  }

  // Shows the main window, presses Help and waits for the help window to be
  // the active one.
  HelpDialog* OpenHelp() {
    ShowAndActivate();
    Click("Cmdhelp");
    HelpDialog* dialog = window->ExistingHelp();
    // ASSERT_NE needs a function returning void, so this one records the failure, skips the wait
    // and still returns the null pointer. Callers therefore assert on the result again.
    EXPECT_NE(dialog, nullptr);
    if (dialog != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    }
    return dialog;
  }

  // Counts hidden dialogs too, as well as a closed one whose deferred delete has not run yet. Each
  // comparison adds 0 or 1.
  static int HelpWindowCount() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      count += qobject_cast<HelpDialog*>(widget) != nullptr;
    }
    return count;
  }

  // Processing ordinary events may leave deferred deletes pending, so they are sent explicitly
  // here; the null receiver means those of all objects.
  static void DeleteClosedWindows() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(HelpDialogTest, ShowsTheFiveHelpTextsExactly) {
  HelpDialog& dialog = window->Help();
  for (int i = 0; i < int(kHelpTexts.size()); ++i) {
    QLabel* label = HelpText(dialog, i);
    ASSERT_NE(label, nullptr) << i;
    EXPECT_EQ(label->text(), kHelpTexts[std::size_t(i)]) << "help text " << i;
  }
}

TEST_F(HelpDialogTest, HelpTextsKeepTheirRunsOfBlanks) {
  HelpDialog& dialog = window->Help();
  struct BlankRun {
    int text;
    QString before;
    int blanks;
    QString after;
  };
  // The first number is the zero-based paragraph and the second the length of the run, so the
  // first entry looks for "decay", two blanks and "that".
  const BlankRun runs[] = {
      {1, QStringLiteral("decay"), 2, QStringLiteral("that")},
      {2, QStringLiteral("boxes."), 6, QStringLiteral("sliders")},
      {4, QStringLiteral("as"), 10, QStringLiteral(".wav")},
  };
  for (const BlankRun& run : runs) {
    QLabel* label = HelpText(dialog, run.text);
    ASSERT_NE(label, nullptr) << run.text;
    const QString exact = run.before + Blanks(run.blanks) + run.after;
    EXPECT_TRUE(label->text().contains(exact))
        << "help text " << run.text << " lacks \"" << exact.toStdString() << "\"";
    // Exactly that many: one blank more on either side is wrong.
    EXPECT_FALSE(label->text().contains(Blanks(run.blanks + 1) + run.after))
        << "help text " << run.text;
    // Anchored on the word before the run, where the previous check is anchored on the word after
    // it; together they catch an extra blank whichever neighbour has changed.
    EXPECT_FALSE(label->text().contains(run.before + Blanks(run.blanks + 1)))
        << "help text " << run.text;
    // Shown as typed: rich text would fold the blanks into one.
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << "help text " << run.text;
  }
}

TEST_F(HelpDialogTest, HelpTextsWrapAtWordsInsideAFrame) {
  HelpDialog& dialog = window->Help();
  for (int i = 0; i < int(kHelpTexts.size()); ++i) {
    QLabel* label = HelpText(dialog, i);
    ASSERT_NE(label, nullptr) << i;
    EXPECT_TRUE(label->wordWrap()) << "help text " << i;
    EXPECT_EQ(label->frameShape(), QFrame::Box) << "help text " << i;
    EXPECT_EQ(label->frameShadow(), QFrame::Plain) << "help text " << i;
    EXPECT_EQ(label->lineWidth(), 1) << "help text " << i;
    // The alignment value also carries vertical flags, so only its horizontal part is compared.
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft) << "help text " << i;
  }
}

TEST_F(HelpDialogTest, HelpShowsTheWindowActiveAndHidesKeyboardActive) {
  ShowAndActivate();
  // The label must be showing first, or its absence after the click would prove nothing.
  ASSERT_TRUE(KeyboardActiveShown());
  EXPECT_EQ(window->ExistingHelp(), nullptr);

  Click("Cmdhelp");

  HelpDialog* dialog = window->ExistingHelp();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  // The window system may activate a window some time after it is shown, so the checks below have
  // to wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  EXPECT_EQ(QApplication::activeWindow(), dialog);
  EXPECT_FALSE(KeyboardActiveShown());

  // Back on the main window, "Keyboard Active" returns; the help window
  // stays open behind it.
  Activate(*window);
  EXPECT_TRUE(KeyboardActiveShown());
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(HelpDialogTest, HelpAgainBringsBackTheSameWindow) {
  HelpDialog* dialog = OpenHelp();
  ASSERT_NE(dialog, nullptr);
  // Leaves the help window open but inactive, so the second press has to bring it forward again.
  Activate(*window);
  ASSERT_TRUE(KeyboardActiveShown());

  Click("Cmdhelp");

  EXPECT_EQ(window->ExistingHelp(), dialog);
  EXPECT_EQ(HelpWindowCount(), 1);
  EXPECT_TRUE(dialog->isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  EXPECT_EQ(QApplication::activeWindow(), dialog);
  EXPECT_FALSE(KeyboardActiveShown());

  // Pressed while the help window is already the active one.
  window->ShowHelp();
  EXPECT_EQ(window->ExistingHelp(), dialog);
  EXPECT_EQ(HelpWindowCount(), 1);
}

// The three ways the help window leaves the screen; only the close box
// destroys it.
enum class Leave { Ok, CloseBox, ExitAnsweredNo };

// The name becomes the suffix of the test's name, and destroyed tells whether the dialog object
// should be gone afterwards or merely hidden.
struct LeaveCase {
  const char* name;
  Leave way;
  bool destroyed;
};

// The fixture already has the test base class through HelpDialogTest, so the parameter comes from
// WithParamInterface; TestWithParam would bring in that base a second time.
class HelpLeaveTest : public HelpDialogTest, public ::testing::WithParamInterface<LeaveCase> {
 protected:
  void LeaveBy(Leave way, HelpDialog& dialog) {
    switch (way) {
      case Leave::Ok:
        Click(dialog, "OKButton");
        break;
      case Leave::CloseBox:
        EXPECT_TRUE(dialog.close());
        break;
      case Leave::ExitAnsweredNo:
        // The answer has to be queued before the click, because the click raises the question.
        prompter.Script({Answer::No});
        Click("CmdExit");
        break;
    }
  }
};

TEST_P(HelpLeaveTest, TheHelpWindowLeavesTheScreenAndHelpBringsItBack) {
  const LeaveCase& test = GetParam();
  // A QPointer turns null when its object is deleted, so it can be tested after the close without
  // touching freed memory.
  QPointer<HelpDialog> dialog = OpenHelp();
  ASSERT_NE(dialog, nullptr);

  LeaveBy(test.way, *dialog);

  if (test.destroyed) {
    // Gone from the main window at once, and deleted soon after.
    EXPECT_EQ(window->ExistingHelp(), nullptr);
    // Comes after the check above, which must hold while the delete is still pending.
    DeleteClosedWindows();
    EXPECT_TRUE(dialog.isNull());
  } else {
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(window->ExistingHelp(), dialog.data());
    EXPECT_FALSE(dialog->isVisible());
  }
  EXPECT_EQ(HelpWindowCount(), test.destroyed ? 0 : 1);
  // In the exit case this shows that the question was really asked and took the scripted No.
  EXPECT_TRUE(prompter.ScriptUsed());

  // Help shows a help window again, a new one after the close box.
  Activate(*window);
  Click("Cmdhelp");
  HelpDialog* again = window->ExistingHelp();
  ASSERT_NE(again, nullptr);
  // After the close box the old pointer is null, so there is no earlier window to compare with.
  if (!test.destroyed) {
    EXPECT_EQ(again, dialog.data());
  }
  EXPECT_TRUE(again->isVisible());
  EXPECT_EQ(HelpWindowCount(), 1);
  ASSERT_TRUE(QTest::qWaitForWindowActive(again));
  EXPECT_FALSE(KeyboardActiveShown());
  // The new window shows the same texts.
  QLabel* first = HelpText(*again, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), kHelpTexts[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HelpLeaveTest,
    ::testing::Values(LeaveCase{"Ok", Leave::Ok, false},
                      LeaveCase{"CloseBox", Leave::CloseBox, true},
                      LeaveCase{"ExitAnsweredNo", Leave::ExitAnsweredNo, false}),
    [](const ::testing::TestParamInfo<LeaveCase>& test) { return std::string(test.param.name); });

TEST_F(HelpDialogTest, LetterKeysInTheHelpWindowMakeNoNote) {
  Find<TrackBar>("SliderLength")->setValue(100);
  HelpDialog* dialog = OpenHelp();
  ASSERT_NE(dialog, nullptr);
  // Forgets earlier output, so that the counts below start from zero.
  output.ClearCalls();

  PressKey(*dialog, Qt::Key_A);

  EXPECT_EQ(NotesMade(), 0);
  // The tone slider still has its start value, so the key did not change the pitch either.
  EXPECT_EQ(Find<TrackBar>("VScroll1")->value(), 98);

  // The same key on the main window makes its note.
  Activate(*window);
  PressKey(Qt::Key_Z);
  // The A key added nothing to the count, so this one note comes from Z.
  EXPECT_EQ(NotesMade(), 1);
}

}  // namespace
}  // namespace vorix::testing

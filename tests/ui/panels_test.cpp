/*
 * Drives the main window with clicks, keys and direct settings and checks when the panels of
 * oscillators 2 and 3, indexes 1 and 2, are made, shown, focused and closed. ExistingPanel gives
 * null until a panel has been made; reading or setting one of a panel's controls makes it hidden.
 * The modulation factors in state carry over from note to note, so several tests plant or leave
 * factors there and check which panel events reset them. The output log shows whether an event
 * made sound.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QScreen>

#include "synth/renderer.h"
#include "synth/settings.h"
#include "ui/controls.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

using ::testing::IsEmpty;

class PanelsTest : public WindowTest {
 protected:
  void SetUp() override {
    ShowAndActivate();
    window->SetControlValue(kLengthSetting, 1000);
  }

  StateCheckBox* OscSwitch(int osc) {
    // The temporary byte array behind constData lives until Find returns, so the name, such as
    // Check1(2), is valid for the whole lookup.
    return Find<StateCheckBox>(QStringLiteral("Check1(%1)").arg(osc).toLatin1().constData());
  }
  void ClickOscSwitch(int osc) { QTest::mouseClick(OscSwitch(osc), Qt::LeftButton); }

  QWidget* Active() { return QApplication::activeWindow(); }
};

TEST_F(PanelsTest, CheckingAnOscillatorShowsItsPanelAsTheActiveWindow) {
  ClickOscSwitch(1);
  ASSERT_TRUE(PanelShown(1));
  // The window system activates windows asynchronously, so the test waits before it reads the
  // indicator.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window->ExistingPanel(1)));
  EXPECT_FALSE(KeyboardActiveShown());
  EXPECT_FALSE(PanelShown(2));

  // Back on the main window the indicator returns.
  Activate(*window);
  EXPECT_TRUE(KeyboardActiveShown());
}

TEST_F(PanelsTest, ThePanelRuleShowsEveryCheckedPanelWithPanelThreeLast) {
  OscSwitch(2)->SetValue(1);  // from code, as a preset would
  ASSERT_TRUE(PanelShown(2));
  // Hidden while its switch stays on, so that the click on the other switch has to bring it back.
  window->ExistingPanel(2)->hide();

  ClickOscSwitch(1);
  EXPECT_TRUE(PanelShown(1));
  EXPECT_TRUE(PanelShown(2));
  // Both panels come up, and the focus ends on panel 3 because it is shown last.
  EXPECT_TRUE(QTest::qWaitForWindowActive(window->ExistingPanel(2)));

  // Unchecking hides nothing; clicking oscillator 1 brings the checked
  // panels up again.
  window->ExistingPanel(1)->hide();
  window->ExistingPanel(2)->hide();
  // This second click unchecks oscillator 2, so its hidden panel stays away while the still
  // checked oscillator 3 gets its panel back.
  ClickOscSwitch(1);
  EXPECT_FALSE(PanelShown(1));
  EXPECT_TRUE(PanelShown(2));
  window->ExistingPanel(2)->hide();
  ClickOscSwitch(0);
  EXPECT_FALSE(PanelShown(1));
  EXPECT_TRUE(PanelShown(2));
}

TEST_F(PanelsTest, AGrayedOscillatorSwitchCountsAsOff) {
  // Value 2 is the gray state. It neither makes the panel nor lets voice 1 play.
  OscSwitch(1)->SetValue(2);
  EXPECT_EQ(window->ExistingPanel(1), nullptr);
  output.ClearCalls();
  window->Generate();
  for (const std::string& call : output.Described()) EXPECT_NE(call, "Play v1");
}

TEST_F(PanelsTest, PanelButtonsShowTheirPanelWhateverTheSwitches) {
  Click("CmdOsc2(0)");
  EXPECT_TRUE(PanelShown(1));
  Click("CmdOsc3(1)");
  EXPECT_TRUE(PanelShown(2));
  EXPECT_EQ(OscSwitch(1)->Value(), 0);
  EXPECT_EQ(OscSwitch(2)->Value(), 0);
}

TEST_F(PanelsTest, TheFirstNoteCreatesThePanelsHiddenWithTheirStartValues) {
  window->Generate();
  for (int osc : {1, 2}) {
    OscillatorPanel* panel = window->ExistingPanel(osc);
    ASSERT_NE(panel, nullptr) << osc;
    EXPECT_FALSE(panel->isVisible()) << osc;
    for (int row = 0; row < kRowsPerOscillator; ++row) {
      EXPECT_EQ(panel->Rows().ChkFm[row]->Value(), 0);
      EXPECT_EQ(panel->Rows().sliderFm[row]->value(), 2);
      EXPECT_EQ(panel->Rows().sliderharmon[row]->value(), 2);
    }
  }
  // The fixture set the length to 1000, the one difference from a default Patch.
  EXPECT_EQ(window->CurrentPatch(), [] {
    Patch expected;
    expected.noteLength = 1000;
    return expected;
  }());
}

TEST_F(PanelsTest, SettingsSurviveHideAndShowButNotTheCloseBox) {
  window->SetControlValue(RowSwitchSetting(1, 3), 1);
  window->SetControlValue(MultiplySetting(1, 3), 9);
  window->SetControlValue(DivideSetting(2, 4), 16);
  OscillatorPanel* first = window->ExistingPanel(1);

  prompter.Script({Answer::No});
  Click("CmdExit");
  ClickOscSwitch(1);
  // The same pointer shows that the panel was kept and not rebuilt, which is why the values 1 and
  // 9 are still there.
  EXPECT_EQ(window->ExistingPanel(1), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(window->ControlValue(RowSwitchSetting(1, 3)), 1);
  EXPECT_EQ(window->ControlValue(MultiplySetting(1, 3)), 9);

  first->close();
  EXPECT_EQ(window->ExistingPanel(1), nullptr);  // gone at once
  // Reading a setting of the closed panel builds a new one with start values, so the switch reads
  // 0 and the factor 2 instead of 9.
  EXPECT_EQ(window->ControlValue(RowSwitchSetting(1, 3)), 0);
  EXPECT_EQ(window->ControlValue(MultiplySetting(1, 3)), 2);
  EXPECT_NE(window->ExistingPanel(1), nullptr);
  EXPECT_FALSE(window->ExistingPanel(1)->isVisible());  // made hidden to be read
  // The other panel keeps its settings.
  EXPECT_EQ(window->ControlValue(DivideSetting(2, 4)), 16);
}

TEST_F(PanelsTest, ARowSwitchOnAPanelResetsTheFactorsAndNothingElse) {
  window->ShowPanel(2);
  const Patch before = window->CurrentPatch();
  const OscTones tones = sounds.tones;
  // Factors of two different oscillators are planted, so a reset limited to the clicked panel's
  // own rows would be noticed.
  state.modFactors.at(0, 0) = 0.5;
  state.modFactors.at(2, 4) = -0.25;
  output.ClearCalls();

  QTest::mouseClick(window->ExistingPanel(2)->Rows().ChkFm[4], Qt::LeftButton);

  EXPECT_EQ(state.modFactors, ModFactors{});
  Patch expected = before;
  expected.rows[2][4].on = 1;
  EXPECT_EQ(window->CurrentPatch(), expected);
  EXPECT_EQ(sounds.tones, tones);
  EXPECT_THAT(output.Described(), IsEmpty());
}

TEST_F(PanelsTest, ClosingAPanelLeavesNoFactorOfItsRowsBehind) {
  // Oscillator 2 with row 1 on leaves that row's last factor after a note.
  ClickOscSwitch(1);
  window->SetControlValue(RowSwitchSetting(1, 1), 1);
  window->SetControlValue(MultiplySetting(1, 1), 3);
  window->SetControlValue(DivideSetting(1, 1), 7);
  window->Generate();
  ASSERT_NE(state.modFactors.at(1, 1), 1.0);

  window->ExistingPanel(1)->close();
  EXPECT_EQ(state.modFactors, ModFactors{});

  // The next note of oscillator 2, all of whose rows now show off, is the
  // plain note.
  window->Generate();
  Sounds plain;
  // Tones and length are copied because the fixture's length of 1000 differs from the default, and
  // buffers of different lengths could not be equal.
  plain.tones = sounds.tones;
  plain.noteLength = sounds.noteLength;
  ModFactors fresh;
  RenderNote(Patch{}, plain, fresh);
  EXPECT_EQ(sounds.sampleBuffers[1], plain.sampleBuffers[1]);
}

TEST_F(PanelsTest, PanelTwoLosingTheFocusItselfResetsTheFactors) {
  for (int osc : {1, 2}) {
    OscillatorPanel& panel = window->Panel(osc);
    window->ShowPanel(osc);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    // Focus moving between the panel's controls is no loss of the panel's
    // own focus.
    panel.Rows().sliderFm[1]->setFocus();
    // Planted after the slider has the focus, so that the activation and first focus change cannot
    // have touched it.
    state.modFactors.at(osc, 0) = 0.5;
    panel.Rows().sliderFm[2]->setFocus();
    EXPECT_EQ(state.modFactors.at(osc, 0), 0.5);

    // The panel itself takes the focus and then loses it to a slider. In the first round this
    // clears the factors; in the second the 0.5 stays.
    panel.setFocus();
    panel.Rows().sliderFm[0]->setFocus();
    if (osc == 1) {
      EXPECT_EQ(state.modFactors, ModFactors{});
    } else {
      EXPECT_EQ(state.modFactors.at(osc, 0), 0.5);  // panel 3 has no such rule
    }
  }
}

TEST_F(PanelsTest, LetterKeysOnAnActivePanelMakeNoNote) {
  window->ShowPanel(1);
  OscillatorPanel& panel = *window->ExistingPanel(1);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  panel.Rows().sliderFm[0]->setFocus();
  output.ClearCalls();

  PressKey(panel, Qt::Key_A);
  // The arrow key moves the slider from its start value 2 to 3, which proves that keys reach the
  // panel and that the missing note is not just a lost key press.
  PressKey(panel, Qt::Key_Right);

  EXPECT_EQ(NotesMade(), 0);
  EXPECT_EQ(panel.Rows().sliderFm[0]->value(), 3);  // the key went to the slider
}

TEST_F(PanelsTest, PanelsStandInsideTheScreen) {
  for (int osc : {1, 2}) {
    window->ShowPanel(osc);
    // The available area leaves out space reserved by the desktop, such as a task bar; geometry()
    // is the panel without its window frame.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(window->ExistingPanel(osc)->geometry())) << osc;
  }
}

}  // namespace
}  // namespace vorix::testing

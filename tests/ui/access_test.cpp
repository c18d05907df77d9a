// The windows as a screen reader and the keyboard reach them: the names,
// descriptions and roles of their controls, the read-outs linked to what they
// show, the order of the focus, the keys that press buttons and close
// windows, the focus mark, and the letter keys still playing after all of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <set>
#include <string>
#include <vector>

#include "synth/settings.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include "window_walk.h"

namespace vorix::testing {
namespace {

using ::testing::ElementsAreArray;

struct NameCase {
  On on;
  std::string control;  // the object name; empty for the window itself
  QAccessible::Role role;
  std::string name;
};

// Oscillator o's rows on its window, counted from 1 as the user counts.
void AddRows(std::vector<NameCase>& cases, On on, int osc) {
  for (int row = 1; row <= 5; ++row) {
    const std::string index = "(" + std::to_string(row - 1) + ")";
    const std::string prefix =
        "Oscillator " + std::to_string(osc) + ", row " + std::to_string(row) + ", ";
    cases.push_back({on, "sliderFm" + index, QAccessible::Slider, prefix + "Multiply"});
    cases.push_back({on, "ChkFm" + index, QAccessible::CheckBox, prefix + "on"});
    cases.push_back({on, "sliderharmon" + index, QAccessible::Slider, prefix + "Divide"});
  }
}

std::vector<NameCase> NameCases() {
  std::vector<NameCase> cases = {
      {On::Main, "", QAccessible::Window, "Drubek  Vorix1.1"},
      {On::Osc2, "", QAccessible::Window, "Oscillator2"},
      {On::Osc3, "", QAccessible::Window, "Oscilator3"},
      {On::Help, "", QAccessible::Dialog, "Vorix Help"},
      {On::Main, "CmdReset", QAccessible::Button, "New"},
      {On::Main, "CmdLoad", QAccessible::Button, "Open Preset"},
      {On::Main, "CmdSave", QAccessible::Button, "Save Preset"},
      {On::Main, "cmdSavWav", QAccessible::Button, "Save .Wav"},
      {On::Main, "Play", QAccessible::Button, "Generate"},
      {On::Main, "Command1", QAccessible::Button, "Play"},
      {On::Main, "Cmdhelp", QAccessible::Button, "Help"},
      {On::Main, "CmdExit", QAccessible::Button, "Exit"},
      {On::Main, "CmdOsc2(0)", QAccessible::Button, "Oscillator 2 panel"},
      {On::Main, "CmdOsc3(1)", QAccessible::Button, "Oscillator 3 panel"},
      {On::Main, "Sliderattack(0)", QAccessible::Slider, "Envelope of oscillator 1"},
      {On::Main, "Sliderattack(1)", QAccessible::Slider, "Envelope of oscillator 2"},
      {On::Main, "Sliderattack(2)", QAccessible::Slider, "Envelope of oscillator 3"},
      {On::Main, "SliderLength", QAccessible::Slider, "Note length"},
      {On::Main, "VScroll1", QAccessible::Slider, "Tone of oscillator 1"},
      {On::Main, "VScroll2", QAccessible::Slider, "Detune of oscillator 2"},
      {On::Main, "VScroll3", QAccessible::Slider, "Detune of oscillator 3"},
      {On::Main, "Check1(0)", QAccessible::CheckBox, "Oscillator 1, on"},
      {On::Main, "Check1(1)", QAccessible::CheckBox, "Oscillator 2, on"},
      {On::Main, "Check1(2)", QAccessible::CheckBox, "Oscillator 3, on"},
      {On::Main, "Lblos1(0)", QAccessible::StaticText, "Pitch of oscillator 1"},
      {On::Main, "Lblos1(1)", QAccessible::StaticText, "Pitch of oscillator 2"},
      {On::Main, "Lblos1(2)", QAccessible::StaticText, "Pitch of oscillator 3"},
      {On::Main, "Lblkeys", QAccessible::StaticText, "Keyboard Active"},
      {On::Main, "Picture1", QAccessible::Graphic, "Picture of the last note"},
      {On::Main, "picProg", QAccessible::Client, "Progress of the note"},
      {On::Help, "OKButton", QAccessible::Button, "OK"},
      {On::Help, "Label4", QAccessible::StaticText, "Vorix 1.1 by Drubek"},
  };
  AddRows(cases, On::Main, 1);
  AddRows(cases, On::Osc2, 2);
  AddRows(cases, On::Osc3, 3);
  return cases;
}

// The main window's controls in the order Tab visits them at its start size.
const std::vector<std::string> kMainFocusOrder = {
    "CmdReset",        "CmdLoad",         "CmdSave",         "cmdSavWav",       "Play",
    "Command1",        "Cmdhelp",         "CmdExit",         "Sliderattack(0)", "Sliderattack(1)",
    "Sliderattack(2)", "sliderFm(0)",     "ChkFm(0)",        "sliderharmon(0)", "sliderFm(1)",
    "ChkFm(1)",        "sliderharmon(1)", "sliderFm(2)",     "ChkFm(2)",        "sliderharmon(2)",
    "sliderFm(3)",     "ChkFm(3)",        "sliderharmon(3)", "sliderFm(4)",     "ChkFm(4)",
    "sliderharmon(4)", "SliderLength",    "VScroll1",        "VScroll2",        "VScroll3",
    "Check1(0)",       "Check1(1)",       "Check1(2)",
};

class AccessTest : public WindowWalkTest {
 protected:
  QWidget* Control(On on, const std::string& name) {
    QWidget& shown = WindowOf(on);
    if (name.empty()) return &shown;
    return shown.findChild<QWidget*>(QString::fromStdString(name));
  }

  static QAccessibleInterface* Interface(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
  }

  static std::string Text(QWidget* widget, QAccessible::Text kind) {
    return Interface(widget)->text(kind).toStdString();
  }

  // The controls Tab visits from the focused one until it comes back round,
  // by object name.
  std::vector<std::string> TabRound(QWidget& shown, int presses) {
    std::vector<std::string> visited;
    for (int i = 0; i < presses; ++i) {
      PressKey(shown, Qt::Key_Tab);
      QWidget* focused = QApplication::focusWidget();
      visited.push_back(focused ? focused->objectName().toStdString() : "(none)");
    }
    return visited;
  }

  // Gives a control of the active main window the focus.
  void Focus(const std::string& name) {
    QWidget* control = Control(On::Main, name);
    ASSERT_NE(control, nullptr) << name;
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus()) << name;
  }
};

TEST_F(AccessTest, EveryControlHasItsNameAndRole) {
  for (const NameCase& test : NameCases()) {
    QWidget* control = Control(test.on, test.control);
    ASSERT_NE(control, nullptr) << test.control;
    QAccessibleInterface* face = Interface(control);
    ASSERT_NE(face, nullptr) << test.control;
    EXPECT_EQ(face->text(QAccessible::Name).toStdString(), test.name) << test.control;
    EXPECT_EQ(face->role(), test.role) << test.control << " " << test.name;
  }
}

TEST_F(AccessTest, NoTwoControlsOfAWindowShareANameAndEachIsDescribed) {
  for (On on : {On::Main, On::Osc2, On::Osc3, On::Help}) {
    std::set<std::string> names;
    for (QWidget* control : WindowOf(on).findChildren<QWidget*>()) {
      // Those the keyboard reaches; labels and pictures are read, not used.
      if (control->focusPolicy() == Qt::NoFocus && !control->objectName().startsWith("CmdOsc")) {
        continue;
      }
      const std::string name = Text(control, QAccessible::Name);
      const std::string id = control->objectName().toStdString();
      EXPECT_FALSE(name.empty()) << id;
      EXPECT_TRUE(names.insert(name).second) << id << " repeats the name " << name;
      EXPECT_FALSE(Text(control, QAccessible::Description).empty()) << id << " " << name;
    }
  }
}

TEST_F(AccessTest, EachReadOutLabelsTheSliderWhosePitchItShows) {
  window->SetControlValue(kDetune2Setting, -170);
  const char* const shownBy[] = {"VScroll1", "VScroll2", "VScroll3"};
  const char* const pitches[] = {"98", "-72", "98"};
  for (int osc = 0; osc < 3; ++osc) {
    auto* readOut = Find<QLabel>(("Lblos1(" + std::to_string(osc) + ")").c_str());
    ASSERT_NE(readOut, nullptr);
    QWidget* slider = Find(shownBy[osc]);
    EXPECT_EQ(readOut->buddy(), slider) << osc;
    // The reader says the name and the pitch.
    EXPECT_EQ(Text(readOut, QAccessible::Value), pitches[osc]) << osc;
    EXPECT_EQ(Text(readOut, QAccessible::Description), pitches[osc]) << osc;
    const auto related = Interface(readOut)->relations(QAccessible::Labelled);
    ASSERT_EQ(related.size(), 1) << osc;
    EXPECT_EQ(related.front().first->object(), slider) << osc;
  }
}

TEST_F(AccessTest, TabFollowsTheReadingOrderAndSkipsWhatLiesOutsideTheWindow) {
  ShowAndActivate();
  // The focus starts on the first envelope slider, where Space presses nothing.
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "Sliderattack(0)");
  // Until the first note, Tab passes over the disabled Save .Wav and Play.
  std::vector<std::string> enabled;
  for (const std::string& name : kMainFocusOrder) {
    if (name != "cmdSavWav" && name != "Command1") enabled.push_back(name);
  }
  Focus(kMainFocusOrder.back());
  EXPECT_THAT(TabRound(*window, int(enabled.size())), ElementsAreArray(enabled));

  // Round and back to the last; the panel buttons below the window are left
  // out, and Shift+Tab goes back.
  window->Generate();
  EXPECT_THAT(TabRound(*window, int(kMainFocusOrder.size())), ElementsAreArray(kMainFocusOrder));
  EXPECT_THAT(TabRound(*window, 1), ElementsAreArray({kMainFocusOrder.front()}));
  PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), kMainFocusOrder.back());

  // Made tall enough to show them, the window lets Tab reach them last.
  const Twips twips = Twips::ForPrimaryScreen();
  const auto resize = [this, &twips](int heightTwips) {
    window->resize(twips.Size(7215, heightTwips));
    QCoreApplication::processEvents();
    ASSERT_EQ(window->height(), twips.ToPixels(heightTwips));
  };
  resize(5400);
  Focus("Check1(2)");
  EXPECT_THAT(TabRound(*window, 3),
              ElementsAreArray(std::vector<std::string>{"CmdOsc2(0)", "CmdOsc3(1)", "CmdReset"}));
  resize(4575);
  Focus("Check1(2)");
  EXPECT_THAT(TabRound(*window, 1), ElementsAreArray({std::string("CmdReset")}));
}

TEST_F(AccessTest, ThePanelsTabThroughTheirRowsInReadingOrder) {
  for (int osc : {1, 2}) {
    window->ShowPanel(osc);
    OscillatorPanel& panel = *window->ExistingPanel(osc);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.findChild<QWidget*>(QStringLiteral("sliderharmon(4)"))->setFocus(Qt::TabFocusReason);
    std::vector<std::string> expected;
    for (int r = 0; r < 5; ++r) {
      const std::string index = "(" + std::to_string(r) + ")";
      expected.insert(expected.end(),
                      {"sliderFm" + index, "ChkFm" + index, "sliderharmon" + index});
    }
    EXPECT_THAT(TabRound(panel, int(expected.size())), ElementsAreArray(expected)) << osc;
  }
}

struct PressCase {
  const char* button;
  Qt::Key key;
};

TEST_F(AccessTest, EnterAndSpacePressTheFocusedButton) {
  const PressCase cases[] = {
      {"Play", Qt::Key_Return},     {"Play", Qt::Key_Enter},     {"Play", Qt::Key_Space},
      {"Command1", Qt::Key_Return}, {"Cmdhelp", Qt::Key_Return}, {"CmdReset", Qt::Key_Space},
  };
  ShowAndActivate();
  window->Generate();  // so that Play is enabled
  for (const PressCase& test : cases) {
    Activate(*window);
    Focus(test.button);
    auto* button = Find<QAbstractButton>(test.button);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    PressKey(test.key);
    EXPECT_EQ(clicks.size(), 1) << test.button << " key " << test.key;
  }
  EXPECT_TRUE(window->ExistingHelp() != nullptr && window->ExistingHelp()->isVisible());
}

enum class Shut { Escape, CloseBox };

TEST_F(AccessTest, EscapeClosesAPanelAndTheHelpAsTheirCloseBoxesDo) {
  struct Case {
    int osc;  // 1 and 2: the panels; 0: the help window
    const char* focused;
  };
  const Case cases[] = {
      {1, "sliderFm(2)"}, {1, "ChkFm(0)"}, {2, "sliderharmon(4)"}, {0, "OKButton"}};
  ShowAndActivate();
  for (const Case& test : cases) {
    for (Shut shut : {Shut::Escape, Shut::CloseBox}) {
      const std::string context =
          std::string(test.focused) + (shut == Shut::Escape ? " Escape" : " close box");
      QWidget* shown = nullptr;
      if (test.osc == 0) {
        window->ShowHelp();
        shown = window->ExistingHelp();
      } else {
        window->ShowPanel(test.osc);
        window->SetControlValue(RowSwitchSetting(test.osc, 3), 1);
        shown = window->ExistingPanel(test.osc);
      }
      ASSERT_TRUE(QTest::qWaitForWindowActive(shown)) << context;
      QPointer<QWidget> watched(shown);
      shown->findChild<QWidget*>(QString::fromLatin1(test.focused))->setFocus(Qt::TabFocusReason);
      if (shut == Shut::Escape) {
        PressKey(*shown, Qt::Key_Escape);
      } else {
        shown->close();
      }
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(watched.isNull()) << context << ": the window is destroyed";
      if (test.osc == 0) {
        EXPECT_EQ(window->ExistingHelp(), nullptr) << context;
      } else {
        EXPECT_EQ(window->ExistingPanel(test.osc), nullptr) << context;
        // Made again, it has its start values.
        EXPECT_EQ(window->ControlValue(RowSwitchSetting(test.osc, 3)), 0) << context;
      }
      Activate(*window);
    }
  }
}

TEST_F(AccessTest, LetterKeysPlayWhateverControlOfTheMainWindowHasTheFocus) {
  ShowAndActivate();
  for (const std::string& name : kMainFocusOrder) {
    Focus(name);
    output.ClearCalls();
    PressKey(Qt::Key_A);
    EXPECT_EQ(NotesMade(), 1) << "focus on " << name;
  }
  // And after the keys that move the focus or press and close things.
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Escape, Qt::Key_Space, Qt::Key_Return}) {
    Activate(*window);
    Focus("VScroll1");
    PressKey(key);
    Activate(*window);
    output.ClearCalls();
    PressKey(Qt::Key_Q);
    EXPECT_EQ(NotesMade(), 1) << "after key " << key;
  }
}

// Whether every pixel of the 2 pixel band along the edges of the image has
// the colour.
bool EdgesAre(const QImage& image, const QColor& colour) {
  const int band = qRound(kFocusMarkWidth * image.devicePixelRatio());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const bool edge =
          x < band || y < band || x >= image.width() - band || y >= image.height() - band;
      if (edge && image.pixelColor(x, y) != colour) return false;
    }
  }
  return true;
}

TEST_F(AccessTest, TheFocusedControlIsMarkedAlongItsEdges) {
  struct Case {
    const char* control;
    QColor mark;
  };
  const Case cases[] = {
      {"Play", Qt::white},          // on dark grey
      {"CmdExit", Qt::white},       // on dark red
      {"Cmdhelp", Qt::black},       // on olive
      {"VScroll1", Qt::black},      // on orange
      {"SliderLength", Qt::black},  // on orange
      {"Check1(0)", Qt::black},     // on orange
      {"ChkFm(3)", Qt::black},
  };
  ShowAndActivate();
  for (const Case& test : cases) {
    Focus(kMainFocusOrder.front() == test.control ? "CmdLoad" : "CmdReset");
    QWidget* control = Find(test.control);
    EXPECT_FALSE(EdgesAre(control->grab().toImage(), test.mark)) << test.control << " unfocused";
    Focus(test.control);
    EXPECT_TRUE(EdgesAre(control->grab().toImage(), test.mark)) << test.control << " focused";
  }
}

}  // namespace
}  // namespace vorix::testing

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
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "synth/settings.h"
#include "ui/controls.h"
#include "ui/setting_widgets.h"
#include "ui/twips.h"
#include "window_walk.h"

namespace vorix::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::UnorderedElementsAreArray;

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

  // Where a control stands in the window.
  static QRect Place(const QWidget& shown, const QWidget& control) {
    return {control.mapTo(&shown, QPoint(0, 0)), control.size()};
  }

  // Every control of the window that Tab can reach now: one that takes the
  // focus by Tab, enabled, shown and inside the window.
  static std::vector<QWidget*> TabStops(QWidget& shown) {
    std::vector<QWidget*> stops;
    for (QWidget* control : shown.findChildren<QWidget*>()) {
      if ((control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && control->isEnabled() &&
          control->isVisibleTo(&shown) && shown.rect().contains(Place(shown, *control))) {
        stops.push_back(control);
      }
    }
    return stops;
  }

  // Whether a control comes after another in reading order: its middle is
  // right of the other's, or below it (the next line, or the next column's
  // top once a column ends). Neighbours may share an edge pixel.
  static bool ReadAfter(const QRect& before, const QRect& after) {
    return after.center().x() > before.center().x() || after.center().y() > before.center().y();
  }

  // Tab, pressed once for each control that Tab can reach, and once more,
  // goes round them all in reading order from the window's top left corner:
  // each control is right of or below the one before, but for the step from
  // the last back to the first. Shift+Tab goes back.
  void ExpectTabGoesRoundInReadingOrder(QWidget& shown) {
    const std::vector<QWidget*> stops = TabStops(shown);
    ASSERT_GT(stops.size(), 1u);
    const auto topLeft = [&shown](const QWidget* a, const QWidget* b) {
      const QRect placeA = Place(shown, *a);
      const QRect placeB = Place(shown, *b);
      return std::pair(placeA.top(), placeA.left()) < std::pair(placeB.top(), placeB.left());
    };
    QWidget* first = *std::min_element(stops.begin(), stops.end(), topLeft);
    first->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> visited{first};
    visited.reserve(stops.size() + 1);
    for (std::size_t i = 0; i < stops.size(); ++i) {
      PressKey(shown, Qt::Key_Tab);
      visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(visited.back(), first)
        << "Tab did not come round to " << first->objectName().toStdString();
    visited.pop_back();
    EXPECT_THAT(visited, UnorderedElementsAreArray(stops));
    for (std::size_t i = 1; i < visited.size(); ++i) {
      EXPECT_TRUE(ReadAfter(Place(shown, *visited[i - 1]), Place(shown, *visited[i])))
          << visited[i]->objectName().toStdString() << " after "
          << visited[i - 1]->objectName().toStdString();
    }
    PressKey(shown, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), visited.back());
  }

  static std::vector<std::string> Names(const std::vector<QWidget*>& controls) {
    std::vector<std::string> names;
    names.reserve(controls.size());
    for (const QWidget* control : controls) names.push_back(control->objectName().toStdString());
    return names;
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
  EXPECT_THAT(Names(TabStops(*window)), Not(Contains("cmdSavWav")));
  EXPECT_THAT(Names(TabStops(*window)), Not(Contains("Command1")));
  ExpectTabGoesRoundInReadingOrder(*window);

  // Then with them; the panel buttons below the window are left out.
  window->Generate();
  EXPECT_THAT(Names(TabStops(*window)), IsSupersetOf({"cmdSavWav", "Command1"}));
  EXPECT_THAT(Names(TabStops(*window)), Not(Contains("CmdOsc2(0)")));
  ExpectTabGoesRoundInReadingOrder(*window);
  // Every control that holds a setting is on the way.
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (kSettings[id].window == Window::Main) {
      EXPECT_THAT(Names(TabStops(*window)), Contains(ControlObjectName(id).toStdString())) << id;
    }
  }

  // Made tall enough to show them, the window lets Tab reach them last.
  const Twips twips = Twips::ForPrimaryScreen();
  const auto resize = [this, &twips](int heightTwips) {
    window->resize(twips.Size(7215, heightTwips));
    QCoreApplication::processEvents();
    ASSERT_EQ(window->height(), twips.ToPixels(heightTwips));
  };
  resize(5400);
  EXPECT_THAT(Names(TabStops(*window)), IsSupersetOf({"CmdOsc2(0)", "CmdOsc3(1)"}));
  ExpectTabGoesRoundInReadingOrder(*window);
  resize(4575);
  EXPECT_THAT(Names(TabStops(*window)), Not(Contains("CmdOsc2(0)")));
  ExpectTabGoesRoundInReadingOrder(*window);
}

TEST_F(AccessTest, ThePanelsTabThroughTheirRowsInReadingOrder) {
  for (int osc : {1, 2}) {
    SCOPED_TRACE(osc);
    window->ShowPanel(osc);
    OscillatorPanel& panel = *window->ExistingPanel(osc);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    // Every row's three controls.
    EXPECT_EQ(TabStops(panel).size(), 3u * kRowsPerOscillator);
    ExpectTabGoesRoundInReadingOrder(panel);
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
  for (const std::string& name : Names(TabStops(*window))) {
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
    Focus("CmdReset");
    QWidget* control = Find(test.control);
    EXPECT_FALSE(EdgesAre(control->grab().toImage(), test.mark)) << test.control << " unfocused";
    Focus(test.control);
    EXPECT_TRUE(EdgesAre(control->grab().toImage(), test.mark)) << test.control << " focused";
  }
}

}  // namespace
}  // namespace vorix::testing

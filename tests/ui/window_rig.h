#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sstream>

#include "audio/sound_device.h"
#include "recording_output.h"
#include "scripted_prompter.h"
#include "session/session.h"
#include "synth/program_state.h"
#include "temp_folder.h"
#include "ui/help_dialog.h"
#include "ui/main_window.h"
#include "ui/osc_panel.h"

namespace vorix::testing {

// How many notes were made on the output since its log was last cleared:
// each renews the first voice once.
inline int NotesMadeOn(const RecordingOutput& output) {
  int notes = 0;
  for (const std::string& call : output.Described()) notes += call == "CreateSoundBuffer v0";
  return notes;
}

// A freshly started program: the main window over a recording output, with
// the answers of that prompter, in a temporary current folder.
template <typename PrompterType>
class WindowRig : public ::testing::Test {
 protected:
  WindowRig() {
    // The recording output answers at once; a limit on the waits would only
    // let a busy machine take the device away from a test.
    window = std::make_unique<MainWindow>(
        session, [this] { ++endRequests; }, std::nullopt);
    startUpCalls = output.Described();
    output.ClearCalls();
  }

  ~WindowRig() override {
    window.reset();
    // Panels and dialogs closed by a test are deleted later.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Shows the main window and waits until it is the active window.
  void ShowAndActivate() {
    window->show();
    Activate(*window);
  }

  static void Activate(QWidget& widget) {
    widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
  }

  template <typename T = QWidget>
  T* Find(QWidget& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  template <typename T = QWidget>
  T* Find(const char* name) {
    return Find<T>(*window, name);
  }

  void Click(QWidget& parent, const char* name) {
    auto* button = Find<QAbstractButton>(parent, name);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void Click(const char* name) { Click(*window, name); }

  // A key press as the system delivers it: to the window with the focus.
  static void PressKey(QWidget& window, Qt::Key key,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window.windowHandle(), key, modifiers);
  }
  void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    PressKey(*window, key, modifiers);
  }

  std::vector<std::string> ReadOuts() {
    std::vector<std::string> texts;
    for (const char* name : {"Lblos1(0)", "Lblos1(1)", "Lblos1(2)"}) {
      texts.push_back(Find<QLabel>(name)->text().toStdString());
    }
    return texts;
  }

  // Whether the panel of oscillator 2 or 3 (osc 1 or 2) exists and shows.
  bool PanelShown(int osc) const {
    const OscillatorPanel* panel = window->ExistingPanel(osc);
    return panel != nullptr && panel->isVisible();
  }

  bool KeyboardActiveShown() { return Find<QLabel>("Lblkeys")->isVisibleTo(window.get()); }

  int NotesMade() const { return NotesMadeOn(output); }

  TempFolder folder;
  CurrentFolder current{folder.path()};
  RecordingOutput output;
  PrompterType prompter;
  std::ostringstream errors;
  Session session{output, prompter, errors};
  ProgramState& state = session.state();
  Sounds& sounds = state.sounds;
  SoundDevice& device = session.device();
  int endRequests = 0;
  std::unique_ptr<MainWindow> window;
  // What the start-up sequence asked of the output; the log starts empty.
  std::vector<std::string> startUpCalls;
};

// The program with scripted answers.
using WindowTest = WindowRig<ScriptedPrompter>;

}  // namespace vorix::testing

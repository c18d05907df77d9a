#pragma once

#include <QWidget>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "audio/device_thread.h"
#include "session/program_view.h"
#include "session/session.h"
#include "synth/patch.h"
#include "synth/setting_controls.h"
#include "ui/controls.h"
#include "ui/desk_settings.h"
#include "ui/main_window_layout.h"
#include "ui/mod_rows.h"
#include "ui/setting_history.h"
#include "ui/setting_widgets.h"
#include "ui/twips.h"

class QAction;
class QLabel;
class QMenu;

namespace vorix {

// The longest the windows wait for a call into the sound output: well inside
// the tenth of a second in which a window must answer.
inline constexpr std::chrono::milliseconds kWindowDeviceWaits{50};

class FileDrops;
class HelpDialog;
class OscillatorPanel;
class TextLabel;
class NotePicture;

// The main window: the command buttons, oscillator 1's rows, the controls
// shared by the three oscillators, the read-outs and the progress bar. It
// holds the settings' controls for the session, forwards the buttons and
// keys to the session's commands, and shows what the session tells it. It
// owns the two oscillator panels and the help window, which it creates on
// first use, and sees every key press before its controls do. It keeps the
// settings' undo history for all three windows; a right click on it opens a
// menu with Undo, Redo, Save Mix As and the recent
// preset files.
class MainWindow final : public QWidget, public SettingControls, public ProgramView {
  Q_OBJECT

 public:
  // Runs the start-up sequence; the window is shown by the caller.
  // endProgram is called when the user confirms Exit. The sound device
  // waits for the sound server at most deviceWaits from then on.
  MainWindow(Session& session, std::function<void()> endProgram,
             WaitLimit deviceWaits = kWindowDeviceWaits);
  ~MainWindow() override;

  // A setting's control, on whichever window holds it; a panel that does not
  // exist yet is created hidden. Setting a value raises the control's
  // handling when the value changes.
  int ControlValue(SettingId id) override;
  void SetControlValue(SettingId id, int value) override;
  // Every setting as the controls hold it; panels are created hidden.
  Patch CurrentPatch() { return session_.CurrentPatch(); }

  // The panel of oscillator 2 or 3 (osc 1 or 2), created hidden when it does
  // not exist; ExistingPanel does not create it.
  OscillatorPanel& Panel(int osc);
  OscillatorPanel* ExistingPanel(int osc) const;
  HelpDialog& Help();
  HelpDialog* ExistingHelp() const;

  float ProgressWidthTwips() const { return progressTwips_; }

  // The commands, as the buttons and keys run them.
  void Generate();
  void Replay();
  void SaveWav();
  void Exit();
  void ShowHelp();
  void KeyDown(int keyCode);
  // A note-on of a MIDI keyboard, whichever window is active.
  void PlayMidiNote(int note);
  void New();
  void Open();
  void Save();
  void Undo();
  void Redo();
  void SaveMixAs();
  // A file dropped on any of the windows or chosen among the recent
  // presets: opened as Open Preset opens the file chosen in its dialog, with
  // the same messages.
  void OpenPresetFile(const std::filesystem::path& file);

  // Play on change, as the right-click menu's item sets it.
  void SetPlayOnChange(bool on);

  // The settings' undo history and the window's right-click menu.
  const QUndoStack& UndoStack() const { return history_.Stack(); }
  QMenu& ContextMenu() const { return *contextMenu_; }

  // What the session shows.
  void ShowTones(const OscTones& tones) override;
  void ShowProgress(std::int32_t sample, std::int32_t noteLength) override;
  void EnableReplay() override;
  void ShowHeard(std::span<const std::int16_t> mix) override;
  void ShowPanel(int osc) override;
  void HideForExit() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void CreateLabels();
  void CreateSettings();
  void CreateButtons();
  void CreatePictures();
  void CreateContextMenu();
  void ShowUndoSteps();
  // The recent presets' items, after a preset file was opened or saved.
  void RememberPresetUsed();
  void ShowRecentPresets();
  void RunCommand(ButtonCommand command);
  void TellAboutSoundOutput();

  // The controls of a setting's window; null for a panel not made yet
  // unless createPanel.
  SettingWidgets* WidgetsOf(SettingId id, bool createPanel);
  void SettingValueChanged(SettingId id);
  // The user's change of a setting has landed: with play on change, the
  // session plays it.
  void ChangeLanded();
  void SliderReleased(SettingId id);
  void WatchSettings(SettingWidgets& widgets);
  void SetProgressWidth(float widthTwips);
  void DestroyPanel(int osc);
  void DestroyHelpDialog();

  Session& session_;
  std::function<void()> endProgram_;
  Twips twips_;
  SettingWidgets widgets_;
  SettingHistory history_;
  // How deep in SetControlValue calls the window is: a change reported
  // outside them is the user's own.
  int settingByCode_ = 0;

  QWidget* cmdSavWav = nullptr;
  QWidget* Command1 = nullptr;
  QLabel* Lblkeys = nullptr;
  std::array<TextLabel*, kOscillatorCount> Lblos1{};
  NotePicture* Picture1 = nullptr;
  QWidget* picProg = nullptr;
  QMenu* contextMenu_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  QAction* saveMixAction_ = nullptr;
  FileDrops* drops_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QAction* playOnChangeAction_ = nullptr;
  // The value a dragged slider had when its thumb was taken: a drag that
  // ends where it began changed nothing.
  int pressedValue_ = 0;
  DeskSettings desk_;

  std::array<std::unique_ptr<OscillatorPanel>, 2> panels_;
  std::unique_ptr<HelpDialog> dialog_;
  Status started_ = Status::Ok();
  float progressTwips_ = 0;
  bool shown_ = false;
  bool ending_ = false;
};

}  // namespace vorix

#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "audio/note_commands.h"
#include "audio/sound_device.h"
#include "presets/preset_record.h"
#include "synth/patch.h"
#include "synth/program_state.h"
#include "ui/controls.h"
#include "ui/mod_rows.h"
#include "ui/prompter.h"
#include "ui/twips.h"

class QLabel;

namespace vorix {

class Dialog;
class FrmOsc;
class NotePicture;

// The main window: the command buttons, oscillator 1's rows, the controls
// shared by the three oscillators, the read-outs and the progress bar. It
// owns the two oscillator panels and the help window, which it creates on
// first use, and sees every key press before its controls do.
class Frmvorix final : public QWidget, public NoteView, public PresetControls {
  Q_OBJECT

 public:
  // Runs the start-up sequence; the window is shown by the caller.
  // endProgram is called when the user confirms Exit.
  Frmvorix(Sounds& sounds, GlobalVar& globalvar, SoundDevice& device, Prompter& prompter,
           std::function<void()> endProgram);
  ~Frmvorix() override;

  // A setting's control, on whichever window holds it; a panel that does not
  // exist yet is created hidden. Setting a value raises the control's
  // handling when the value changes.
  int ControlValue(SettingId id) override;
  void SetControlValue(SettingId id, int value) override;
  // Every setting as the controls hold it; panels are created hidden.
  Patch CurrentPatch();

  // The panel of oscillator 2 or 3 (osc 1 or 2), created hidden when it does
  // not exist; ExistingPanel does not create it.
  FrmOsc& Panel(int osc);
  FrmOsc* ExistingPanel(int osc) const;
  Dialog& HelpDialog();
  Dialog* ExistingHelpDialog() const;

  float ProgressWidthTwips() const { return progressTwips_; }

  // The commands, as the buttons and keys run them.
  void Generate();
  void Replay();
  void SaveWav();
  void Exit();
  void ShowPanel(int osc);
  void ShowHelp();
  void KeyDown(int keyCode);
  void New();
  void Open();
  void Save();

  // Tells the user, once per run, when the sound device is silent.
  void TellIfSoundIsOff();

  // What a note shows while it is made and played.
  void ShowTones(const OscTones& tones) override;
  void SetProgressWidth(float widthTwips) override;
  void EnableReplay() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void CreateButtons();
  void CreateSliders();
  void CreateCheckBoxes();
  void CreateLabels();
  void CreatePictures();
  void ConnectSettings(Window window);
  void RunStartUp();

  // The control of a setting and the follow-up of its value change.
  QWidget* Control(SettingId id, bool createPanel);
  void SettingValueChanged(SettingId id);
  Patch ReadPatch(bool createPanels);
  void PanelRule();
  void ShowNotePicture(const Patch& patch);
  void ResetFactors();
  void DestroyPanel(int osc);
  void DestroyHelpDialog();
  void SetUpFileDialog(FileChoice::Purpose purpose, const QString& title);
  bool ConfirmReplacing(const QString& file);
  void TellPresetFailure(const QString& command, const QString& what, const Status& status);

  Sounds& sounds_;
  GlobalVar& globalvar_;
  SoundDevice& device_;
  Prompter& prompter_;
  std::function<void()> endProgram_;
  Twips twips_;

  GraphicalButton* CmdReset = nullptr;
  GraphicalButton* CmdLoad = nullptr;
  GraphicalButton* CmdSave = nullptr;
  GraphicalButton* cmdSavWav = nullptr;
  GraphicalButton* Play = nullptr;
  GraphicalButton* Command1 = nullptr;
  GraphicalButton* Cmdhelp = nullptr;
  GraphicalButton* CmdExit = nullptr;
  GraphicalButton* CmdOsc2 = nullptr;
  GraphicalButton* CmdOsc3 = nullptr;
  std::array<TrackBar*, kOscillatorCount> Sliderattack{};
  TrackBar* SliderLength = nullptr;
  TrackBar* VScroll1 = nullptr;
  TrackBar* VScroll2 = nullptr;
  TrackBar* VScroll3 = nullptr;
  std::array<StateCheckBox*, kOscillatorCount> Check1{};
  ModRowControls rows_;
  QLabel* Lblkeys = nullptr;
  std::array<QLabel*, kOscillatorCount> Lblos1{};
  NotePicture* Picture1 = nullptr;
  QWidget* picProg = nullptr;
  // The file dialog of the preset commands; it keeps the name chosen last.
  FileChoice cdlFiles;

  std::array<std::unique_ptr<FrmOsc>, 2> panels_;
  std::unique_ptr<Dialog> dialog_;
  float progressTwips_ = 0;
  bool toldSoundOff_ = false;
  bool shown_ = false;
  bool ending_ = false;
};

}  // namespace vorix

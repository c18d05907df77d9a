#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "audio/sound_device.h"
#include "audio/sound_export.h"
#include "presets/preset_record.h"
#include "session/headless_controls.h"
#include "session/program_view.h"
#include "session/prompter.h"
#include "synth/patch.h"
#include "synth/program_state.h"
#include "synth/render_pool.h"
#include "synth/setting_controls.h"
#include "synth/status.h"
#include "synth/tone_model.h"

namespace vorix {

// The state of one running program besides the settings, which the controls
// hold. A default-constructed one is the state of a freshly started program.
struct ProgramState {
  Sounds sounds;  // pitches, note length, sample buffers, random generator
  ModFactors modFactors;
  PresetRecord presetRecord;  // fresh until a preset is saved or read
  // The file dialog of the preset commands; it keeps the name chosen last.
  FileChoice fileDialog;
  // The file dialog of Save Mix As, which keeps its own name: a WAV file is
  // no preset.
  FileChoice mixDialog;
};

// One running program and its commands. The windows and vorix-render both
// drive it: they forward the user's actions here and show what it tells its
// view. It reads and sets the settings through the controls, and every change
// of a control's value, by the user or by a command, comes back through
// ControlChanged so that its follow-up runs. Questions and file dialogs go
// through the prompter.
//
// Each command returns its outcome; Tell passes a failure on to the user.
class Session {
 public:
  // A program without windows: the session holds the settings itself and
  // shows nothing.
  Session(AudioOutput& output, Prompter& prompter, std::ostream& errors);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The windows that hold the settings and show the commands, from now on;
  // Detach goes back to the session's own settings.
  void Attach(SettingControls& controls, ProgramView& view);
  void Detach();

  // The start-up of the main window, once its controls exist: the note
  // length, the modulator factors, the pitches and the sliders take their
  // start values, then the sound device is opened. Makes no note. A window
  // tells a failure once it is up.
  Status StartUp();

  // Generate: the read-outs, then the note is made and played.
  Status Generate();
  // Play: the last note again, at the current note length.
  Status Replay();
  // Save .Wav: asks first; on Yes the switched-on oscillators are saved as
  // osc1.wav..osc3.wav in the current folder. No is no failure.
  Status SaveWav();
  // The note's files without the question: osc1.wav..osc3.wav of the
  // switched-on oscillators in the folder (the current one when empty), and
  // the one-second mix of them when a mix file is named; in another form
  // than plain WAV when one is given, the oscillators' files with its
  // extension (osc1.flac).
  Status SaveNoteFiles(const std::filesystem::path& folder,
                       const std::optional<std::filesystem::path>& mixFile = std::nullopt,
                       const ExportForm& form = {});
  // Save Mix As: the second the switched-on oscillators of the last note
  // play together, as vorix-render --mix writes it, to a WAV file chosen in
  // the mix's file dialog, which asks before an existing file is replaced; a
  // name typed with ".flac" or ".ogg" is written as 16-bit FLAC or Ogg Vorbis.
  // A cancel is no failure.
  Status SaveMixAs();
  // A letter key: a key of the key map plays its pitch; any other key does
  // nothing.
  Status PressKey(int keyCode);
  // A note-on of a MIDI keyboard: a note with a pitch (synth/midi_notes.h)
  // plays it, as a letter key does; any other note does nothing.
  Status PlayMidiNote(int note);
  // What a letter key does with its pitch: the tone and the tone slider take
  // the pitch, then the note is made and played. A pitch outside the tone
  // slider's range is refused.
  Status PlayPitch(int pitch);

  // New: stops the voices, opens the sound device again, resets the
  // modulator factors and applies "reset.bob" from the current folder, or the
  // start values where it is missing or cannot be used. One that is there but
  // cannot be used is told, with the reason, under New's name. Makes no note.
  Status New();
  // Open Preset: a preset file chosen in the file dialog is applied and a
  // note is made with it. A cancel is no failure.
  Status OpenPreset();
  // The same without the dialog.
  Status OpenPresetFile(const std::filesystem::path& file);
  // A preset file dropped on a window: opened as one chosen in Open Preset's
  // dialog, which starts at it next time.
  Status OpenDroppedPreset(const std::filesystem::path& file);
  // Save Preset: the settings are captured, then written to a file chosen in
  // the file dialog, which asks before an existing file is replaced.
  Status SavePreset();

  // The preset file last opened or saved, once: empty when none was since
  // the last call. For a window's list of recent presets.
  std::optional<std::filesystem::path> TakePresetFileUsed();

  // Exit's steps up to its question; true when the user confirmed, and the
  // program is to end.
  bool Exit();

  // Moves a setting's control to a value, as the user would; its follow-up
  // runs when the value changes.
  void SetSetting(SettingId id, int value) { controls_->SetControlValue(id, value); }
  // A control's value changed, by the user or by a command: its follow-up.
  void ControlChanged(SettingId id);
  // Play on change, off until the user turns it on: a change of the user's
  // that has landed (a slider let go, a key that moved one, a switch or row
  // clicked, an undo or redo) then makes and plays the note as Generate
  // does, a note still playing giving way to it. Off, it does nothing.
  void SetPlayOnChange(bool on) { playOnChange_ = on; }
  bool PlayOnChange() const { return playOnChange_; }
  Status ChangeLanded();
  // A panel was closed by its close box and its rows are gone with it.
  void PanelClosed(int osc);
  // The panel of oscillator 2 lost the input focus itself.
  void PanelLostFocus();

  // Pass a command's failure on to the user, in the window and on the error
  // stream. Tell does so under the command's name every time, in a message.
  // TellOnce is for the notes and the sound device: a failure that repeats
  // the last one told is not told again until a note succeeds; one of the
  // sound output (Status::Part::SoundOutput, as the commands make a failure
  // of a note or of opening the device) is the sound output's status notice,
  // which the next note that succeeds takes away.
  void Tell(const std::string& command, const Status& status);
  void TellOnce(const Status& status);
  // Once the window is up: tells the user, once per run, when no real sound
  // output could be opened, so that notes cannot be heard, and why, in the
  // sound output's status notice; the note that is heard again takes it away.
  // While the first open is slow but answering, the watch asks again.
  void TellAboutSoundOutput();
  // How a topic stands now, in the window's status notice of that topic
  // (replacing the last one; an empty text takes it away) and, when there is
  // a text, on the error stream at once.
  void TellStatus(StatusTopic topic, NoticeKind kind, const std::string& title,
                  const std::string& text, bool passing = false);
  // Looks whether the sound output has been lost since the last look, and
  // tells the user when it has; for a window to call now and then, so that
  // a loss is told when it happens rather than at the next note. The sound
  // device is not reopened here: the next note does that.
  void WatchSoundOutput();

  // Every setting as the controls hold them; a panel not made yet is made,
  // hidden.
  Patch CurrentPatch();

  ProgramState& state() { return state_; }
  const ProgramState& state() const { return state_; }
  SoundDevice& device() { return device_; }
  const SoundDevice& device() const { return device_; }

 private:
  Status MakeNote();
  Status ShowWhatIsHeard(const Patch& patch, const Status& played);
  // Sets one of the file dialogs for a command: what it is for, its title,
  // and the one kind of file it lists.
  static void SetUpFileDialog(FileChoice& dialog, FileChoice::Purpose purpose,
                              const std::string& title, const std::string& filter,
                              const std::string& suffix);
  void SetUpPresetDialog(FileChoice::Purpose purpose, const std::string& title);
  // New's and Exit's reopening of the sound device: the voices stopped, the
  // device opened again even when stopping failed (that is how the sound
  // comes back after the output was lost), and the first failure returned.
  Status ReopenSoundDevice();
  // One line of the error stream: "vorix: " and the text.
  void WriteError(const std::string& text);
  // A notice in the window, and the same text on the error stream.
  void Notify(NoticeKind kind, const std::string& title, const std::string& text);
  // Asks for a file until the user picks one that is new or may be
  // replaced; nothing when the dialog is cancelled.
  std::optional<std::string> ChooseFileToWrite(FileChoice& dialog);
  bool ConfirmReplacing(const std::string& file, const std::string& title);
  // Tells the user, once each, that the sound output was lost or is back.
  void TellOutputChanges();
  // What the sound output's status notice shows, so that only a notice that
  // no longer holds is taken away.
  enum class SoundNotice { None, NoOutput, Failure, Lost, Back };
  void ShowSoundNotice(SoundNotice shown, NoticeKind kind, const std::string& title,
                       const std::string& text);

  SoundDevice device_;
  // The threads that share each note's render, started with the session.
  RenderPool renderPool_;
  Prompter& prompter_;
  std::ostream& errors_;
  ProgramState state_;
  HeadlessControls ownControls_;
  NoProgramView noView_;
  SettingControls* controls_;
  ProgramView* view_;
  std::string lastToldFailure_;
  std::optional<std::filesystem::path> presetFileUsed_;
  bool playOnChange_ = false;
  bool toldSoundOff_ = false;
  bool firstOpenPending_ = false;  // TellAboutSoundOutput waits on the first open
  SoundNotice soundNotice_ = SoundNotice::None;
};

}  // namespace vorix

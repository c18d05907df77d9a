#include "session/session.h"

#include <ostream>
#include <string>

#include "audio/voice_mix.h"
#include "session/note_commands.h"
#include "session/notice_text.h"
#include "synth/key_map.h"
#include "synth/midi_notes.h"
#include "synth/setting_change.h"

namespace vorix {
namespace {

// What could not be done, because of the failure.
Status Failed(const std::string& what, const Status& status) {
  return Status::Error(Status::Part::Other, what, status.message());
}

// A note or the sound output failed, because of the failure: the sound
// output's status notice tells it.
Status SoundOutputFailed(const std::string& what, const Status& status) {
  return Status::Error(Status::Part::SoundOutput, what, status.message());
}

constexpr const char* kNoteFailed = "The note could not be played";
constexpr const char* kOutputFailed = "The sound output could not be opened";

}  // namespace

Session::Session(AudioOutput& output, Prompter& prompter, std::ostream& errors)
    : device_(output),
      prompter_(prompter),
      errors_(errors),
      ownControls_([this](SettingId id) { ControlChanged(id); }),
      controls_(&ownControls_),
      view_(&noView_) {}

void Session::Attach(SettingControls& controls, ProgramView& view) {
  controls_ = &controls;
  view_ = &view;
}

void Session::Detach() {
  controls_ = &ownControls_;
  view_ = &noView_;
}

Status Session::StartUp() {
  Sounds& sounds = state_.sounds;
  sounds.noteLength = StartValue(kLengthSetting);
  controls_->SetControlValue(kLengthSetting, StartValue(kLengthSetting));
  ResetModFactors(state_.modFactors);
  const auto startTone = static_cast<std::int16_t>(StartValue(kToneSetting));
  sounds.tones = {startTone, startTone, startTone};
  // VScroll2 and VScroll3 still hold their created-with values while the tone
  // moves, so the detuned pitches pass through other values on the way.
  for (SettingId id : {kToneSetting, kDetune2Setting, kDetune3Setting}) {
    controls_->SetControlValue(id, StartValue(id));
  }
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    controls_->SetControlValue(EnvelopeSetting(osc), StartValue(EnvelopeSetting(osc)));
  }
  // Only the first three Multiply sliders are set; the rest are created at
  // their start value.
  for (int row = 0; row < 3; ++row) {
    controls_->SetControlValue(MultiplySetting(0, row), StartValue(MultiplySetting(0, row)));
  }
  if (Status status = device_.Initialisesound(); !status) {
    return SoundOutputFailed(kOutputFailed, status);
  }
  return Status::Ok();
}

Patch Session::CurrentPatch() {
  Patch patch;
  for (SettingId id = 0; id < kSettingCount; ++id) {
    vorix::SetSetting(patch, id, controls_->ControlValue(id));
  }
  return patch;
}

void Session::ControlChanged(SettingId id) {
  const SettingGroupInfo& group = GroupOf(id);
  // The follow-ups read only the main window's tone and length sliders, so
  // no panel needs to be made for them.
  Patch patch;
  for (SettingId read : {kToneSetting, kDetune2Setting, kDetune3Setting, kLengthSetting}) {
    vorix::SetSetting(patch, read, controls_->ControlValue(read));
  }
  SettingChanged(id, patch, state_.sounds, state_.modFactors);
  if (group.followUp == FollowUp::Tone || group.followUp == FollowUp::Detune) {
    view_->ShowTones(state_.sounds.tones);
  }
  if (group.bringsUpPanels) {
    // Every checked panel comes up, oscillator 3's last.
    for (int osc = 1; osc < kOscillatorCount; ++osc) {
      if (IsOn(controls_->ControlValue(OscSwitchSetting(osc)))) view_->ShowPanel(osc);
    }
  }
}

void Session::PanelClosed(int) {
  // The rows go with the panel and a new one starts with all rows off, so no
  // factor they left may scale the oscillator's later notes.
  ResetModFactors(state_.modFactors);
}

void Session::PanelLostFocus() {
  ResetModFactors(state_.modFactors);
}

Status Session::ShowWhatIsHeard(const Patch& patch, const Status& played) {
  TellOutputChanges();
  view_->ShowHeard(MixVoices(device_, patch));
  if (!played) return SoundOutputFailed(kNoteFailed, played);
  return Status::Ok();
}

Status Session::MakeNote() {
  const Patch patch = CurrentPatch();
  const Status made =
      Generatesound(patch, state_.sounds, state_.modFactors, device_, *view_, &renderPool_);
  // A note that fails to start still shows: the picture shows what plays.
  return ShowWhatIsHeard(patch, made);
}

Status Session::Generate() {
  view_->ShowTones(state_.sounds.tones);
  return MakeNote();
}

Status Session::ChangeLanded() {
  if (!playOnChange_) return Status::Ok();
  return Generate();
}

Status Session::Replay() {
  const Patch patch = CurrentPatch();
  return ShowWhatIsHeard(patch, Playsound(patch, state_.sounds, device_, *view_));
}

Status Session::PressKey(int keyCode) {
  const std::optional<int> pitch = KeyPitch(keyCode);
  if (!pitch) return Status::Ok();
  return PlayPitch(*pitch);
}

Status Session::PlayMidiNote(int note) {
  const std::optional<int> pitch = MidiNotePitch(note);
  if (!pitch) return Status::Ok();
  return PlayPitch(*pitch);
}

Status Session::PlayPitch(int pitch) {
  const SettingInfo& tone = kSettings[kToneSetting];
  if (!tone.Holds(pitch)) {
    return Status::Error("There is no note at " + std::to_string(pitch) +
                         " Hz: the tone runs from " + std::to_string(tone.minimum) + " to " +
                         std::to_string(tone.maximum) + " Hz");
  }
  // tone1 first: when the slider is at the pitch already, moving it changes
  // nothing and runs no follow-up.
  state_.sounds.tones.tone1 = static_cast<std::int16_t>(pitch);
  controls_->SetControlValue(kToneSetting, pitch);
  return Generate();
}

Status Session::SaveWav() {
  if (prompter_.Ask({"Save Over previous sound?", "this will save as .wav"}) != Answer::Yes) {
    return Status::Ok();
  }
  if (Status status = SaveNoteFiles({}); !status) return Failed("The sound was not saved", status);
  return Status::Ok();
}

Status Session::SaveMixAs() {
  FileChoice& dialog = state_.mixDialog;
  SetUpFileDialog(dialog, FileChoice::Purpose::Save, "Save Mix As", "WAV files (*.wav)", "wav");
  const std::optional<std::string> file = ChooseFileToWrite(dialog);
  if (!file) return Status::Ok();
  // A name typed with ".flac" or ".ogg" gets that format; any other is WAV.
  if (Status status =
          Savemix(CurrentPatch(), state_.sounds, device_, *file, ExportFormOfFile(*file));
      !status) {
    return Failed("The mix was not saved", status);
  }
  return Status::Ok();
}

Status Session::SaveNoteFiles(const std::filesystem::path& folder,
                              const std::optional<std::filesystem::path>& mixFile,
                              const ExportForm& form) {
  return Savesound(CurrentPatch(), state_.sounds, device_, folder, mixFile, form);
}

Status Session::ReopenSoundDevice() {
  const Status stopped = device_.StopVoices();
  const Status opened = device_.Initialisesound();
  TellOutputChanges();
  if (!stopped) return SoundOutputFailed(kOutputFailed, stopped);
  if (!opened) return SoundOutputFailed(kOutputFailed, opened);
  return Status::Ok();
}

bool Session::Exit() {
  view_->HideForExit();
  const Status reopened = ReopenSoundDevice();
  ResetModFactors(state_.modFactors);
  TellOnce(reopened);
  return prompter_.Ask({"Exit?", "Quit"}) == Answer::Yes;
}

void Session::WriteError(const std::string& text) {
  errors_ << "vorix: " << text << std::endl;
}

void Session::Notify(NoticeKind kind, const std::string& title, const std::string& text) {
  prompter_.Tell({kind, title, text});
  WriteError(text);
}

void Session::TellStatus(StatusTopic topic, NoticeKind kind, const std::string& title,
                         const std::string& text, bool passing) {
  if (!text.empty()) WriteError(text);
  prompter_.ShowStatus(topic, {kind, title, text, passing});
}

void Session::ShowSoundNotice(SoundNotice shown, NoticeKind kind, const std::string& title,
                              const std::string& text) {
  soundNotice_ = shown;
  TellStatus(StatusTopic::SoundOutput, kind, title, text, shown == SoundNotice::Back);
}

void Session::Tell(const std::string& command, const Status& status) {
  if (status) return;
  Notify(NoticeKind::Warning, command, status.message());
}

void Session::TellOnce(const Status& status) {
  if (status) {
    lastToldFailure_.clear();
    // A note that went well ends a failure told; "No sound output" holds
    // until a note is heard.
    const bool heard = !device_.SoundIsOff() && device_.Connection();
    if (soundNotice_ == SoundNotice::Failure || (soundNotice_ == SoundNotice::NoOutput && heard)) {
      ShowSoundNotice(SoundNotice::None, NoticeKind::Information, {}, {});
    }
    return;
  }
  if (status.message() == lastToldFailure_) return;
  lastToldFailure_ = status.message();
  if (status.part() == Status::Part::SoundOutput) {
    // What could not be done, and why, as one sentence.
    const std::string why = status.reason();
    const std::string& message = status.message();
    const std::string what = why.size() == message.size()
                                 ? std::string()
                                 : message.substr(0, message.size() - why.size());
    ShowSoundNotice(SoundNotice::Failure, NoticeKind::Warning, "Sound output",
                    NoticeSentence(what, why, {}));
  } else {
    Tell("Sound output", status);
  }
}

void Session::TellAboutSoundOutput() {
  // A first open that is slow but answering is not known to have failed:
  // the watch asks again once it has ended or stopped answering.
  firstOpenPending_ = device_.Behind() && device_.Answering();
  if (firstOpenPending_ || toldSoundOff_ || !device_.SoundIsOff()) return;
  toldSoundOff_ = true;
  // The reason alone: the notice says already that no output could be opened.
  const Status why = device_.Connection();
  ShowSoundNotice(SoundNotice::NoOutput, NoticeKind::Information, "No sound output",
                  NoticeSentence("No sound output could be opened", why ? "" : why.reason(),
                                 "notes cannot be heard until one appears, but they are still "
                                 "made and Save .Wav still saves them"));
}

void Session::WatchSoundOutput() {
  device_.WatchOutput();
  if (firstOpenPending_) TellAboutSoundOutput();
  TellOutputChanges();
}

void Session::TellOutputChanges() {
  for (const OutputChange& change : device_.TakeOutputChanges()) {
    if (change.kind == OutputChange::Kind::Latency) {
      WriteError(change.reason);
      continue;
    }
    const bool lost = change.kind == OutputChange::Kind::Lost;
    const std::string text =
        lost ? NoticeSentence("The sound output was lost", change.reason,
                              "notes are still made and Save .Wav still saves them, and the "
                              "first note after it is back is heard")
             : "The sound output is back, and notes are heard again.";
    ShowSoundNotice(lost ? SoundNotice::Lost : SoundNotice::Back,
                    lost ? NoticeKind::Warning : NoticeKind::Information,
                    lost ? "Sound output lost" : "Sound output back", text);
  }
}

}  // namespace vorix

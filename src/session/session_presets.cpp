// The preset commands of the session: New, Open Preset and Save Preset.
#include <filesystem>
#include <utility>

#include "presets/preset_file.h"
#include "presets/preset_writer.h"
#include "session/session.h"

namespace vorix {
namespace {

// The preset New restores, in the current folder. The program reads it but
// never writes it.
constexpr const char* kResetPresetFile = "reset.bob";

}  // namespace

Status Session::New() {
  Status reopened = ReopenSoundDevice();
  ResetModFactors(state_.modFactors);
  PresetRecord& record = state_.presetRecord;
  // A folder without a reset preset is the usual case and needs no word; a
  // reset preset that is there but cannot be used is told, as the user put
  // it there to be used.
  std::error_code error;
  const bool missing = !std::filesystem::exists(kResetPresetFile, error) && !error;
  const Status loaded = missing ? Status::Ok() : LoadPreset(kResetPresetFile, record, *controls_);
  if (missing || !loaded) {
    // Without a usable reset preset, every setting takes the value Vorix
    // starts with, the envelopes and the rows a file does not carry too. The
    // record takes the start values a file carries, as from a reset preset
    // holding them; the values it does not carry stay what the last Save
    // captured, for a later Open.
    const PresetRecord start = StartPresetRecord();
    for (SettingId id = 0; id < kSettingCount; ++id) {
      if (kSettings[id].filePosition > 0) Element(record, id) = Element(start, id);
    }
    if (Status applied = ApplyPreset(start, *controls_); !applied) return applied;
    if (!loaded) {
      // Named with its folder: the file dialogs may have changed the
      // current one since the program started.
      const std::filesystem::path file = std::filesystem::absolute(kResetPresetFile, error);
      Tell("New",
           Status::Error("New did not use " +
                         (error ? std::filesystem::path(kResetPresetFile) : file).string() + ": " +
                         loaded.reason() + ". Every setting took its start value instead."));
    }
  }
  return reopened;
}

void Session::SetUpFileDialog(FileChoice& dialog, FileChoice::Purpose purpose,
                              const std::string& title, const std::string& filter,
                              const std::string& suffix) {
  dialog.purpose = purpose;
  dialog.title = title;
  dialog.filter = filter;
  dialog.defaultSuffix = suffix;
}

void Session::SetUpPresetDialog(FileChoice::Purpose purpose, const std::string& title) {
  SetUpFileDialog(state_.fileDialog, purpose, title, "Files (*.bob)", "bob");
}

Status Session::OpenPreset() {
  SetUpPresetDialog(FileChoice::Purpose::Open, "Open Preset");
  const std::optional<std::string> file = prompter_.ChooseFile(state_.fileDialog);
  if (!file) return Status::Ok();
  state_.fileDialog.fileName = *file;
  return OpenPresetFile(*file);
}

Status Session::OpenPresetFile(const std::filesystem::path& file) {
  if (Status status = LoadPreset(file, state_.presetRecord, *controls_); !status) return status;
  presetFileUsed_ = file;
  return Generate();
}

Status Session::OpenDroppedPreset(const std::filesystem::path& file) {
  SetUpPresetDialog(FileChoice::Purpose::Open, "Open Preset");
  state_.fileDialog.fileName = file.string();
  return OpenPresetFile(file);
}

std::optional<std::filesystem::path> Session::TakePresetFileUsed() {
  return std::exchange(presetFileUsed_, std::nullopt);
}

bool Session::ConfirmReplacing(const std::string& file, const std::string& title) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return true;
  const std::string name = std::filesystem::path(file).filename().string();
  return prompter_.Ask({name + " already exists.\nDo you want to replace it?", title}) ==
         Answer::Yes;
}

std::optional<std::string> Session::ChooseFileToWrite(FileChoice& dialog) {
  std::optional<std::string> file;
  do {
    file = prompter_.ChooseFile(dialog);
    if (!file) return std::nullopt;
    dialog.fileName = *file;
  } while (!ConfirmReplacing(*file, dialog.title));
  return file;
}

Status Session::SavePreset() {
  // Captured before the dialog: a later Open or New takes the values a file
  // does not carry from here, even when this save is cancelled.
  CapturePreset(*controls_, state_.presetRecord);
  SetUpPresetDialog(FileChoice::Purpose::Save, "Save Preset");
  const std::optional<std::string> file = ChooseFileToWrite(state_.fileDialog);
  if (!file) return Status::Ok();
  if (Status status = WritePreset(*file, state_.presetRecord); !status) {
    return Status::Error("The preset was not saved: " + status.message());
  }
  presetFileUsed_ = *file;
  return Status::Ok();
}

}  // namespace vorix

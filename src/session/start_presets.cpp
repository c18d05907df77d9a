#include "session/start_presets.h"

#include <string>
#include <system_error>

namespace vorix {
namespace {

// Names the files given before the last one as the user gave them.
std::string PresetsNotOpenedText(std::span<const std::filesystem::path> notOpened) {
  std::string names;
  for (const std::filesystem::path& file : notOpened) {
    names += (names.empty() ? "" : ", ") + file.string();
  }
  return "Only the last preset named is opened: " + names +
         (notOpened.size() == 1 ? " is not." : " are not.");
}

}  // namespace

void OpenPresetsAtStart(Session& session, std::span<const std::filesystem::path> files) {
  if (files.empty()) return;
  const std::filesystem::path& last = files.back();
  // As after a choice in the dialog, the next dialog starts from this file,
  // wherever the program was started.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(last, error);
  session.state().fileDialog.fileName = (error ? last : absolute).string();
  session.Tell("Open Preset", session.OpenPresetFile(last));
  if (files.size() > 1) {
    session.Tell("Open Preset", Status::Error(PresetsNotOpenedText(files.first(files.size() - 1))));
  }
}

}  // namespace vorix

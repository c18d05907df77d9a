#include "session/start_presets.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <system_error>

namespace vorix {
namespace {

// How many of the files not opened are named; the rest are counted, so that
// the notice stays a few lines high however many files were given.
constexpr std::size_t kNamedFiles = 3;
// The longest name shown, in bytes: a longer one keeps its end, where the
// file's own name is.
constexpr std::size_t kLongestName = 48;

std::string Shortened(const std::string& name) {
  if (name.size() <= kLongestName) return name;
  std::size_t start = name.size() - kLongestName;
  // Not in the middle of a character: UTF-8 continuation bytes are 10xxxxxx.
  while (start < name.size() && (static_cast<unsigned char>(name[start]) & 0xC0) == 0x80) ++start;
  return "\u2026" + name.substr(start);
}

// Names the first few files given before the last one as the user gave them,
// and says how many more there are.
std::string PresetsNotOpenedText(std::span<const std::filesystem::path> notOpened) {
  std::string names;
  for (const std::filesystem::path& file :
       notOpened.first(std::min(notOpened.size(), kNamedFiles))) {
    names += (names.empty() ? "" : ", ") + Shortened(file.string());
  }
  if (notOpened.size() > kNamedFiles) {
    names += " and " + std::to_string(notOpened.size() - kNamedFiles) + " more";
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

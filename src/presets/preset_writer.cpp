#include "presets/preset_writer.h"

#include <string>

#include "files/file_bytes.h"
#include "files/file_set.h"
#include "presets/preset_file.h"

namespace vorix {

Status WritePreset(const std::filesystem::path& file, const PresetRecord& record) {
  const std::string text = PresetText(record);
  return ReplaceFile(
      file, [&text](const std::filesystem::path& aside) { return WriteFileBytes(aside, text); });
}

}  // namespace vorix

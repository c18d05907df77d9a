/*
 * Builds the complete line in memory, then hands it over to replace the file in one step.
 */
#include "presets/preset_writer.h"

#include <string>

#include "files/file_bytes.h"
#include "files/file_set.h"
#include "presets/preset_file.h"

namespace vorix {

Status WritePreset(const std::filesystem::path& file, const PresetRecord& record) {
  return ReplaceFile(file, BytesWriter(PresetText(record)));
}

}  // namespace vorix

#pragma once

#include <array>
#include <filesystem>
#include <istream>
#include <string>

#include "presets/preset_record.h"
#include "synth/status.h"

namespace vorix {

// The settings a preset file carries, by their place in it (from 1).
inline constexpr std::array<SettingId, kPresetFileFieldCount> kPresetFileOrder = [] {
  std::array<SettingId, kPresetFileFieldCount> order{};
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (kSettings[id].filePosition > 0) order[kSettings[id].filePosition - 1] = id;
  }
  return order;
}();

// No field of a real preset comes near this; a longer one is not a preset.
inline constexpr int kMaxPresetFieldBytes = 100;

// The one line a preset file holds: the 46 carried elements in file order as
// decimal integers, separated by commas, ended by CR LF. An empty element is
// written as 0.
std::string PresetText(const PresetRecord& record);

// Reads the 46 carried elements from the start of a preset file, storing each
// as soon as it is read; nothing after the 46th field is read. Blanks around
// a value are skipped, a line end (LF, CR LF or CR alone) separates fields as
// a comma does, an empty field is stored as empty, and a value may have a
// sign and a fraction. Numbers are read the same in every locale. Fails when
// the data ends before the 46th field, a field is not a number, or a field is
// longer than any real preset's; the reason names the field by its place and
// its setting and quotes what it held: `field 43 (Tone): "abc" is not a
// number`.
Status ReadPreset(std::istream& file, PresetRecord& record);

// Opens the file and reads it as above; only a regular file is read. A
// failure is the one every program gives for a preset it cannot load: "The
// preset FILE was not loaded: " and the reason, which Status::reason() gives
// alone.
Status ReadPreset(const std::filesystem::path& file, PresetRecord& record);

// Reads the file into the record and applies it to the controls. When the
// read fails or a field holds a value its control cannot take (a switch
// other than 0, 1 or 2, a number beyond any slider), no control is changed
// and the failure is as above, naming the field.
Status LoadPreset(const std::filesystem::path& file, PresetRecord& record,
                  SettingControls& controls);

// Loads the file as above, over the start record, into settings held as
// values rather than controls (nothing follows a change): every value is set,
// those the file does not carry to the start record's. After a failure every
// value is as it was.
Status LoadPresetValues(const std::filesystem::path& file, SettingValues& values);

}  // namespace vorix

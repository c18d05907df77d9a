// Feeds arbitrary bytes to the preset reader. Besides the sanitizers' checks,
// it holds the reader to its promises: it reads exactly up to the end of the
// 46th field and never further, a bounded number of bytes in all, and
// whatever it accepts writes out and reads back to the same control values.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "presets/preset_file.h"
#include "presets/preset_record.h"

using namespace vorix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  PresetRecord record;
  const Status read = ReadPreset(in, record);
  // Where reading must stop: just past the 46th separator, or at the end.
  // A separator is a comma or a line end: LF, CR alone, or CR LF as one.
  std::size_t stop = size;
  for (std::size_t at = 0, separators = 0; at < size; ++at) {
    const bool crLf = data[at] == '\r' && at + 1 < size && data[at + 1] == '\n';
    const bool separator = data[at] == ',' || data[at] == '\n' || data[at] == '\r';
    if (separator && ++separators == kPresetFileFieldCount) {
      stop = at + (crLf ? 2 : 1);
      break;
    }
    if (crLf) ++at;
  }
  const auto consumed =
      static_cast<std::size_t>(in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in));
  if (read ? consumed != stop : consumed > stop) std::abort();
  // Each field at its longest, with a separator of two bytes (CR LF).
  if (consumed > static_cast<std::size_t>(kPresetFileFieldCount) * (kMaxPresetFieldBytes + 2)) {
    std::abort();
  }
  if (!read) return 0;

  ControlValues values{};
  if (!PresetControlValues(record, values)) return 0;
  PresetRecord stored;
  StoreControlValues(values, stored);
  std::istringstream written(PresetText(stored));
  PresetRecord reread = stored;
  ControlValues again{};
  if (!ReadPreset(written, reread) || !PresetControlValues(reread, again) || again != values) {
    std::abort();
  }
  return 0;
}

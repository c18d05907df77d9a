/*
 * Reads and writes a patch's settings by id; one lookup finds the slider or check box field that
 * holds each.
 */
#include "patch.h"

#include <cassert>

namespace vorix {
namespace {

PatchField Locate(Patch& patch, SettingId id) {
  assert(id >= 0 && id < kSettingCount);
  const SettingInfo& info = kSettings[id];
  return kPatchPlaces[static_cast<std::size_t>(info.group)].field(patch, info);
}

}  // namespace

std::int32_t GetSetting(const Patch& patch, SettingId id) {
  // The cast lets reads share Locate; nothing is written through the field here.
  const PatchField field = Locate(const_cast<Patch&>(patch), id);
  return field.slider ? *field.slider : *field.checkBox;
}

void SetSetting(Patch& patch, SettingId id, std::int32_t value) {
  const PatchField field = Locate(patch, id);
  // A check box value is narrowed to 16 bits, so 65536 would be stored as 0.
  if (field.slider) {
    *field.slider = value;
  } else {
    *field.checkBox = static_cast<std::int16_t>(value);
  }
}

Patch PatchOf(const SettingValues& values) {
  Patch patch;
  // The id is also the index into the values.
  for (SettingId id = 0; id < kSettingCount; ++id) SetSetting(patch, id, values[id]);
  return patch;
}

SettingValues ValuesOf(const Patch& patch) {
  SettingValues values{};
  for (SettingId id = 0; id < kSettingCount; ++id) values[id] = GetSetting(patch, id);
  return values;
}

}  // namespace vorix

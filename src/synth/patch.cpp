#include "patch.h"

#include <cassert>

namespace vorix {
namespace {

// Where a setting lives in a Patch: check boxes are 16-bit, sliders 32-bit.
struct FieldRef {
  std::int32_t* slider = nullptr;
  std::int16_t* checkBox = nullptr;
};

FieldRef Locate(Patch& patch, SettingId id) {
  assert(id >= 0 && id < kSettingCount);
  const SettingInfo& info = kSettings[id];
  switch (info.group) {
    case SettingGroup::RowSwitch:
      return {nullptr, &patch.rows[info.osc][info.row].on};
    case SettingGroup::Multiply:
      return {&patch.rows[info.osc][info.row].multiply};
    case SettingGroup::Divide:
      return {&patch.rows[info.osc][info.row].divide};
    case SettingGroup::Envelope:
      return {&patch.envelope[info.osc]};
    case SettingGroup::OscSwitch:
      return {nullptr, &patch.oscOn[info.osc]};
    case SettingGroup::Tone:
      return {&patch.tone};
    case SettingGroup::Detune:
      return {info.osc == 1 ? &patch.detune2 : &patch.detune3};
    case SettingGroup::NoteLength:
      return {&patch.noteLength};
  }
  return {&patch.noteLength};
}

}  // namespace

std::int32_t GetSetting(const Patch& patch, SettingId id) {
  const FieldRef field = Locate(const_cast<Patch&>(patch), id);
  return field.slider ? *field.slider : *field.checkBox;
}

void SetSetting(Patch& patch, SettingId id, std::int32_t value) {
  const FieldRef field = Locate(patch, id);
  if (field.slider) {
    *field.slider = value;
  } else {
    *field.checkBox = static_cast<std::int16_t>(value);
  }
}

Patch PatchOf(const SettingValues& values) {
  Patch patch;
  for (SettingId id = 0; id < kSettingCount; ++id) SetSetting(patch, id, values[id]);
  return patch;
}

SettingValues ValuesOf(const Patch& patch) {
  SettingValues values{};
  for (SettingId id = 0; id < kSettingCount; ++id) values[id] = GetSetting(patch, id);
  return values;
}

}  // namespace vorix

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
  auto row = [&](int n) -> ModRow& {
    return patch.rows[n / kRowsPerOscillator][n % kRowsPerOscillator];
  };
  if (id < OscSwitchSetting(0)) return {nullptr, &row(id).on};
  if (id < MultiplySetting(0, 0)) return {nullptr, &patch.oscOn[id - OscSwitchSetting(0)]};
  if (id < DivideSetting(0, 0)) return {&row(id - MultiplySetting(0, 0)).multiply};
  if (id < EnvelopeSetting(0)) return {&row(id - DivideSetting(0, 0)).divide};
  if (id < kLengthSetting) return {&patch.envelope[id - EnvelopeSetting(0)]};
  switch (id) {
    case kLengthSetting:
      return {&patch.noteLength};
    case kToneSetting:
      return {&patch.tone};
    case kDetune2Setting:
      return {&patch.detune2};
    default:
      return {&patch.detune3};
  }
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

}  // namespace vorix

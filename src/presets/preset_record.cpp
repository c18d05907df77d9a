/*
 * Moves setting values between the preset record, whose elements may be empty, 16-bit, 32-bit or a
 * number read from a file, and the plain integers the controls take. Towards the controls,
 * PresetControlValues converts and checks the whole record before ApplyPreset sets anything.
 * Towards the record, CapturePreset and StartPresetRecord gather values and hand them to
 * StoreControlValues, which gives each element its control's width.
 */
#include "presets/preset_record.h"

#include <algorithm>
#include <limits>
#include <string>

namespace vorix {
namespace {

// Compares in 64 bits before narrowing, so the cast cannot cut a value short: as 16 bits, a file's
// 40000 gives nothing rather than a negative number.
template <typename Int>
std::optional<Int> ToWidth(const PresetElement& element) {
  const auto fit = [](std::int64_t value) -> std::optional<Int> {
    if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) {
      return std::nullopt;
    }
    return static_cast<Int>(value);
  };
  if (const auto* check = std::get_if<std::int16_t>(&element)) return fit(*check);
  if (const auto* slider = std::get_if<std::int32_t>(&element)) return fit(*slider);
  if (const auto* number = std::get_if<PresetNumber>(&element)) return fit(number->value);
  return Int{0};  // empty
}

// How a message names an element: by its place in a preset file, or by its
// control where the file does not carry it.
std::string ElementName(SettingId id) {
  const SettingInfo& info = kSettings[id];
  // Places in the file count from 1, so 0 marks a setting the file does not carry.
  if (info.filePosition > 0) return "value " + std::to_string(info.filePosition);
  std::string name = "the kept value of " + std::string(info.control);
  if (info.index >= 0) name += "(" + std::to_string(info.index) + ")";
  return name;
}

std::string ElementText(const PresetElement& element) {
  if (const auto* check = std::get_if<std::int16_t>(&element)) return std::to_string(*check);
  if (const auto* slider = std::get_if<std::int32_t>(&element)) return std::to_string(*slider);
  if (const auto* number = std::get_if<PresetNumber>(&element)) {
    // The bound, 1099511627776, has 13 digits. A number held at it no longer shows what the file
    // spelled, so only its size is told.
    if (number->value >= kPresetNumberBound) return "a number of 13 digits or more";
    if (number->value <= -kPresetNumberBound) return "a negative number of 13 digits or more";
    return std::to_string(number->value);
  }
  return "empty";
}

}  // namespace

std::optional<std::int16_t> ToInt16(const PresetElement& element) {
  return ToWidth<std::int16_t>(element);
}

std::optional<std::int32_t> ToInt32(const PresetElement& element) {
  return ToWidth<std::int32_t>(element);
}

Status PresetControlValues(const PresetRecord& record, ControlValues& values) {
  // Filled aside and copied out at the end, so a failure leaves the caller's values untouched.
  ControlValues converted{};
  for (SettingId id : kPresetOrder) {
    const SettingInfo& info = kSettings[id];
    const PresetElement& element = Element(record, id);
    if (info.kind == ControlKind::CheckBox) {
      const std::optional<std::int16_t> value = ToInt16(element);
      if (!value || !info.Holds(*value)) {
        return Status::Error(ElementName(id) + " is " + ElementText(element) +
                             ", but a switch takes " + std::to_string(info.minimum) + ", 1 or " +
                             std::to_string(info.maximum));
      }
      converted[id] = *value;
    } else {
      const std::optional<std::int32_t> value = ToInt32(element);
      if (!value) {
        return Status::Error(ElementName(id) + " is " + ElementText(element) +
                             ", beyond what a slider holds");
      }
      // A value that fits 32 bits is limited, not refused: with a range of 0 to 100, 250 becomes
      // 100.
      converted[id] = std::clamp(*value, info.minimum, info.maximum);
    }
  }
  values = converted;
  return Status::Ok();
}

void StoreControlValues(const ControlValues& values, PresetRecord& record) {
  for (SettingId id = 0; id < kSettingCount; ++id) {
    // Replaces the element's kind as well as its value, which matters to ==: a 5 read from a file
    // and a slider's 5 are unequal elements.
    Element(record, id) = ControlElement(kSettings[id], values[id]);
  }
}

PresetRecord StartPresetRecord() {
  ControlValues values{};
  for (SettingId id = 0; id < kSettingCount; ++id) values[id] = StartValue(id);
  PresetRecord record;
  StoreControlValues(values, record);
  return record;
}

void CapturePreset(SettingControls& controls, PresetRecord& record) {
  ControlValues values{};
  for (SettingId id : kPresetOrder) values[id] = controls.ControlValue(id);
  StoreControlValues(values, record);
}

Status ApplyPreset(const PresetRecord& record, SettingControls& controls) {
  ControlValues values{};
  if (Status status = PresetControlValues(record, values); !status) return status;
  // Set from the converted copy, so a follow-up that alters the record cannot change what later
  // controls receive.
  for (SettingId id : kPresetOrder) controls.SetControlValue(id, values[id]);
  return Status::Ok();
}

}  // namespace vorix

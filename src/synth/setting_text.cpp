/*
 * Builds a setting's text by consuming a pattern from the left: plain text is copied, and each
 * braced name is looked up first in the caller's fields, then among the built-in names. Inserted
 * values are not scanned again, so braces inside them stay literal.
 */
#include "setting_text.h"

#include <optional>

namespace vorix {
namespace {

std::optional<std::string> KnownField(std::string_view name, const SettingInfo& info) {
  if (name == "osc") return std::to_string(info.osc + 1);
  if (name == "row") return std::to_string(info.row + 1);
  if (name == "min") return std::to_string(info.minimum);
  if (name == "max") return std::to_string(info.maximum);
  if (name == "start") return std::to_string(info.startValue);
  if (name == "oscs") return RangeText(1, kOscillatorCount);
  if (name == "rows") return RangeText(1, kRowsPerOscillator);
  // An empty string still counts as a known value, so {panel} vanishes on the main window instead
  // of staying in the text.
  if (name == "panel") {
    return info.window == Window::Main ? std::string()
                                       : ", oscillator " + std::to_string(info.osc + 1);
  }
  return std::nullopt;
}

}  // namespace

std::string RangeText(int minimum, int maximum) {
  return std::to_string(minimum) + " to " + std::to_string(maximum);
}

std::string RangeText(SettingId id) {
  return RangeText(kSettings[id].minimum, kSettings[id].maximum);
}

std::string SettingText(std::string_view pattern, SettingId id, std::span<const TextField> extra) {
  const SettingInfo& info = kSettings[id];
  std::string text;
  for (;;) {
    const std::size_t open = pattern.find('{');
    const std::size_t close = pattern.find('}', open);
    // An opening brace that is not closed ends the loop too, with the tail copied as written.
    if (open == std::string_view::npos || close == std::string_view::npos) {
      return text.append(pattern);
    }
    text.append(pattern.substr(0, open));
    const std::string_view name = pattern.substr(open + 1, close - open - 1);
    std::optional<std::string> value;
    for (const TextField& field : extra) {
      // The search runs on after a match, so the last field wins when extra repeats a name.
      if (field.name == name) value = field.value;
    }
    if (!value) value = KnownField(name, info);
    if (value) {
      text.append(*value);
    } else {
      text.append(pattern.substr(open, close - open + 1));
    }
    pattern.remove_prefix(close + 1);
  }
}

}  // namespace vorix

#pragma once

#include <span>
#include <string>
#include <string_view>

#include "settings.h"

namespace vorix {

// A placeholder's value that a caller supplies, taking the place of the one
// SettingText would give it.
struct TextField {
  std::string_view name;  // without the braces: "start"
  std::string value;
};

// A range as the texts write it: "1 to 16".
std::string RangeText(int minimum, int maximum);
// The setting's range: "1 to 16".
std::string RangeText(SettingId id);

// A pattern of the group table (see SettingGroupInfo) filled in for one
// setting: "Oscillator {osc}, row {row}, Multiply" gives "Oscillator 2, row 3,
// Multiply". A placeholder that is neither in extra nor known stays as it is.
std::string SettingText(std::string_view pattern, SettingId id,
                        std::span<const TextField> extra = {});

}  // namespace vorix

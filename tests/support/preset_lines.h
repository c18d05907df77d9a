#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vorix::testing {

// The line Save Preset writes right after start-up, typed out rather than
// made by the program under test.
inline const std::string kStartPresetLine =
    "2,2,2,2,2,2,2,2,2,2,0,0,0,0,0,0,0,0,0,1,0,0,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,98,0,0,"
    "22500\r\n";

// Its 46 values in file order, to edit one by one.
inline std::vector<std::string> StartPresetFields() {
  std::vector<std::string> fields;
  std::istringstream line(kStartPresetLine.substr(0, kStartPresetLine.size() - 2));
  for (std::string field; std::getline(line, field, ',');) fields.push_back(field);
  return fields;
}

inline std::string JoinFields(const std::vector<std::string>& fields,
                              const std::string& separator = ",") {
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? separator : "") + fields[i];
  return text;
}

// The start-up line with some of its fields (counted from 1) changed.
inline std::string PresetLine(const std::map<int, std::string>& changes = {}) {
  std::vector<std::string> fields = StartPresetFields();
  for (const auto& [position, value] : changes) fields.at(position - 1) = value;
  return JoinFields(fields) + "\r\n";
}

}  // namespace vorix::testing

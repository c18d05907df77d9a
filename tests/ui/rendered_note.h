#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/render_flags.h"
#include "app/render_note.h"
#include "preset_lines.h"

namespace vorix::testing {

// A preset of many values, oscillators 2 and 3 among them, so that a note
// made from it goes through most of what a preset sets.
inline std::string RichPresetLine() {
  return PresetLine({{2, "3"},
                     {7, "4"},
                     {12, "1"},
                     {14, "1"},
                     {21, "1"},
                     {22, "1"},
                     {23, "5"},
                     {28, "6"},
                     {43, "220"},
                     {44, "-7"},
                     {45, "9"},
                     {46, "30000"}});
}

// Writes the files vorix-render writes when started with these arguments, so
// that what the windows save can be compared with the renderer's own.
inline ::testing::AssertionResult RenderAsVorixRender(const std::vector<std::string>& arguments) {
  const std::vector<std::string_view> args(arguments.begin(), arguments.end());
  const ParsedCommandLine parsed = ParseRenderArguments(args);
  if (!std::holds_alternative<RenderRequest>(parsed)) {
    return ::testing::AssertionFailure() << "the arguments do not ask for a render";
  }
  const Status status = RenderToFiles(std::get<RenderRequest>(parsed));
  if (!status) return ::testing::AssertionFailure() << status.message();
  return ::testing::AssertionSuccess();
}

}  // namespace vorix::testing

#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "app/render_request.h"

namespace vorix {

struct HelpRequest {};
struct VersionRequest {};

using ParsedCommandLine = std::variant<RenderRequest, HelpRequest, VersionRequest, UsageError>;

// Reads the arguments after the program's name. Everything is checked here, so
// a request that comes back can be carried out as it stands.
ParsedCommandLine ParseRenderArguments(std::span<const std::string_view> args);

// Every flag but --help, in the order --help lists them: the flags of the
// settings come from the settings' group table.
struct FlagText {
  std::string name;       // "--tone"
  std::string valueName;  // what it takes: "HZ"
  std::string help;       // what --help says of it; lines separated by '\n'
};
std::vector<FlagText> RenderFlagTexts();

// Those flags as --help lists them, a line for each and the lines of its text
// below.
std::string RenderOptionLines();

}  // namespace vorix

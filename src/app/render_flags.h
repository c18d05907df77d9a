#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app/command_line.h"
#include "app/render_request.h"

namespace vorix {

struct HelpRequest {};
struct VersionRequest {};

using ParsedCommandLine = std::variant<RenderRequest, HelpRequest, VersionRequest, UsageError>;

// Reads the arguments after the program's name. Everything is checked here, so
// a request that comes back can be carried out as it stands.
ParsedCommandLine ParseRenderArguments(std::span<const std::string_view> args);

}  // namespace vorix

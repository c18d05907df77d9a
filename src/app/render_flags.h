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

// How the synopsis of --help names a flag: in brackets of its own, in the
// brackets of the flag before it as the other choice ("[--tone HZ | --key
// LETTER]"), or in its own followed by "..." as one that may be given again.
enum class InSynopsis { Alone, OrThePrevious, Repeated };

// Every flag but --help, in the order --help lists them: the flags of the
// settings come from the settings' group table.
struct FlagText {
  std::string name;       // "--tone"
  std::string valueName;  // what it takes: "HZ"
  std::string help;       // what --help says of it; lines separated by '\n'
  InSynopsis inSynopsis = InSynopsis::Alone;
};
std::vector<FlagText> RenderFlagTexts();

// Those flags as --help lists them, a line for each and the lines of its text
// below, in lines of at most 80 columns.
std::string RenderOptionLines();

// A text's words filled into lines of at most `width` columns, a word longer
// than that alone on its line; a short part in parentheses is kept on one
// line.
std::vector<std::string> WrappedLines(std::string_view text, std::size_t width);

// The synopsis of those flags after `lead` ("Usage: vorix-render"), each in
// its brackets, in lines of at most 80 columns; a line that follows starts
// below the first flag.
std::string RenderSynopsisLines(std::string_view lead);

}  // namespace vorix

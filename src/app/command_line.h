#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorix {

// What is wrong with a command line, as one line without the program's name.
struct UsageError {
  std::string message;
};

// An option as it was given: "--name", or "--name=value" with its value.
struct GivenOption {
  std::string_view name;
  std::optional<std::string_view> value;
};

inline GivenOption SplitOption(std::string_view arg) {
  const std::size_t equals = arg.find('=');
  if (equals == std::string_view::npos) return {arg, std::nullopt};
  return {arg.substr(0, equals), arg.substr(equals + 1)};
}

}  // namespace vorix

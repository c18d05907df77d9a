// vorix-render: makes one note without any window and writes it as WAV
// files, or in another format and rate, for scripts and batch work.

#include <iostream>
#include <string_view>
#include <variant>
#include <vector>

#include "app/render_flags.h"
#include "app/render_note.h"
#include "app/render_usage.h"

namespace {

constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const vorix::ParsedCommandLine parsed = vorix::ParseRenderArguments(args);
  if (std::holds_alternative<vorix::HelpRequest>(parsed)) {
    std::cout << vorix::RenderUsage();
    return 0;
  }
  if (std::holds_alternative<vorix::VersionRequest>(parsed)) {
    std::cout << vorix::RenderVersionText();
    return 0;
  }
  if (const auto* error = std::get_if<vorix::UsageError>(&parsed)) {
    std::cerr << "vorix-render: " << error->message << '\n';
    return kExitUsage;
  }
  if (vorix::Status status = vorix::RenderToFiles(std::get<vorix::RenderRequest>(parsed));
      !status) {
    std::cerr << "vorix-render: " << status.message() << '\n';
    return kExitWriteFailed;
  }
  return 0;
}

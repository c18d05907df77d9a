// vorix-render: makes one note without any window and writes it as WAV
// files, or in another format and rate, for scripts and batch work.

#include <unistd.h>

#include <exception>
#include <iostream>
#include <string_view>
#include <variant>
#include <vector>

#include "app/render_flags.h"
#include "app/render_note.h"
#include "app/render_usage.h"

namespace {

// Scripts can tell the failures apart by exit status: 1 when RenderToFiles reports one, 2 when the
// arguments were refused before any rendering began.
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;

// Makes a batch: a progress line on a terminal only, then one line for each
// sound that failed and a summary.
int RunBatch(const vorix::RenderRequest& request) {
  const bool terminal = isatty(STDERR_FILENO) == 1;
  const vorix::BatchOutcome outcome = vorix::RenderBatch(request, [terminal](int done, int count) {
    if (terminal) std::cerr << "\rvorix-render: " << done << " of " << count << std::flush;
  });
  if (terminal) std::cerr << '\n';
  for (const std::string& failure : outcome.failures) {
    std::cerr << "vorix-render: " << failure << '\n';
  }
  const std::string folder = request.outDir.empty() ? "." : request.outDir.string();
  std::cout << "made " << outcome.made << " of " << request.batch->count << " sounds in " << folder
            << '\n';
  return outcome.failures.empty() ? 0 : kExitWriteFailed;
}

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
  // What is left is a request (get_if, as std::get could throw were it not).
  const auto& request = *std::get_if<vorix::RenderRequest>(&parsed);
  if (request.batch) {
    // A batch's threads and names need memory and threads of the system; a
    // batch that cannot have them says so, as a note that cannot be written.
    try {
      return RunBatch(request);
    } catch (const std::exception& error) {
      std::cerr << "vorix-render: " << error.what() << '\n';
      return kExitWriteFailed;
    } catch (...) {
      std::cerr << "vorix-render: the batch stopped\n";
      return kExitWriteFailed;
    }
  }
  if (vorix::Status status = vorix::RenderToFiles(request); !status) {
    std::cerr << "vorix-render: " << status.message() << '\n';
    return kExitWriteFailed;
  }
  return 0;
}

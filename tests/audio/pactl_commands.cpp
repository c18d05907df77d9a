/*
 * Runs pactl as a child process and turns its printed text into test results. The other commands
 * go through Run, which captures one run's output in a scratch file, appends it to a running log
 * and hands it to the caller. Waiting for streams polls two such listings and compares their
 * parsed rows.
 */
#include "pactl_commands.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "server_limits.h"
#include "sound_server_start.h"
#include "wav_reading.h"

namespace vorix {
namespace {

// The rows of `pactl list short ...`: fields parted by tabs.
std::vector<std::vector<std::string>> ShortRows(const std::string& printed) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
    // Rows with fewer than two fields are dropped, so callers may read row[1] unchecked.
    if (fields.size() >= 2) rows.push_back(std::move(fields));
  }
  return rows;
}

}  // namespace

PactlCommands::PactlCommands(const std::filesystem::path& folder)
    : last_(folder / "pactl-last.log"), log_(folder / "pactl-commands.log") {}

::testing::AssertionResult PactlCommands::Run(std::vector<std::string> arguments,
                                              std::string* output) const {
  arguments.insert(arguments.begin(), "pactl");
  // The run's output is added to the file, which holds this run's only.
  std::error_code ignored;
  // Without this, output of an earlier run would be returned and logged again.
  std::filesystem::remove(last_, ignored);
  const bool ran = Succeeds(arguments, last_);
  const std::string printed = testing::ReadBytes(last_);
  std::ofstream(log_, std::ios::app) << printed;
  if (output != nullptr) *output = printed;
  if (!ran) return ::testing::AssertionFailure() << "pactl failed: " << printed;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult PactlCommands::LoadSecondSink(std::string& module) const {
  return Run({"load-module", "module-null-sink", "sink_name=null2", "format=s16le", "rate=44100",
              "channels=2"},
             &module);
}

::testing::AssertionResult PactlCommands::UnloadModule(const std::string& module) const {
  // The index arrives as pactl printed it; stoi stops at the line's end, so "23\n" becomes "23".
  // Text without a leading number makes it throw.
  return Run({"unload-module", std::to_string(std::stoi(module))});
}

::testing::AssertionResult PactlCommands::WaitUntilStreamsPlayOn(const std::string& sink) const {
  // Declared outside the lambda so that a timeout can show the last listings.
  std::string sinks;
  std::string streams;
  const bool moved = WaitUntil(kServerStartLimit, [&] {
    if (!Run({"list", "short", "sinks"}, &sinks) ||
        !Run({"list", "short", "sink-inputs"}, &streams)) {
      return false;
    }
    std::optional<std::string> index;
    // Streams name their sink by index, not by name: a sink row "5, null2" gives "5", which each
    // stream's second field must equal.
    for (const auto& row : ShortRows(sinks)) {
      if (row[1] == sink) index = row[0];
    }
    const auto rows = ShortRows(streams);
    // No stream yet counts as not moved, so the wait goes on.
    if (!index || rows.empty()) return false;
    for (const auto& row : rows) {
      if (row[1] != *index) return false;
    }
    return true;
  });
  if (moved) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the streams do not play on " << sink << "; the sinks:\n"
                                       << sinks << "the streams:\n"
                                       << streams;
}

}  // namespace vorix

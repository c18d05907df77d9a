#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "file_helpers.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace vorix::testing {

// A write that must fail: how the folder is prepared, and why it fails.
struct WriteFailure {
  const char* name;
  // Prepares the folder and returns the path to write.
  std::function<std::filesystem::path(const TempFolder&)> prepare;
  std::string reason;
  rlim_t fileSizeLimit = 0;  // bytes a file may grow to during the write; 0: no limit
};

inline std::string WriteFailureName(const ::testing::TestParamInfo<WriteFailure>& info) {
  return info.param.name;
}

// The names in a folder; none when it does not exist.
inline std::set<std::string> Listing(const std::filesystem::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    names.insert(it->path().filename().string());
  }
  return names;
}

// Runs `write` on the prepared path and checks that it reported the path and
// the reason, and left what stood there as it was, with no temporary file
// beside it. `write` returns its failure message, empty on success.
inline void ExpectFailedWriteChangesNothing(
    const WriteFailure& failure,
    const std::function<std::string(const std::filesystem::path&)>& write) {
  namespace fs = std::filesystem;
  TempFolder folder;
  const fs::path target = failure.prepare(folder);
  const fs::path parent = target.parent_path();
  const bool existed = fs::exists(fs::symlink_status(target));
  const fs::file_type type = fs::symlink_status(target).type();
  const std::string oldBytes = type == fs::file_type::regular ? ReadBytes(target) : "";
  const std::set<std::string> oldListing = Listing(parent);

  std::string message;
  {
    std::optional<FileSizeLimit> limit;
    if (failure.fileSizeLimit != 0) limit.emplace(failure.fileSizeLimit);
    message = write(target);
  }

  EXPECT_EQ(message, "cannot write " + target.string() + ": " + failure.reason);
  EXPECT_EQ(fs::exists(fs::symlink_status(target)), existed);
  EXPECT_EQ(fs::symlink_status(target).type(), type);
  if (type == fs::file_type::regular) {
    EXPECT_EQ(ReadBytes(target), oldBytes);
  }
  EXPECT_EQ(Listing(parent), oldListing);
}

}  // namespace vorix::testing

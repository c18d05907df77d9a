#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <system_error>

#include "file_helpers.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace vorix::testing {

// Something that writes a file: its name in test names, the file name it
// writes, the write itself (which returns its failure message, empty on
// success), and how far a file may grow for its write to be cut short.
struct FileWriting {
  const char* name;
  const char* fileName;
  std::function<std::string(const std::filesystem::path&)> write;
  rlim_t cutShortAt;  // bytes, fewer than the write needs
};

// A write that must fail: how the folder is prepared, and why it fails.
struct WriteFailure {
  const char* name;
  // Prepares the folder and returns the path to write, for a file of the
  // given name; an empty path when the case cannot be set up here.
  std::function<std::filesystem::path(const TempFolder&, const std::string& fileName)> prepare;
  std::string reason;
  bool cutShort = false;  // the write may only grow a file to the writer's cutShortAt
  // Lets the temporary folder be removed again; nothing to do when empty.
  std::function<void(const TempFolder&)> undo = {};
};

// Test parameters print by name.
inline void PrintTo(const FileWriting& writing, std::ostream* out) {
  *out << writing.name;
}
inline void PrintTo(const WriteFailure& failure, std::ostream* out) {
  *out << failure.name;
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

// Whether this process can make a file in the folder, tried for real: root
// can write in a read-only folder, and access() does not tell.
inline bool CanCreateIn(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / "probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

// Runs the write on the prepared path and checks that it reported the path
// and the reason, and left what stood there as it was, with nothing new
// beside it.
inline void ExpectFailedWriteChangesNothing(const FileWriting& writing,
                                            const WriteFailure& failure) {
  namespace fs = std::filesystem;
  TempFolder folder;
  struct Undo {
    ~Undo() {
      if (failure.undo) failure.undo(folder);
    }
    const WriteFailure& failure;
    const TempFolder& folder;
  } undo{failure, folder};
  const fs::path target = failure.prepare(folder, writing.fileName);
  if (target.empty()) GTEST_SKIP() << failure.name << " cannot be set up here";
  const fs::path parent = target.parent_path();
  const bool existed = fs::exists(fs::symlink_status(target));
  const fs::file_type type = fs::symlink_status(target).type();
  const std::string oldBytes = type == fs::file_type::regular ? ReadBytes(target) : "";
  const fs::perms oldPermissions = fs::symlink_status(target).permissions();
  const std::set<std::string> oldListing = Listing(parent);

  std::string message;
  {
    std::optional<FileSizeLimit> limit;
    if (failure.cutShort) limit.emplace(writing.cutShortAt);
    message = writing.write(target);
  }

  EXPECT_EQ(message, "cannot write " + target.string() + ": " + failure.reason);
  EXPECT_EQ(fs::exists(fs::symlink_status(target)), existed);
  EXPECT_EQ(fs::symlink_status(target).type(), type);
  EXPECT_EQ(fs::symlink_status(target).permissions(), oldPermissions);
  if (type == fs::file_type::regular) {
    EXPECT_EQ(ReadBytes(target), oldBytes);
  }
  EXPECT_EQ(Listing(parent), oldListing);
}

}  // namespace vorix::testing

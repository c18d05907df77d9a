#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "synth/status.h"

namespace vorix {

// Writes the new content of a file at the path it is given, the file's aside
// path. A failure that names that path is reworded to name the file.
using FileWriter = std::function<Status(const std::filesystem::path& aside)>;

// Files that are replaced together or not at all. Each file added gets an
// aside path in a private folder (".vorix-XXXXXX") made in the file's own
// folder, under the file's own name; its new content is written there, and
// Commit moves every aside file onto its file once all were written. A set
// that is destroyed before Commit succeeded removes everything it made, so
// every old file stays exactly as it was and nothing is left behind.
//
// Through a symbolic link the file it names is replaced, not the link. A
// replaced file keeps its permission bits; a new one gets 0666 less the umask.
// Every failure reads "cannot write <file>: <reason>", with the file as the
// caller named it and the system's reason where there is one. After any
// failure the set is spoilt: Write and Commit return that first failure.
class FileSet {
 public:
  FileSet() = default;
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;
  ~FileSet();

  // Checks at once that the file can be replaced: its folder exists and can
  // be written in, and what stands at the path, if anything, is a regular
  // file that may be written (a file without any write permission bit is
  // refused like a read-only folder, even where the user could replace it
  // anyway). Adding a file again, under any name, changes nothing.
  Status Add(const std::filesystem::path& file);
  // Where the new content of an added file goes; empty for a file never
  // added. Its file name is the file's own.
  std::filesystem::path AsidePath(const std::filesystem::path& file) const;
  // Runs the writer on the file's aside path, adding the file first when it
  // was not. Writing a file again replaces what was written before.
  Status Write(const std::filesystem::path& file, const FileWriter& writer);
  // Gives each aside file its permission bits, flushes it to the disk, and
  // renames it onto its file; then flushes the folders and removes the
  // private ones. Refuses unless every file added was written. Should a
  // rename fail, the files already renamed get their old content back where
  // the old file could be kept under a second name first.
  Status Commit();

 private:
  // A private folder inside one target folder.
  struct Staging {
    dev_t device;  // identify the target folder, however it is spelt
    ino_t inode;
    std::filesystem::path folder;  // the target folder
    std::filesystem::path path;
  };
  struct Entry {
    std::filesystem::path file;    // as first given
    std::filesystem::path target;  // absolute, with a symbolic link resolved
    std::filesystem::path aside;
    std::size_t staging;
    mode_t mode;
    bool written = false;
  };

  // Spoils the set with its first failure.
  Status Fail(Status status);
  std::optional<std::size_t> Find(const std::filesystem::path& file) const;
  // Flushes an aside file with the target's permission bits.
  Status Finish(const Entry& entry) const;
  // Undoes the first `count` renames of a failed commit.
  void PutBack(std::size_t count, const std::vector<bool>& existed,
               const std::vector<std::filesystem::path>& kept) const;
  void RemoveStaging();

  std::vector<Staging> staging_;
  std::vector<Entry> entries_;
  std::vector<std::pair<std::filesystem::path, std::size_t>> names_;  // name given -> entry
  std::optional<Status> failure_;
};

// Replaces one file: adds it to a set of its own, writes it and commits.
Status ReplaceFile(const std::filesystem::path& file, const FileWriter& writer);

}  // namespace vorix

#include "files/file_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "files/write_failure.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;

// A new file gets what open() with 0666 would give it. The umask is read
// without changing it: setting it, even for a moment, would affect files that
// other threads create meanwhile.
mode_t NewFileMode() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0) {
      return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
  }
  return 0644;
}

// Makes the renames durable. A failure here leaves the new files in place, so
// it is not reported.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A writer names the path it wrote to; the user knows the file by its own name.
Status Reworded(const Status& status, const fs::path& aside, const fs::path& file) {
  const std::string asidePrefix = "cannot write " + aside.string();
  const std::string& message = status.message();
  if (message.rfind(asidePrefix, 0) != 0) return status;
  return Status::Error("cannot write " + file.string() + message.substr(asidePrefix.size()));
}

}  // namespace

FileSet::~FileSet() {
  RemoveStaging();
}

Status FileSet::Fail(Status status) {
  if (!failure_) failure_ = status;
  return status;
}

std::optional<std::size_t> FileSet::Find(const fs::path& file) const {
  for (const auto& [name, entry] : names_) {
    if (name == file) return entry;
  }
  return std::nullopt;
}

Status FileSet::Add(const fs::path& file) {
  if (failure_) return *failure_;
  if (Find(file)) return Status::Ok();
  if (file.empty()) return Fail(CannotWrite(file, ENOENT));

  // Through a symbolic link the file it names is replaced, not the link.
  std::error_code error;
  fs::path target = file;
  if (fs::is_symlink(file, error)) {
    target = fs::canonical(file, error);
    if (error) return Fail(CannotWrite(file, error.value()));
  }
  target = fs::absolute(target, error);
  if (error) return Fail(CannotWrite(file, error.value()));

  mode_t mode = 0;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) {
    // A device or a pipe would be replaced by a plain file; a folder cannot be.
    if (S_ISDIR(existing.st_mode)) return Fail(CannotWrite(file, EISDIR));
    if (!S_ISREG(existing.st_mode)) return Fail(CannotWrite(file, "not a regular file"));
    // Renaming over a file needs only the folder's permission; a file that
    // is read-only is still kept, for root too.
    if ((existing.st_mode & 0222) == 0) return Fail(CannotWrite(file, EACCES));
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      return Fail(CannotWrite(file, errno));
    }
    mode = existing.st_mode & 07777;
  } else if (errno != ENOENT) {
    return Fail(CannotWrite(file, errno));
  } else {
    mode = NewFileMode();
  }

  const fs::path folder = target.parent_path();
  struct stat folderStat {};
  if (::stat(folder.c_str(), &folderStat) != 0) return Fail(CannotWrite(file, errno));
  if (!S_ISDIR(folderStat.st_mode)) return Fail(CannotWrite(file, ENOTDIR));

  // One private folder per target folder; making it is what shows that the
  // folder can be written in.
  std::size_t staging = 0;
  while (staging < staging_.size() && (staging_[staging].device != folderStat.st_dev ||
                                       staging_[staging].inode != folderStat.st_ino)) {
    ++staging;
  }
  if (staging == staging_.size()) {
    std::string pattern = (folder / ".vorix-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return Fail(CannotWrite(file, errno));
    staging_.push_back({folderStat.st_dev, folderStat.st_ino, folder, pattern});
  }

  // The same file under another name, such as a link to it, shares its entry.
  const fs::path name = target.filename();
  for (std::size_t entry = 0; entry < entries_.size(); ++entry) {
    if (entries_[entry].staging == staging && entries_[entry].target.filename() == name) {
      names_.emplace_back(file, entry);
      return Status::Ok();
    }
  }
  entries_.push_back({.file = file,
                      .target = target,
                      .aside = staging_[staging].path / name,
                      .staging = staging,
                      .mode = mode});
  names_.emplace_back(file, entries_.size() - 1);
  return Status::Ok();
}

fs::path FileSet::AsidePath(const fs::path& file) const {
  const std::optional<std::size_t> entry = Find(file);
  return entry ? entries_[*entry].aside : fs::path();
}

Status FileSet::Write(const fs::path& file, const FileWriter& writer) {
  if (failure_) return *failure_;
  if (Status status = Add(file); !status) return status;
  Entry& entry = entries_[*Find(file)];
  entry.written = false;
  if (Status status = writer(entry.aside); !status) {
    return Fail(Reworded(status, entry.aside, file));
  }
  entry.written = true;
  return Status::Ok();
}

Status FileSet::Finish(const Entry& entry) const {
  const int fd = ::open(entry.aside.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return CannotWrite(entry.file, errno);
  Status status = Status::Ok();
  struct stat written {};
  const bool statted = ::fstat(fd, &written) == 0;
  if (statted && !S_ISREG(written.st_mode)) {
    status = CannotWrite(entry.file, "not a regular file");
  } else if (!statted || ::fchmod(fd, entry.mode) != 0 || ::fsync(fd) != 0) {
    status = CannotWrite(entry.file, errno);
  }
  if (::close(fd) != 0 && status) status = CannotWrite(entry.file, errno);
  return status;
}

Status FileSet::Commit() {
  if (failure_) return *failure_;
  for (const Entry& entry : entries_) {
    if (!entry.written) return Fail(CannotWrite(entry.file, "its new content was not written"));
  }
  for (const Entry& entry : entries_) {
    if (Status status = Finish(entry); !status) return Fail(status);
  }

  // Each old file first gets a second name in the private folder, so that
  // the renames already made can be undone when a later one fails. Where a
  // file system has no second names, that file cannot be put back.
  std::vector<bool> existed(entries_.size(), false);
  std::vector<fs::path> kept(entries_.size());
  std::vector<fs::path> keptFolders(staging_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    struct stat old {};
    if (::lstat(entry.target.c_str(), &old) != 0) continue;
    existed[i] = true;
    fs::path& folder = keptFolders[entry.staging];
    if (folder.empty()) {
      // Made among the aside files, so its name cannot be one of theirs.
      std::string pattern = (staging_[entry.staging].path / "kept-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) continue;
      folder = pattern;
    }
    const fs::path second = folder / std::to_string(i);
    if (::link(entry.target.c_str(), second.c_str()) == 0) kept[i] = second;
  }

  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (::rename(entries_[i].aside.c_str(), entries_[i].target.c_str()) != 0) {
      const int error = errno;
      PutBack(i, existed, kept);
      return Fail(CannotWrite(entries_[i].file, error));
    }
  }
  RemoveStaging();
  for (const Staging& staging : staging_) SyncFolder(staging.folder);
  staging_.clear();
  entries_.clear();
  names_.clear();
  return Status::Ok();
}

void FileSet::PutBack(std::size_t count, const std::vector<bool>& existed,
                      const std::vector<fs::path>& kept) const {
  for (std::size_t i = count; i-- > 0;) {
    const fs::path& target = entries_[i].target;
    if (!kept[i].empty()) {
      ::rename(kept[i].c_str(), target.c_str());
    } else if (!existed[i]) {
      ::unlink(target.c_str());
    }
  }
  for (const Staging& staging : staging_) SyncFolder(staging.folder);
}

void FileSet::RemoveStaging() {
  for (const Staging& staging : staging_) {
    std::error_code ignored;
    fs::remove_all(staging.path, ignored);
  }
}

Status ReplaceFile(const fs::path& file, const FileWriter& writer) {
  FileSet files;
  if (Status status = files.Write(file, writer); !status) return status;
  return files.Commit();
}

}  // namespace vorix

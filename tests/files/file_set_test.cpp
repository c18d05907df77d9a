/*
 * Exercises FileSet by what it leaves on disk: files are added, their new bytes go to an aside
 * path through a writer, and Commit puts them all in place or none of them. ThreeFiles sets up the
 * folder for most of the tests, and its Everything snapshot lists whatever is there, so a private
 * folder left behind shows up as an extra name. The AbandonedSetTest cases stop a set at different
 * stages and share one check, that the folder matches its snapshot from before. The last tests
 * make Commit fail part way through and try ReplaceFile, which needs no set from the caller.
 */
#include "files/file_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "failed_write.h"
#include "file_helpers.h"
#include "files/file_bytes.h"
#include "files/write_failure.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;
using testing::Listing;
using testing::ReadBytes;
using ::testing::StartsWith;
using testing::WriteBytes;

// A folder with two old files, "a" and "sub/c", and room for a new one, "b".
struct ThreeFiles {
  // The members are initialised before this body runs, so the paths are ready to use. Nothing is
  // written to b, which lets a test tell a file that Commit creates from one that it replaces.
  ThreeFiles() {
    fs::create_directory(folder / "sub");
    WriteBytes(a, "old a");
    WriteBytes(c, "old c");
  }

  // Every name and every byte under the folder, the private folders included.
  std::map<std::string, std::string> Everything() const {
    std::map<std::string, std::string> found;
    // Names relative to the folder, such as "sub/c", keep the temporary folder's own path out of
    // the expected maps.
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
      const std::string name = fs::relative(entry.path(), folder.path()).string();
      // A folder gets a marker instead of bytes, so even an empty one left behind makes two maps
      // differ.
      found[name] = entry.is_regular_file() ? ReadBytes(entry.path()) : "(folder)";
    }
    return found;
  }

  // Must stay above the paths: members are initialised in the order they are declared, and the
  // paths are built from this one.
  TempFolder folder;
  fs::path a = folder / "a";
  fs::path b = folder / "b";
  fs::path c = folder / "sub" / "c";
};

TEST(FileSetTest, CommitPutsEveryFileOfEveryFolderInPlaceAndNothingBefore) {
  ThreeFiles files;
  FileSet set;
  for (const fs::path& file : {files.a, files.b, files.c}) ASSERT_TRUE(set.Add(file));
  ASSERT_TRUE(set.Write(files.a, BytesWriter("new a")));
  ASSERT_TRUE(set.Write(files.b, BytesWriter("new b")));
  ASSERT_TRUE(set.Write(files.c, BytesWriter("new c")));

  // Until the commit, the real names must show the old state, though all the new bytes are already
  // on disk.
  EXPECT_EQ(ReadBytes(files.a), "old a");
  EXPECT_FALSE(fs::exists(files.b));
  EXPECT_EQ(ReadBytes(files.c), "old c");

  ASSERT_TRUE(set.Commit());

  // The set is still alive here, so Commit itself, not the destructor, has to clear the private
  // folders away.
  EXPECT_EQ(files.Everything(), (std::map<std::string, std::string>{
                                    {"a", "new a"},
                                    {"b", "new b"},
                                    {"sub", "(folder)"},
                                    {"sub/c", "new c"},
                                }));
}

TEST(FileSetTest, EachFileIsWrittenAsideInAPrivateFolderBesideItUnderItsOwnName) {
  ThreeFiles files;
  FileSet set;
  for (const fs::path& file : {files.a, files.b, files.c}) ASSERT_TRUE(set.Add(file));

  const fs::path asideA = set.AsidePath(files.a);
  const fs::path asideB = set.AsidePath(files.b);
  const fs::path asideC = set.AsidePath(files.c);
  EXPECT_EQ(asideA.filename(), "a");
  EXPECT_EQ(asideB.filename(), "b");
  EXPECT_EQ(asideC.filename(), "c");
  // One private folder per folder.
  EXPECT_EQ(asideA.parent_path(), asideB.parent_path());
  // Compares the folders themselves and not the spelling of their paths, so the set is free to
  // return a path with its links resolved.
  EXPECT_TRUE(fs::equivalent(asideA.parent_path().parent_path(), files.folder.path()));
  EXPECT_TRUE(fs::equivalent(asideC.parent_path().parent_path(), files.folder / "sub"));
  for (const fs::path& aside : {asideA, asideC}) {
    EXPECT_THAT(aside.parent_path().filename().string(), StartsWith(".vorix-"));
    // Equality with 0700 and not a test of single bits: any permission for group or others fails
    // it.
    EXPECT_EQ(fs::status(aside.parent_path()).permissions(), fs::perms::owner_all);
  }
  // A file the set does not know gives an empty path, not a guess at where it would go.
  EXPECT_EQ(set.AsidePath(files.folder / "never added"), fs::path());
}

TEST(FileSetTest, TheSameFileUnderAnyNameHasOneAsidePathAndTheLastWriteWins) {
  ThreeFiles files;
  // The link's target is relative, so it is looked up from the folder that holds the link.
  fs::create_symlink("a", files.folder / "link");
  // The folder has to exist, or "x/../a" would not resolve.
  fs::create_directory(files.folder / "x");
  // Four ways to name one file; a stands twice, so that a repeated Add is covered too.
  const fs::path names[] = {files.a, files.a, files.folder / "link",
                            files.folder / "x" / ".." / "a"};
  FileSet set;
  for (const fs::path& name : names) ASSERT_TRUE(set.Add(name));
  for (const fs::path& name : names) {
    EXPECT_EQ(set.AsidePath(name), set.AsidePath(files.a)) << name;
  }

  ASSERT_TRUE(set.Write(files.a, BytesWriter("first")));
  ASSERT_TRUE(set.Write(files.folder / "link", BytesWriter("second")));
  ASSERT_TRUE(set.Commit());

  EXPECT_EQ(ReadBytes(files.a), "second");
  // The commit has to land on the link's target. A rename onto the link itself would turn it into
  // a regular file and leave "a" with its old bytes.
  EXPECT_TRUE(fs::is_symlink(files.folder / "link"));
  EXPECT_EQ(Listing(files.folder.path()), (std::set<std::string>{"a", "link", "sub", "x"}));
}

TEST(FileSetTest, FilesOfTheSameNameInTwoFoldersAreTwoFiles) {
  TempFolder folder;
  // The order counts: create_directory makes one level only, so "b" must come before "b/c".
  for (const char* sub : {"a", "b", "b/c"}) fs::create_directory(folder / sub);
  const fs::path files[] = {folder / "a" / "x.wav", folder / "b" / "x.wav",
                            folder / "b" / "c" / "x.wav"};
  WriteBytes(files[0], "old a");
  FileSet set;
  for (const fs::path& file : files) ASSERT_TRUE(set.Add(file));
  // The last part of these paths is the same, so only the private folders keep the files from
  // overwriting each other.
  EXPECT_NE(set.AsidePath(files[0]), set.AsidePath(files[1]));
  EXPECT_NE(set.AsidePath(files[1]), set.AsidePath(files[2]));
  ASSERT_TRUE(set.Write(files[0], BytesWriter("new a")));
  ASSERT_TRUE(set.Write(files[1], BytesWriter("new b")));
  ASSERT_TRUE(set.Write(files[2], BytesWriter("new c")));
  ASSERT_TRUE(set.Commit());

  EXPECT_EQ(ReadBytes(files[0]), "new a");
  EXPECT_EQ(ReadBytes(files[1]), "new b");
  EXPECT_EQ(ReadBytes(files[2]), "new c");
}

// How far a set gets before it is dropped or fails.
struct Abandoned {
  // Also becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Makes its own checks on the way. An ASSERT that fails in it leaves only this function, so the
  // comparison of the folder still runs.
  std::function<void(FileSet&, const ThreeFiles&)> steps;
};

// gtest finds this by argument-dependent lookup and shows the case by its name; without it the
// struct would be printed as raw bytes.
void PrintTo(const Abandoned& abandoned, std::ostream* out) {
  *out << abandoned.name;
}

class AbandonedSetTest : public ::testing::TestWithParam<Abandoned> {};

TEST_P(AbandonedSetTest, LeavesEveryOldFileAsItWasAndNothingBehind) {
  ThreeFiles files;
  const std::map<std::string, std::string> before = files.Everything();
  {
    // The block ends the set's life before the second snapshot. Some cases never call Commit, so
    // there the destructor has to do the clearing.
    FileSet set;
    GetParam().steps(set, files);
  }
  EXPECT_EQ(files.Everything(), before);
}

// Adds nothing first, since Write also takes a file the set has not seen. The first failure ends
// the loop and is passed on.
Status WriteAll(FileSet& set, const ThreeFiles& files) {
  for (const fs::path& file : {files.a, files.b, files.c}) {
    if (Status status = set.Write(file, BytesWriter("new")); !status) return status;
  }
  return Status::Ok();
}

INSTANTIATE_TEST_SUITE_P(
    Stages, AbandonedSetTest,
    ::testing::Values(
        Abandoned{"Added",
                  [](FileSet& set, const ThreeFiles& files) {
                    for (const fs::path& file : {files.a, files.b, files.c}) {
                      ASSERT_TRUE(set.Add(file));
                    }
                  }},
        Abandoned{"AllWritten",
                  [](FileSet& set, const ThreeFiles& files) { ASSERT_TRUE(WriteAll(set, files)); }},
        Abandoned{"AddFailedAfterOthersWereWritten",
                  [](FileSet& set, const ThreeFiles& files) {
                    ASSERT_TRUE(WriteAll(set, files));
                    // The folder "missing" does not exist, so there is nowhere to put a private
                    // folder beside "d".
                    const fs::path missing = files.folder / "missing" / "d";
                    EXPECT_EQ(set.Add(missing).message(), CannotWrite(missing, ENOENT).message());
                    // The set is spoilt: the commit gives the same reason.
                    EXPECT_EQ(set.Commit().message(), CannotWrite(missing, ENOENT).message());
                  }},
        Abandoned{"WriteFailedHalfWay",
                  [](FileSet& set, const ThreeFiles& files) {
                    ASSERT_TRUE(set.Write(files.a, BytesWriter("new a")));
                    const Status status = set.Write(files.b, [](const fs::path& aside) {
                      // Bytes are on disk before the failure is reported, so a half-written aside
                      // file has to be cleared as well.
                      WriteBytes(aside, "half");
                      return CannotWrite(aside, "disk trouble");
                    });
                    // The writer named the aside path, but the message must name the real file: a
                    // failure on ".vorix-1/b", say, is told as one on "b".
                    EXPECT_EQ(status.message(),
                              "cannot write " + files.b.string() + ": disk trouble");
                    // The first failure sticks. The later Write and the Commit repeat it, so "a",
                    // which was written whole, is not put in place alone.
                    EXPECT_EQ(set.Write(files.c, BytesWriter("new c")).message(), status.message());
                    EXPECT_EQ(set.Commit().message(), status.message());
                  }},
        Abandoned{"CommitWithAFileUnwritten",
                  [](FileSet& set, const ThreeFiles& files) {
                    ASSERT_TRUE(set.Add(files.b));
                    ASSERT_TRUE(set.Write(files.a, BytesWriter("new a")));
                    // The missing content must stop the commit before "a" is left changed; the
                    // snapshot comparison afterwards would show it.
                    EXPECT_EQ(set.Commit().message(), "cannot write " + files.b.string() +
                                                          ": its new content was not written");
                  }},
        Abandoned{"WriterMadeNoFile",
                  [](FileSet& set, const ThreeFiles& files) {
                    // Write takes the writer's Ok at its word, so the absent aside file only comes
                    // to light in Commit.
                    ASSERT_TRUE(set.Write(files.a, [](const fs::path&) { return Status::Ok(); }));
                    EXPECT_EQ(set.Commit().message(), CannotWrite(files.a, ENOENT).message());
                  }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FileSetTest, AWriterFailureThatNamesSomethingElseIsPassedOnUnchanged) {
  TempFolder folder;
  FileSet set;
  // Unlike the failure in WriteFailedHalfWay, this text holds no aside path to replace, so it must
  // come through word for word.
  const Status status =
      set.Write(folder / "a", [](const fs::path&) { return Status::Error("no voice buffer"); });
  EXPECT_EQ(status.message(), "no voice buffer");
}

TEST(FileSetTest, ARenameThatFailsPutsTheFilesAlreadyRenamedBack) {
  ThreeFiles files;
  {
    FileSet set;
    ASSERT_TRUE(set.Write(files.a, BytesWriter("new a")));
    ASSERT_TRUE(set.Write(files.b, BytesWriter("new b")));
    ASSERT_TRUE(set.Write(files.c, BytesWriter("new c")));
    // Something else puts a folder where the last file goes.
    fs::remove(files.c);
    // Done after all the writes, so that neither Add nor Write can turn the folder down and the
    // failure falls to Commit.
    fs::create_directory(files.c);
    WriteBytes(files.c / "inside", "kept");

    const Status status = set.Commit();

    EXPECT_EQ(status.message(), CannotWrite(files.c, EISDIR).message());
    // Already undone while the set is alive: "a" has its old bytes back, and "b", which had no
    // older version, is gone again.
    EXPECT_EQ(ReadBytes(files.a), "old a");
    EXPECT_FALSE(fs::exists(files.b));
  }
  EXPECT_EQ(files.Everything(), (std::map<std::string, std::string>{
                                    {"a", "old a"},
                                    {"sub", "(folder)"},
                                    {"sub/c", "(folder)"},
                                    {"sub/c/inside", "kept"},
                                }));
}

TEST(FileSetTest, ReplaceFileReplacesOneFileWhole) {
  ThreeFiles files;
  // One call on a file that exists and one on a file that does not, each in place as soon as it
  // returns.
  ASSERT_TRUE(ReplaceFile(files.a, BytesWriter("new a")));
  ASSERT_TRUE(ReplaceFile(files.b, BytesWriter("new b")));
  EXPECT_EQ(ReadBytes(files.a), "new a");
  EXPECT_EQ(ReadBytes(files.b), "new b");
  EXPECT_EQ(Listing(files.folder.path()), (std::set<std::string>{"a", "b", "sub"}));
}

}  // namespace
}  // namespace vorix

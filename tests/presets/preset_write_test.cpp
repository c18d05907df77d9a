#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "failed_write.h"
#include "file_helpers.h"
#include "presets/preset_file.h"
#include "presets/preset_writer.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;
using testing::ExpectFailedWriteChangesNothing;
using testing::ReadBytes;
using testing::WriteBytes;
using testing::WriteFailure;
using testing::WriteFailureName;

PresetRecord SomeRecord() {
  PresetRecord record = StartPresetRecord();
  record.tuning[0] = std::int32_t{440};
  return record;
}

TEST(WritePresetTest, WritesExactlyTheOneLine) {
  TempFolder folder;
  ASSERT_TRUE(WritePreset(folder / "new.bob", SomeRecord()));
  EXPECT_EQ(ReadBytes(folder / "new.bob"), PresetText(SomeRecord()));
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"new.bob"}));
}

TEST(WritePresetTest, ReplacesAnExistingFileWholeAndKeepsItsPermissions) {
  TempFolder folder;
  WriteBytes(folder / "old.bob", std::string(500, 'x'));
  fs::permissions(folder / "old.bob", fs::perms(0640));
  ASSERT_TRUE(WritePreset(folder / "old.bob", SomeRecord()));
  EXPECT_EQ(ReadBytes(folder / "old.bob"), PresetText(SomeRecord()));
  EXPECT_EQ(fs::status(folder / "old.bob").permissions(), fs::perms(0640));
  EXPECT_EQ(folder.Entries(), (std::set<std::string>{"old.bob"}));
}

TEST(WritePresetTest, ThroughASymbolicLinkReplacesTheFileItNames) {
  TempFolder folder;
  WriteBytes(folder / "real.bob", "old");
  fs::create_symlink("real.bob", folder / "link.bob");
  ASSERT_TRUE(WritePreset(folder / "link.bob", SomeRecord()));
  EXPECT_TRUE(fs::is_symlink(folder / "link.bob"));
  EXPECT_EQ(ReadBytes(folder / "real.bob"), PresetText(SomeRecord()));
}

class WritePresetFailureTest : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(WritePresetFailureTest, ReportsTheFileAndLeavesWhatStoodThereAsItWas) {
  ExpectFailedWriteChangesNothing(GetParam(), [](const fs::path& target) {
    return WritePreset(target, SomeRecord()).message();
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WritePresetFailureTest,
    ::testing::Values(WriteFailure{"FolderMissing",
                                   [](const TempFolder& folder) {
                                     return folder / "missing" / "a.bob";
                                   },
                                   std::strerror(ENOENT)},
                      WriteFailure{"TargetIsAFolder",
                                   [](const TempFolder& folder) {
                                     fs::create_directory(folder / "a.bob");
                                     WriteBytes(folder / "a.bob" / "inside", "kept");
                                     return folder / "a.bob";
                                   },
                                   std::strerror(EISDIR)},
                      WriteFailure{"TargetIsAPipe",
                                   [](const TempFolder& folder) {
                                     ::mkfifo((folder / "a.bob").c_str(), 0600);
                                     return folder / "a.bob";
                                   },
                                   "not a regular file"},
                      WriteFailure{"WriteCutShort",
                                   [](const TempFolder& folder) {
                                     WriteBytes(folder / "a.bob", "an older preset");
                                     return folder / "a.bob";
                                   },
                                   std::strerror(EFBIG), 10}),
    WriteFailureName);

}  // namespace
}  // namespace vorix

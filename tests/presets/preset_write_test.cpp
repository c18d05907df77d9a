/*
 * Writes a preset into a temporary folder and compares the file's bytes with PresetText of an
 * equal record. Listing the folder afterwards shows whether a helper file was left beside the
 * preset, and the remaining checks cover what replacing a file must preserve.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "file_helpers.h"
#include "presets/preset_file.h"
#include "presets/preset_writer.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

PresetRecord SomeRecord() {
  PresetRecord record = StartPresetRecord();
  Element(record, kToneSetting) = std::int32_t{440};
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
  // Any of the 500 old characters left behind would break the byte comparison below.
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
  // The relative target is resolved against the link's own folder, not the current one.
  fs::create_symlink("real.bob", folder / "link.bob");
  ASSERT_TRUE(WritePreset(folder / "link.bob", SomeRecord()));
  // Moving a new file over the link's path would turn the link into a plain file.
  EXPECT_TRUE(fs::is_symlink(folder / "link.bob"));
  EXPECT_EQ(ReadBytes(folder / "real.bob"), PresetText(SomeRecord()));
}

}  // namespace
}  // namespace vorix

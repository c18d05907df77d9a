// The settings a preset file does not carry, as New and Open Preset leave
// them in a program without windows, and as vorix-render and the plug-in's
// preset bundles read a preset file: before the first Save each takes its
// start value, after it the value that Save captured. Every case runs over
// the settings table, so a setting added to it is held to the same.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "preset_lines.h"
#include "presets/preset_file.h"
#include "recording_output.h"
#include "scripted_prompter.h"
#include "session/session.h"
#include "temp_folder.h"

namespace vorix {
namespace {

using testing::CurrentFolder;
using testing::kStartPresetLine;
using testing::ScriptedPrompter;
using testing::WriteBytes;

std::vector<SettingId> UncarriedSettings() {
  std::vector<SettingId> ids;
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (kSettings[id].filePosition == 0) ids.push_back(id);
  }
  return ids;
}

// A value of the setting's range other than its start value; `other` picks
// another one again.
int OffStart(SettingId id, bool other = false) {
  const SettingInfo& info = kSettings[id];
  const int away = info.startValue == info.maximum ? info.minimum : info.maximum;
  if (!other) return away;
  return away == info.maximum ? info.maximum - 1 : info.minimum + 1;
}

// A program without windows, started in a folder of its own that holds a
// reset.bob and another preset.
class UncarriedSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(folder / "reset.bob", kStartPresetLine);
    WriteBytes(folder / "other.bob", testing::PresetLine({{43, "300"}}));
    ASSERT_TRUE(session.StartUp());
  }

  void MoveUncarried(bool other) {
    for (SettingId id : UncarriedSettings()) session.SetSetting(id, OffStart(id, other));
  }
  int Get(SettingId id) { return GetSetting(session.CurrentPatch(), id); }

  // Runs New or Open Preset of other.bob, which must succeed.
  void Run(const std::string& command) {
    if (command == "New") {
      ASSERT_TRUE(session.New());
    } else {
      const Status opened = session.OpenPresetFile(folder / "other.bob");
      ASSERT_TRUE(opened) << opened.message();
      ASSERT_EQ(Get(kToneSetting), 300);
    }
  }

  TempFolder folder;
  CurrentFolder inFolder{folder.path()};
  RecordingOutput output;
  ScriptedPrompter prompter;
  std::ostringstream errors;
  Session session{output, prompter, errors};
};

TEST_F(UncarriedSettingsTest, NewAndOpenBeforeAnySaveGiveEachItsStartValue) {
  ASSERT_FALSE(UncarriedSettings().empty());
  for (const std::string command : {"New", "Open"}) {
    SCOPED_TRACE(command);
    MoveUncarried(false);
    Run(command);
    for (SettingId id : UncarriedSettings()) {
      EXPECT_EQ(Get(id), StartValue(id)) << kSettings[id].name;
    }
    // Rows 4 and 5 switched off, the envelopes at 0, whatever they showed.
    for (int osc = 0; osc < kOscillatorCount; ++osc) {
      EXPECT_EQ(Get(RowSwitchSetting(osc, 3)), 0) << osc;
      EXPECT_EQ(Get(RowSwitchSetting(osc, 4)), 0) << osc;
      EXPECT_EQ(Get(EnvelopeSetting(osc)), 0) << osc;
    }
  }
}

TEST_F(UncarriedSettingsTest, NewAndOpenAfterASaveGiveEachTheValueItCaptured) {
  for (const std::string command : {"New", "Open"}) {
    SCOPED_TRACE(command);
    MoveUncarried(false);
    prompter.ScriptFiles({(folder / "saved.bob").string()});
    ASSERT_TRUE(session.SavePreset());
    MoveUncarried(true);
    Run(command);
    for (SettingId id : UncarriedSettings()) {
      EXPECT_EQ(Get(id), OffStart(id, false)) << kSettings[id].name;
    }
    std::filesystem::remove(folder / "saved.bob");
  }
}

// vorix-render --preset and vorix-lv2-preset read a file this way: from the
// start values, which the settings it does not carry keep.
TEST_F(UncarriedSettingsTest, APresetReadOnItsOwnLeavesEachAtItsStartValue) {
  SettingValues values = StartValues();
  for (SettingId id : UncarriedSettings()) values[id] = OffStart(id);
  const Status loaded = LoadPresetValues(folder / "other.bob", values);
  ASSERT_TRUE(loaded) << loaded.message();
  EXPECT_EQ(values[kToneSetting], 300);
  for (SettingId id : UncarriedSettings()) {
    EXPECT_EQ(values[id], StartValue(id)) << kSettings[id].name;
  }
}

}  // namespace
}  // namespace vorix

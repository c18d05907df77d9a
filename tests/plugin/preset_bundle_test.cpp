// A preset file becomes an LV2 preset bundle that a host restores into the
// same settings as Open Preset gives; a file that cannot be read gets Open
// Preset's message and no bundle.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "lv2_host.h"
#include "plugin/plugin_ports.h"
#include "plugin/preset_bundle.h"
#include "preset_lines.h"
#include "temp_folder.h"

namespace vorix {
namespace {

using testing::Lv2Instance;
using testing::Lv2World;

void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(PresetBundle, HostRestoresThePresetsSettings) {
  const TempFolder folder;
  // Row 2 of oscillator 1 on, row 3 grayed; oscillator 2 on, its row 1's
  // Multiply beyond its slider; a detune and a length.
  WriteText(
      folder / "my song.bob",
      testing::PresetLine(
          {{1, "7"}, {12, "1"}, {13, "2"}, {21, "1"}, {23, "99"}, {44, "-30"}, {46, "30000"}}));
  const Status written = WritePresetBundle(folder / "my song.bob", folder.path());
  ASSERT_TRUE(written.ok()) << written.message();
  ASSERT_TRUE(std::filesystem::exists(folder / "my song.lv2" / "manifest.ttl"));

  Lv2World world(std::string(VORIX_LV2_PATH) + ":" + folder.path().string());
  ASSERT_NE(world.Plugin(), nullptr);
  Lv2Instance instance(world, 44100);
  ASSERT_TRUE(
      instance.RestorePreset(world.FileUri((folder / "my song.lv2" / "preset.ttl").string())));
  const std::map<SettingId, float> changed = {
      {MultiplySetting(0, 0), 7}, {RowSwitchSetting(0, 1), 1}, {RowSwitchSetting(0, 2), 0},
      {OscSwitchSetting(1), 1},   {MultiplySetting(1, 0), 16}, {kDetune2Setting, -30},
      {kLengthSetting, 30000},
  };
  for (const SettingId id : kControlSettings) {
    const auto found = changed.find(id);
    const float expected =
        found != changed.end() ? found->second : static_cast<float>(PortDefault(id));
    EXPECT_EQ(instance.Control(PortSymbol(id)), expected) << PortSymbol(id);
  }
}

// The message is the one Open Preset and vorix-render give: the file, then
// why, with the field and what it held.
TEST(PresetBundle, UnreadableFileGetsOpenPresetsMessageAndNoBundle) {
  struct Case {
    const char* name;
    std::string text;  // empty: no file
    std::string reason;
  };
  const TempFolder folder;
  for (const Case& test :
       {Case{"missing.bob", "", "No such file or directory"},
        Case{"short.bob", "1,2,3\r\n", "too few fields: 3 instead of 46"},
        Case{"word.bob", testing::PresetLine({{5, "five"}}),
             R"(field 5 (Multiply, row 5, oscillator 1): "five" is not a number)"}}) {
    if (!test.text.empty()) WriteText(folder / test.name, test.text);
    const std::filesystem::path file = folder / test.name;
    const Status status = WritePresetBundle(file, folder.path());
    ASSERT_FALSE(status.ok()) << test.name;
    EXPECT_EQ(status.message(), "The preset " + file.string() + " was not loaded: " + test.reason);
    EXPECT_FALSE(std::filesystem::exists(PresetBundleFolder(file, folder.path()))) << test.name;
  }
}

}  // namespace
}  // namespace vorix

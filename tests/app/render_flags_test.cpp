// What vorix-render's command line asks for, read without making a note: the
// value of every setting, the key, and where the files go.

#include "app/render_flags.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "preset_lines.h"
#include "temp_folder.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using vorix::testing::PresetLine;

std::string Describe(const Args& args) {
  std::string text = "vorix-render";
  for (const std::string& arg : args) text += " '" + arg + "'";
  return text;
}

// The request the arguments make; a failure when they make none.
std::optional<RenderRequest> Parse(const Args& args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  ParsedCommandLine parsed = ParseRenderArguments(views);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    ADD_FAILURE() << "not a request: " << error->message;
  }
  if (auto* request = std::get_if<RenderRequest>(&parsed)) return std::move(*request);
  return std::nullopt;
}

// A setting as the windows show it, for failure messages.
std::string SettingName(SettingId id) {
  std::string name(kSettings[id].control);
  if (kSettings[id].index >= 0) name += "(" + std::to_string(kSettings[id].index) + ")";
  return name + " on window " + std::to_string(static_cast<int>(kSettings[id].window) + 1);
}

// Settings and the values they must hold; every other one holds its start value.
using Changes = std::map<SettingId, int>;

void ExpectSettings(const SettingValues& settings, const Changes& changes) {
  SettingValues expected = StartValues();
  for (const auto& [id, value] : changes) expected[id] = value;
  for (SettingId id = 0; id < kSettingCount; ++id) {
    EXPECT_EQ(settings[id], expected[id]) << "setting " << id << ", " << SettingName(id);
  }
}

// The command line gives a request with these settings and key.
void ExpectRequest(const Args& args, const Changes& settings, std::optional<int> keyCode) {
  SCOPED_TRACE(Describe(args));
  const std::optional<RenderRequest> request = Parse(args);
  ASSERT_TRUE(request.has_value());
  ExpectSettings(request->settings, settings);
  EXPECT_EQ(request->keyCode, keyCode);
}

TEST(RenderFlagsTest, EachFlagSetsTheSettingsItNames) {
  const struct {
    Args args;
    Changes settings;
    std::optional<int> keyCode;
  } cases[] = {
      {{}, {}, std::nullopt},
      {{"--tone", "220"}, {{kToneSetting, 220}}, std::nullopt},
      {{"--tone=1"}, {{kToneSetting, 1}}, std::nullopt},
      {{"--detune2", "-170", "--detune3=170"},
       {{kDetune2Setting, -170}, {kDetune3Setting, 170}},
       std::nullopt},
      {{"--length", "44100"}, {{kLengthSetting, 44100}}, std::nullopt},
      {{"--envelope", "5,6,1500"},
       {{EnvelopeSetting(0), 5}, {EnvelopeSetting(1), 6}, {EnvelopeSetting(2), 1500}},
       std::nullopt},
      // Check boxes: 1 on, 0 off; --osc says which are on, so the rest go off.
      {{"--osc", "1,3"}, {{OscSwitchSetting(2), 1}}, std::nullopt},
      {{"--osc", "3,2,2"},
       {{OscSwitchSetting(0), 0}, {OscSwitchSetting(1), 1}, {OscSwitchSetting(2), 1}},
       std::nullopt},
      {{"--osc", "none"}, {{OscSwitchSetting(0), 0}}, std::nullopt},
      {{"--osc", "2", "--osc", "3"},
       {{OscSwitchSetting(0), 0}, {OscSwitchSetting(2), 1}},
       std::nullopt},
      {{"--row", "2:3:5:7"},
       {{RowSwitchSetting(1, 2), 1}, {MultiplySetting(1, 2), 5}, {DivideSetting(1, 2), 7}},
       std::nullopt},
      {{"--row", "1:2:9:9", "--row", "1:2:3:4"},
       {{RowSwitchSetting(0, 1), 1}, {MultiplySetting(0, 1), 3}, {DivideSetting(0, 1), 4}},
       std::nullopt},
      {{"--row", "3:5:16:1", "--row=1:1:1:16"},
       {{RowSwitchSetting(2, 4), 1},
        {MultiplySetting(2, 4), 16},
        {DivideSetting(2, 4), 1},
        {RowSwitchSetting(0, 0), 1},
        {MultiplySetting(0, 0), 1},
        {DivideSetting(0, 0), 16}},
       std::nullopt},
      // A key is pressed instead of moving the tone slider, which keeps its value.
      {{"--key", "q"}, {}, 'Q'},
      {{"--key", "Q", "--key", "A"}, {}, 'A'},
  };
  for (const auto& c : cases) ExpectRequest(c.args, c.settings, c.keyCode);
}

TEST(RenderFlagsTest, APresetSetsTheSettingsItCarriesAndFlagsChangeWhatTheyName) {
  TempFolder folder;
  const fs::path file = folder / "preset.bob";
  // Oscillator 1 grayed; its row 2 on (M 3, D 4) and row 3 grayed; oscillator 2's
  // row 1 at M 5, D 6; a tone beyond its slider and a length with a fraction.
  std::ofstream(file, std::ios::binary) << PresetLine({{2, "3"},
                                                       {7, "4"},
                                                       {12, "1"},
                                                       {13, "2"},
                                                       {20, "2"},
                                                       {23, "5"},
                                                       {28, "6"},
                                                       {43, "5000"},
                                                       {44, "-7"},
                                                       {46, "30000.5"}});
  const std::string path = file.string();
  // What the preset sets. Rows 4 and 5 and the envelopes are not in the file:
  // they keep their start values. Grayed check boxes stay grayed, as on the
  // windows; only 1 counts as on.
  const Changes preset = {{MultiplySetting(0, 1), 3},  {DivideSetting(0, 1), 4},
                          {RowSwitchSetting(0, 1), 1}, {RowSwitchSetting(0, 2), 2},
                          {OscSwitchSetting(0), 2},    {MultiplySetting(1, 0), 5},
                          {DivideSetting(1, 0), 6},    {kToneSetting, 1000},
                          {kDetune2Setting, -7},       {kLengthSetting, 30000}};
  const auto with = [&preset](const Changes& changes) {
    Changes all = preset;
    for (const auto& [id, value] : changes) all[id] = value;
    return all;
  };
  const struct {
    Args args;
    Changes settings;
    std::optional<int> keyCode;
  } cases[] = {
      {{"--preset", path}, preset, std::nullopt},
      {{"--preset", path, "--tone", "300", "--row", "1:2:9:8"},
       with({{kToneSetting, 300}, {MultiplySetting(0, 1), 9}, {DivideSetting(0, 1), 8}}),
       std::nullopt},
      {{"--tone", "300", "--preset=" + path}, with({{kToneSetting, 300}}), std::nullopt},
      {{"--row", "3:4:7:9", "--preset", path, "--envelope", "1,2,3"},
       with({{RowSwitchSetting(2, 3), 1},
             {MultiplySetting(2, 3), 7},
             {DivideSetting(2, 3), 9},
             {EnvelopeSetting(0), 1},
             {EnvelopeSetting(1), 2},
             {EnvelopeSetting(2), 3}}),
       std::nullopt},
      {{"--preset", path, "--osc", "2"},
       with({{OscSwitchSetting(0), 0}, {OscSwitchSetting(1), 1}}),
       std::nullopt},
      // The key comes after the preset; the tone slider keeps the preset's value.
      {{"--key", "P", "--preset", path}, preset, 'P'},
  };
  for (const auto& c : cases) ExpectRequest(c.args, c.settings, c.keyCode);
}

TEST(RenderFlagsTest, FoldersAndFilesAreKeptAsGivenAndSetNoSetting) {
  TempFolder folder;
  const std::string notes = (folder / "notes").string();
  fs::create_directory(notes);
  const struct {
    Args args;
    fs::path outDir;
    std::optional<fs::path> mixFile;
  } cases[] = {
      {{}, fs::path(), std::nullopt},
      {{"--out", notes}, notes, std::nullopt},
      {{"--mix=sub/all.wav", "--out=" + notes}, notes, fs::path("sub/all.wav")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    const std::optional<RenderRequest> request = Parse(c.args);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->outDir, c.outDir);
    EXPECT_EQ(request->mixFile, c.mixFile);
    ExpectSettings(request->settings, {});
    EXPECT_FALSE(request->keyCode.has_value());
  }
}

}  // namespace
}  // namespace vorix

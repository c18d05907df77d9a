// Preset files become a library of LV2 presets that a host restores into the
// same settings as Open Preset gives: labelled in words, in banks named
// after their folders, known by URIs that stay when the bundles move, and
// written all or none.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "failed_write.h"
#include "file_helpers.h"
#include "lv2_host.h"
#include "plugin/plugin_ports.h"
#include "plugin/preset_bundle.h"
#include "preset_lines.h"
#include "temp_folder.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;
using testing::Listing;
using testing::Lv2Instance;
using testing::Lv2World;
using testing::ReadBytes;
using testing::WriteBytes;

// A preset file in a folder of the given name, made where needed, whose
// second detune tells it from the others.
fs::path WritePreset(const fs::path& file, int detune2 = 0) {
  fs::create_directories(file.parent_path());
  WriteBytes(file, testing::PresetLine({{44, std::to_string(detune2)}}));
  return file;
}

std::string LvPath(const fs::path& bundles) {
  return std::string(VORIX_LV2_PATH) + ":" + bundles.string();
}

// A preset as a host lists it: its label, and its bank's label.
struct Listed {
  std::string label;
  std::string bank;
  bool operator==(const Listed&) const = default;
};

std::string NodeText(LilvWorld* world, const LilvNode* subject, const char* predicate) {
  LilvNode* property = lilv_new_uri(world, predicate);
  LilvNode* value = lilv_world_get(world, subject, property, nullptr);
  std::string text = value != nullptr ? lilv_node_as_string(value) : "";
  lilv_node_free(value);
  lilv_node_free(property);
  return text;
}

// The instrument's presets that lilv finds on the path, but its start values,
// by URI.
std::map<std::string, Listed> ListedPresets(Lv2World& world) {
  constexpr const char* kLabel = "http://www.w3.org/2000/01/rdf-schema#label";
  LilvWorld* lilv = world.world();
  LilvNode* presetClass = lilv_new_uri(lilv, "http://lv2plug.in/ns/ext/presets#Preset");
  LilvNodes* presets = lilv_plugin_get_related(world.Plugin(), presetClass);
  std::map<std::string, Listed> listed;
  LILV_FOREACH(nodes, i, presets) {
    const LilvNode* preset = lilv_nodes_get(presets, i);
    const std::string uri = lilv_node_as_uri(preset);
    if (uri.rfind(std::string(kPluginUri) + "/preset/", 0) != 0) continue;
    lilv_world_load_resource(lilv, preset);
    Listed entry{NodeText(lilv, preset, kLabel), ""};
    const std::string bank = NodeText(lilv, preset, "http://lv2plug.in/ns/ext/presets#bank");
    if (!bank.empty()) {
      LilvNode* bankNode = lilv_new_uri(lilv, bank.c_str());
      entry.bank = NodeText(lilv, bankNode, kLabel);
      lilv_node_free(bankNode);
    }
    listed[uri] = entry;
  }
  lilv_nodes_free(presets);
  lilv_node_free(presetClass);
  return listed;
}

// The second detune of the preset the host restores by its URI.
float RestoredDetune2(Lv2World& world, const std::string& uri) {
  Lv2Instance instance(world, 44100);
  if (!instance.RestorePreset(uri)) return -1000;
  return instance.Control(PortSymbol(kDetune2Setting));
}

// Every file under a folder and its bytes, to show that nothing changed.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  if (!fs::exists(folder)) return contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    contents[name] = entry.is_regular_file() ? ReadBytes(entry.path()) : "<folder>";
  }
  return contents;
}

TEST(PresetBundle, HostRestoresThePresetsSettings) {
  const TempFolder folder;
  // Row 2 of oscillator 1 on, row 3 grayed; oscillator 2 on, its row 1's
  // Multiply beyond its slider; a detune and a length.
  fs::create_directories(folder / "songs");
  WriteBytes(
      folder / "songs" / "my song.bob",
      testing::PresetLine(
          {{1, "7"}, {12, "1"}, {13, "2"}, {21, "1"}, {23, "99"}, {44, "-30"}, {46, "30000"}}));
  const fs::path file = folder / "songs" / "my song.bob";
  const Status written = WritePresetBundle(file, folder / "out");
  ASSERT_TRUE(written.ok()) << written.message();
  const PresetBundlePlace place = PresetBundleFor(file, folder / "out");
  ASSERT_TRUE(fs::exists(place.bundle / "manifest.ttl"));

  Lv2World world(LvPath(folder / "out"));
  ASSERT_NE(world.Plugin(), nullptr);
  Lv2Instance instance(world, 44100);
  ASSERT_TRUE(instance.RestorePreset(place.uri));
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
    if (!test.text.empty()) WriteBytes(folder / test.name, test.text);
    const fs::path file = folder / test.name;
    const Status status = WritePresetBundle(file, folder / "out");
    ASSERT_FALSE(status.ok()) << test.name;
    EXPECT_EQ(status.message(), "The preset " + file.string() + " was not loaded: " + test.reason);
    EXPECT_FALSE(fs::exists(folder / "out")) << test.name;
  }
}

TEST(PresetBundle, NamesReadAsWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"lead", "Lead"},
      {"warm_pad", "Warm pad"},
      {"my  song_", "My song"},
      {"FM bell", "FM bell"},
      {"iPhone pad", "iPhone pad"},
      {"lo-fi keys", "Lo-fi keys"},
      {"01 bass", "01 bass"},
      {"_", ""},
      {"été", "été"},
  };
  for (const auto& [name, words] : cases) EXPECT_EQ(NameInWords(name), words) << name;
}

// Two files of one name in two folders are two presets, each in the bank of
// its folder, labelled in words; and each keeps its own values.
TEST(PresetBundle, FoldersAreBanksOfPresetsLabelledInWords) {
  const TempFolder folder;
  const std::vector<fs::path> files = {
      WritePreset(folder / "bass_sounds" / "lead.bob", -10),
      WritePreset(folder / "Pads" / "lead.bob", -20),
      WritePreset(folder / "Pads" / "warm_pad.bob", -30),
  };
  const PresetBundlesWritten written = WritePresetBundles(files, folder / "out");
  ASSERT_TRUE(written.problems.empty()) << written.problems.front();
  EXPECT_EQ(written.bundles, (std::vector<fs::path>{folder / "out" / "bass_sounds-lead.lv2",
                                                    folder / "out" / "Pads-lead.lv2",
                                                    folder / "out" / "Pads-warm_pad.lv2"}));

  Lv2World world(LvPath(folder / "out"));
  ASSERT_NE(world.Plugin(), nullptr);
  const std::string presets = std::string(kPluginUri) + "/preset/";
  const std::map<std::string, Listed> expected = {
      {presets + "bass_sounds/lead", {"Lead", "Bass sounds"}},
      {presets + "Pads/lead", {"Lead", "Pads"}},
      {presets + "Pads/warm_pad", {"Warm pad", "Pads"}},
  };
  const std::map<std::string, Listed> listed = ListedPresets(world);
  EXPECT_EQ(listed.size(), expected.size());
  for (const auto& [uri, entry] : expected) {
    ASSERT_TRUE(listed.contains(uri)) << uri;
    EXPECT_EQ(listed.at(uri).label, entry.label) << uri;
    EXPECT_EQ(listed.at(uri).bank, entry.bank) << uri;
  }
  EXPECT_EQ(RestoredDetune2(world, presets + "bass_sounds/lead"), -10);
  EXPECT_EQ(RestoredDetune2(world, presets + "Pads/lead"), -20);
  EXPECT_EQ(RestoredDetune2(world, presets + "Pads/warm_pad"), -30);
}

// A name that a URI cannot hold as it is still makes one URI, under the
// plug-in's.
TEST(PresetBundle, AnyNameMakesAUriUnderThePlugins) {
  const TempFolder folder;
  const fs::path file = WritePreset(folder / "Bänk 1" / "#2.bob", -40);
  const PresetBundlePlace place = PresetBundleFor(file, folder / "out");
  EXPECT_EQ(place.uri, std::string(kPluginUri) + "/preset/B%C3%A4nk%201/%232");
  EXPECT_EQ(place.bankUri, std::string(kPluginUri) + "/bank/B%C3%A4nk%201");
  ASSERT_TRUE(WritePresetBundle(file, folder / "out").ok());
  Lv2World world(LvPath(folder / "out"));
  EXPECT_EQ(ListedPresets(world).at(place.uri), (Listed{"#2", "Bänk 1"}));
  EXPECT_EQ(RestoredDetune2(world, place.uri), -40);
}

// A song saves the preset's URI: it must not change when the bundles move to
// another folder, or the preset files do.
TEST(PresetBundle, UrisStayWhenBundlesOrFilesMove) {
  const TempFolder folder;
  const fs::path file = WritePreset(folder / "here" / "Pads" / "soft.bob", -50);
  ASSERT_TRUE(WritePresetBundle(file, folder / "out").ok());
  const std::string uri = PresetBundleFor(file, folder / "out").uri;

  fs::create_directories(folder / "elsewhere");
  fs::rename(folder / "out", folder / "elsewhere" / "moved");
  {
    Lv2World world(LvPath(folder / "elsewhere" / "moved"));
    EXPECT_EQ(ListedPresets(world).count(uri), 1u);
    EXPECT_EQ(RestoredDetune2(world, uri), -50);
  }

  fs::rename(folder / "here", folder / "there");
  const fs::path moved = folder / "there" / "Pads" / "soft.bob";
  EXPECT_EQ(PresetBundleFor(moved, folder / "other").uri, uri);
  EXPECT_EQ(PresetBundleFor(fs::relative(moved), folder / "other").uri, uri);
}

// Files that would overwrite each other's bundle, or a bundle there already
// that is not theirs, are refused, and nothing is written.
TEST(PresetBundle, CollisionsAreRefusedAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // under the temporary folder
    std::string problem;             // with FOLDER for the temporary folder
    bool foreignBundle = false;      // someone's own Pads-lead.lv2 is in the folder
  };
  const Case cases[] = {
      {"one name in two folders of one name",
       {"x/Pads/lead.bob", "y/Pads/lead.bob"},
       "FOLDER/x/Pads/lead.bob and FOLDER/y/Pads/lead.bob would be the same preset, \"Lead\" "
       "in the bank \"Pads\"; rename one of them"},
      {"two banks and names that make one bundle name",
       {"a-b/c.bob", "a/b-c.bob"},
       "FOLDER/a-b/c.bob and FOLDER/a/b-c.bob would have the same bundle, FOLDER/out/a-b-c.lv2; "
       "rename one of them"},
      {"a bundle of another preset there already",
       {"other/lead.bob", "Pads/lead.bob"},
       "FOLDER/out/Pads-lead.lv2 is there already and is not FOLDER/Pads/lead.bob's bundle; it is "
       "left as it is",
       true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const TempFolder folder;
    std::vector<fs::path> files;
    for (const std::string& file : test.files) files.push_back(WritePreset(folder / file));
    if (test.foreignBundle) {
      fs::create_directories(folder / "out" / "Pads-lead.lv2");
      WriteBytes(folder / "out" / "Pads-lead.lv2" / "manifest.ttl", "# not a Vorix preset\n");
    }
    const std::map<std::string, std::string> before = Contents(folder / "out");

    const PresetBundlesWritten written = WritePresetBundles(files, folder / "out");
    std::string problem = test.problem;
    for (std::size_t at; (at = problem.find("FOLDER")) != std::string::npos;) {
      problem.replace(at, 6, folder.path().string());
    }
    EXPECT_EQ(written.problems, std::vector<std::string>{problem});
    EXPECT_TRUE(written.bundles.empty());
    EXPECT_EQ(Contents(folder / "out"), before);
  }
}

// The same file twice is one bundle; converting a file again replaces its
// bundle with the new values, as a re-run expects.
TEST(PresetBundle, SameFileAgainReplacesItsOwnBundle) {
  const TempFolder folder;
  const fs::path file = WritePreset(folder / "Pads" / "lead.bob", -10);
  const PresetBundlesWritten twice =
      WritePresetBundles({file, folder / "Pads" / ".." / "Pads" / "lead.bob"}, folder / "out");
  ASSERT_TRUE(twice.problems.empty()) << twice.problems.front();
  EXPECT_EQ(twice.bundles, std::vector<fs::path>{folder / "out" / "Pads-lead.lv2"});

  WritePreset(file, -60);
  const Status again = WritePresetBundle(file, folder / "out");
  ASSERT_TRUE(again.ok()) << again.message();
  EXPECT_EQ(Listing(folder / "out" / "Pads-lead.lv2"),
            (std::set<std::string>{"manifest.ttl", "preset.ttl"}));
  Lv2World world(LvPath(folder / "out"));
  EXPECT_EQ(RestoredDetune2(world, PresetBundleFor(file, folder / "out").uri), -60);
}

// When one bundle of a set cannot be written, none is: the folders made for
// the others are gone and a bundle there before is as it was.
TEST(PresetBundle, ASetOfBundlesIsWrittenAllOrNone) {
  struct Case {
    const char* name;
    // Spoils the output folder, which holds an earlier Pads-two.lv2; false
    // when that cannot be done here.
    bool (*spoil)(const fs::path& out);
    std::string problem;  // with OUT for the output folder
  };
  const Case cases[] = {
      {"a read-only preset file in the earlier bundle",
       [](const fs::path& out) {
         fs::permissions(out / "Pads-two.lv2" / "preset.ttl", fs::perms::owner_read);
         return true;
       },
       "cannot write OUT/Pads-two.lv2/preset.ttl: Permission denied"},
      {"a folder where the earlier bundle's preset file goes",
       [](const fs::path& out) {
         fs::remove(out / "Pads-two.lv2" / "preset.ttl");
         fs::create_directory(out / "Pads-two.lv2" / "preset.ttl");
         return true;
       },
       "cannot write OUT/Pads-two.lv2/preset.ttl: Is a directory"},
      {"a read-only output folder",
       [](const fs::path& out) {
         fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec);
         return !testing::CanCreateIn(out);
       },
       "cannot make OUT/Pads-one.lv2: Permission denied"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const TempFolder folder;
    const fs::path out = folder / "out";
    const fs::path one = WritePreset(folder / "Pads" / "one.bob", -10);
    const fs::path two = WritePreset(folder / "Pads" / "two.bob", -20);
    ASSERT_TRUE(WritePresetBundle(two, out).ok());
    WritePreset(two, -70);
    const bool spoilt = test.spoil(out);
    const std::map<std::string, std::string> before = Contents(out);

    const PresetBundlesWritten written =
        spoilt ? WritePresetBundles({one, two}, out) : PresetBundlesWritten{};
    fs::permissions(out, fs::perms::owner_all);
    if (!spoilt) continue;  // root writes in a read-only folder
    std::string problem = test.problem;
    problem.replace(problem.find("OUT"), 3, out.string());
    EXPECT_EQ(written.problems, std::vector<std::string>{problem});
    EXPECT_EQ(Contents(out), before);
  }
}

}  // namespace
}  // namespace vorix

// What vorix-render's command line asks for, read without making a note: the
// value of every setting, the key, and where the files go.

#include "app/render_flags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/render_note.h"
#include "app/render_usage.h"
#include "manual_page.h"
#include "preset_lines.h"
#include "synth/setting_text.h"
#include "synth/variation.h"
#include "temp_folder.h"

namespace vorix {
namespace {

using vorix::testing::ManualPage;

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

// Each setting that has a flag of its own takes the whole numbers of its
// range and no others, and sets itself only.
TEST(RenderFlagsTest, EachSettingsFlagTakesItsRange) {
  for (SettingId id = 0; id < kSettingCount; ++id) {
    const SettingGroupInfo& group = GroupOf(id);
    if (group.flagShape != FlagShape::EachSetting) continue;
    const std::string flag = SettingText(group.flag, id);
    const SettingInfo& info = kSettings[id];
    for (const int value : {info.minimum, info.maximum}) {
      ExpectRequest({flag, std::to_string(value)}, {{id, value}}, std::nullopt);
    }
    for (const int value : {info.minimum - 1, info.maximum + 1}) {
      const std::string text = std::to_string(value);
      const std::vector<std::string_view> args = {flag, text};
      EXPECT_TRUE(std::holds_alternative<UsageError>(ParseRenderArguments(args)))
          << flag << " " << text;
    }
  }
}

// -h is --help, and "--" ends the flags as in other programs; the program
// takes no names, so nothing may follow it.
TEST(RenderFlagsTest, DashHIsHelpAndDoubleDashEndsTheFlags) {
  const struct {
    Args args;
    const char* outcome;  // "help", "request" or the error
  } cases[] = {
      {{"-h"}, "help"},
      {{"--tone", "200", "-h"}, "help"},
      {{"-h", "--tone", "0"}, "help"},
      {{"--tone", "0", "-h"}, "--tone takes a whole number from 1 to 1000"},
      {{"--"}, "request"},
      {{"--tone", "200", "--"}, "request"},
      {{"--", "-h"}, "unexpected argument '-h' (see --help)"},
      {{"--", "--tone", "200"}, "unexpected argument '--tone' (see --help)"},
      {{"--", "x"}, "unexpected argument 'x' (see --help)"},
      {{"--", "--"}, "unexpected argument '--' (see --help)"},
      {{"-h=1"}, "unexpected argument '-h=1' (see --help)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    const std::vector<std::string_view> views(c.args.begin(), c.args.end());
    const ParsedCommandLine parsed = ParseRenderArguments(views);
    std::string outcome = std::holds_alternative<HelpRequest>(parsed)     ? "help"
                          : std::holds_alternative<RenderRequest>(parsed) ? "request"
                                                                          : "";
    if (const auto* error = std::get_if<UsageError>(&parsed)) outcome = error->message;
    EXPECT_EQ(outcome, c.outcome);
  }
}

// A help text is filled into lines of the width, a short part in
// parentheses kept whole.
TEST(RenderFlagsTest, HelpTextsAreFilledIntoLinesOfTheWidth) {
  using Lines = std::vector<std::string>;
  const struct {
    const char* text;
    std::size_t width;
    Lines lines;
  } cases[] = {
      {"one two three", 80, {"one two three"}},
      {"one two three", 7, {"one two", "three"}},
      {"one  two ", 80, {"one two"}},
      {"", 80, {}},
      {"an averylongword b", 5, {"an", "averylongword", "b"}},
      {"to 170 (default 0)", 14, {"to 170", "(default 0)"}},
      {"x (a b c) y", 4, {"x", "(a b c)", "y"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrappedLines(c.text, c.width), c.lines);
  }
}

// The paragraph of the manual page's options section that describes a flag:
// the lines below "*--flag* _VALUE_" up to the next option or section.
std::optional<std::string> ManualParagraph(const std::string& page, const std::string& flag) {
  std::istringstream lines(page);
  std::string line;
  std::optional<std::string> paragraph;
  bool inOptions = false;
  while (std::getline(lines, line)) {
    if (line.starts_with("# ")) {
      if (paragraph) return paragraph;
      inOptions = line == "# OPTIONS";
    } else if (inOptions && line.starts_with("*-")) {
      if (paragraph) return paragraph;
      if (line.starts_with("*" + flag + "*")) paragraph = "";
    } else if (paragraph) {
      *paragraph += line + "\n";
    }
  }
  return paragraph;
}

// The whole numbers a text names, signs and all.
std::set<long> NumbersIn(const std::string& text) {
  std::set<long> numbers;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    if (text[at] == '-') ++at;
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end > at) {
      numbers.insert(std::stol(text.substr(start, end - start)));
      at = end;
    } else {
      at = start + 1;
    }
  }
  return numbers;
}

// The flags of the settings come from the group table: every setting that
// the table gives a flag has it in --help and in the manual page, both
// synopses name every flag, and the page gives each flag the ranges and
// start values --help gives it, so a page or synopsis left behind when the
// table changes fails here.
TEST(RenderFlagsTest, HelpAndManualPageDescribeTheFlagsOfTheTable) {
  const std::vector<FlagText> flags = RenderFlagTexts();
  std::set<std::string> named;
  for (const FlagText& flag : flags) named.insert(flag.name);
  for (SettingId id = 0; id < kSettingCount; ++id) {
    const SettingGroupInfo& group = GroupOf(id);
    if (group.flagShape == FlagShape::None) continue;
    EXPECT_TRUE(named.contains(SettingText(group.flag, id))) << kSettings[id].name;
  }
  const std::string usage = RenderUsage();
  const std::string page = ManualPage("vorix-render");
  const std::string usageSynopsis = usage.substr(0, usage.find("\n\n"));
  const std::size_t synopsisAt = page.find("# SYNOPSIS");
  const std::string pageSynopsis = page.substr(synopsisAt, page.find("# DESCRIPTION") - synopsisAt);
  for (const FlagText& flag : flags) {
    SCOPED_TRACE(flag.name);
    EXPECT_NE(usageSynopsis.find(flag.name + " "), std::string::npos) << usageSynopsis;
    EXPECT_NE(pageSynopsis.find("*" + flag.name + "* "), std::string::npos) << pageSynopsis;
    EXPECT_NE(usage.find("\n  " + flag.name + " " + flag.valueName), std::string::npos);
    // Every field of the table's texts is filled in; the fields of a batch's
    // file names stand as the user types them.
    std::string help = flag.help;
    for (const std::string_view field : {"{n}", "{seed}", "{key}", "{preset}"}) {
      for (std::size_t at = help.find(field); at != std::string::npos; at = help.find(field)) {
        help.erase(at, field.size());
      }
    }
    EXPECT_EQ(help.find('{'), std::string::npos) << flag.help;
    const std::optional<std::string> paragraph = ManualParagraph(page, flag.name);
    ASSERT_TRUE(paragraph.has_value()) << "the manual page has no paragraph for it";
    EXPECT_EQ(NumbersIn(*paragraph), NumbersIn(flag.help)) << *paragraph;
  }
}

// The synopsis is laid out from the flags: each in brackets, in the order
// --help lists them, the key as the tone's other choice, the rows as a flag
// given again, in lines of 80 columns at most that start below the first flag.
TEST(RenderFlagsTest, TheSynopsisNamesEveryFlagInOrderWithinEightyColumns) {
  const std::string lead = "Usage: vorix-render";
  const std::string synopsis = RenderSynopsisLines(lead);
  ASSERT_TRUE(synopsis.starts_with(lead + " [")) << synopsis;
  ASSERT_TRUE(synopsis.ends_with("]\n") || synopsis.ends_with("]...\n")) << synopsis;
  std::string joined;
  std::istringstream lines(synopsis);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80U) << line;
    if (joined.empty()) {
      joined = line.substr(lead.size());
    } else {
      EXPECT_TRUE(line.starts_with(std::string(lead.size() + 1, ' ') + "[")) << line;
      joined += line.substr(lead.size());
    }
  }
  EXPECT_NE(joined.find(" [--tone HZ | --key LETTER] [--detune2 HZ] "), std::string::npos)
      << joined;
  EXPECT_NE(joined.find(" [--row OSC:ROW:MULTIPLY:DIVIDE]... [--preset FILE.bob] "),
            std::string::npos)
      << joined;
  std::size_t at = 0;
  for (const FlagText& flag : RenderFlagTexts()) {
    const std::size_t found = joined.find(flag.name + " " + flag.valueName, at);
    ASSERT_NE(found, std::string::npos) << flag.name << " missing or out of order in " << joined;
    at = found;
  }
}

// The variation flags make the sound the variation module makes from the
// settings the other flags and the preset give, wherever they stand.
TEST(RenderFlagsTest, VariationsStartFromTheSoundTheOtherFlagsGive) {
  TempFolder folder;
  const fs::path file = folder / "preset.bob";
  std::ofstream(file, std::ios::binary) << PresetLine({{2, "3"}, {12, "1"}, {43, "500"}});
  const std::string path = file.string();
  const std::optional<RenderRequest> fromPreset = Parse({"--preset", path});
  ASSERT_TRUE(fromPreset.has_value());
  SettingValues withTone = StartValues();
  withTone[kToneSetting] = 300;
  const auto locks = [](std::string_view names) { return std::get<LockSet>(ParseLocks(names)); };
  const LockSet tone = DefaultLocks();
  const struct {
    Args args;
    SettingValues settings;
  } cases[] = {
      {{"--randomise", "5"}, Randomise(StartValues(), tone, 5)},
      {{"--randomise=18446744073709551615"},
       Randomise(StartValues(), tone, std::numeric_limits<std::uint64_t>::max())},
      {{"--randomise", "5", "--tone", "300"}, Randomise(withTone, tone, 5)},
      {{"--randomise", "5", "--preset", path}, Randomise(fromPreset->settings, tone, 5)},
      {{"--randomise", "5", "--unlock", "tone"}, Randomise(StartValues(), LockSet{}, 5)},
      {{"--randomise", "5", "--lock", "osc2,length", "--lock", "envelope"},
       Randomise(StartValues(), tone | locks("osc2,length,envelope"), 5)},
      {{"--lock", "osc2", "--unlock", "osc2.row1,tone", "--randomise", "5"},
       Randomise(StartValues(), locks("osc2") & ~locks("osc2.row1"), 5)},
      {{"--mutate", "9"}, Mutate(StartValues(), tone, 9, kDefaultMutateAmount)},
      {{"--mutate", "9", "--amount", "70", "--tone", "300"}, Mutate(withTone, tone, 9, 70)},
      {{"--mutate=9", "--amount=0", "--preset", path}, fromPreset->settings},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    const std::optional<RenderRequest> request = Parse(c.args);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->settings, c.settings);
  }
  EXPECT_NE(Randomise(StartValues(), tone, 5), StartValues());
}

// With --count the request keeps the sound the variations start from, and
// the batch says how to vary and name it.
TEST(RenderFlagsTest, CountAsksForABatchOfVariations) {
  TempFolder folder;
  const fs::path file = folder / "drum.bob";
  std::ofstream(file, std::ios::binary) << PresetLine({{43, "500"}});
  const std::optional<RenderRequest> fromPreset = Parse({"--preset", file.string()});
  ASSERT_TRUE(fromPreset.has_value());
  const std::optional<RenderRequest> random = Parse({"--randomise", "5", "--count", "3"});
  ASSERT_TRUE(random.has_value() && random->batch.has_value());
  EXPECT_EQ(random->settings, StartValues());
  EXPECT_EQ(random->batch->count, 3);
  EXPECT_EQ(random->batch->firstSeed, 5U);
  EXPECT_FALSE(random->batch->mutate);
  EXPECT_EQ(random->batch->locks, DefaultLocks());
  EXPECT_EQ(random->batch->pattern, "{preset}-{seed}");
  EXPECT_EQ(random->batch->presetName, "vorix");
  EXPECT_EQ(BatchFileName(*random, 2, 7), "vorix-7.wav");

  const std::optional<RenderRequest> mutated =
      Parse({"--preset", file.string(), "--mutate=9", "--amount", "40", "--count", "12", "--name",
             "{preset}-{n}-{key}.wav", "--lock", "osc2"});
  ASSERT_TRUE(mutated.has_value() && mutated->batch.has_value());
  EXPECT_EQ(mutated->settings, fromPreset->settings);
  EXPECT_TRUE(mutated->batch->mutate);
  EXPECT_EQ(mutated->batch->amount, 40);
  EXPECT_EQ(mutated->batch->locks, DefaultLocks() | std::get<LockSet>(ParseLocks("osc2")));
  EXPECT_EQ(BatchFileName(*mutated, 0, 9), "drum-01-500.wav");
  EXPECT_EQ(BatchFileName(*mutated, 11, 20), "drum-12-500.wav");
}

// Every format by its name and every rate; the last of each given wins, and
// none given is what Save .Wav writes.
TEST(RenderFlagsTest, FormatAndRateGiveTheFilesForm) {
  const struct {
    Args args;
    ExportForm form;
  } cases[] = {
      {{}, {ExportFormat::Wav16, 44100}},
      {{"--format", "wav16"}, {ExportFormat::Wav16, 44100}},
      {{"--format", "wav24"}, {ExportFormat::Wav24, 44100}},
      {{"--format=wavfloat"}, {ExportFormat::WavFloat, 44100}},
      {{"--format", "flac"}, {ExportFormat::Flac16, 44100}},
      {{"--format", "flac24", "--rate", "22050"}, {ExportFormat::Flac24, 22050}},
      {{"--rate", "48000", "--format", "ogg"}, {ExportFormat::Ogg, 48000}},
      {{"--rate=96000"}, {ExportFormat::Wav16, 96000}},
      {{"--rate", "96000", "--rate", "44100", "--format", "ogg", "--format", "flac"},
       {ExportFormat::Flac16, 44100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    const std::optional<RenderRequest> request = Parse(c.args);
    ASSERT_TRUE(request.has_value());
    EXPECT_TRUE(request->form == c.form);
  }
  EXPECT_TRUE(ExportForm{}.IsPlainWav());
}

}  // namespace
}  // namespace vorix

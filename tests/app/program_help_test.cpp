// The three programs as their users first meet them: -h and --help, what
// they print and what their manual pages say, and vorix-lv2-preset called
// wrong.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "manual_page.h"
#include "preset_lines.h"
#include "program_run.h"
#include "temp_folder.h"

namespace vorix::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Args = std::vector<std::string>;
using Options = std::set<std::string>;

struct Program {
  const char* name;
  const char* path;
};
const Program kPrograms[] = {
    {"vorix", VORIX_APP_PATH},
    {"vorix-render", VORIX_RENDER_PATH},
#ifdef VORIX_LV2_PRESET_PATH
    {"vorix-lv2-preset", VORIX_LV2_PRESET_PATH},
#endif
};

// vorix-lv2-preset, where the build has the LV2 instrument.
const Program* Lv2Preset() {
  for (const Program& program : kPrograms) {
    if (std::string(program.name) == "vorix-lv2-preset") return &program;
  }
  return nullptr;
}

RunResult Call(const Program& program, const Args& args, const fs::path& folder) {
  return RunProgram(program.path, args, folder);
}

// The part of a page from a section's heading to the next heading.
std::string Section(const std::string& page, const std::string& heading) {
  const std::size_t start = page.find("# " + heading + "\n");
  if (start == std::string::npos) return {};
  const std::size_t end = page.find("\n# ", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The options a text names, long (--name) and short (-h) and the "--" that
// ends them; in a page (marked), only those set in bold.
Options OptionsIn(const std::string& text, bool marked) {
  const std::regex option(marked ? R"(\*(--?[a-z][a-z0-9-]*|--)\*)"
                                 : R"((?:^|[\s\[|(])(--?[a-z][a-z0-9-]*|--)(?=[\s\]|=,]|$))");
  Options options;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it) {
    options.insert((*it)[1]);
  }
  return options;
}

// The columns a line takes: one for each character of UTF-8.
std::size_t Columns(const std::string& line) {
  std::size_t columns = 0;
  for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return columns;
}

// -h and --help print the same text, which fits 80 columns and names the
// options of the manual page, in its synopsis as in its options, and no
// others; nothing else happens.
TEST(ProgramHelpTest, DashHAndHelpPrintTheManualPagesOptionsInEightyColumns) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    TempFolder work;
    const RunResult help = Call(program, {"--help"}, work.path());
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_THAT(help.err, IsEmpty());
    EXPECT_THAT(help.out, StartsWith("Usage: " + std::string(program.name) + " "));
    const RunResult h = Call(program, {"-h"}, work.path());
    EXPECT_EQ(h.exitStatus, 0);
    EXPECT_THAT(h.err, IsEmpty());
    EXPECT_EQ(h.out, help.out);
    EXPECT_THAT(TempFolder::EntriesOf(work.path()), IsEmpty());

    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(Columns(line), 80u) << line;
    }
    const std::string page = ManualPage(program.name);
    const std::string synopsis = help.out.substr(0, help.out.find("\n\n"));
    EXPECT_EQ(OptionsIn(synopsis, false), OptionsIn(Section(page, "SYNOPSIS"), true));
    EXPECT_EQ(OptionsIn(help.out, false), OptionsIn(Section(page, "OPTIONS"), true));
    EXPECT_THAT(OptionsIn(help.out, false), ::testing::IsSupersetOf({"-h", "--help"}));
  }
}

// Called wrong, vorix-lv2-preset says why in one line, then how it is
// called, and writes nothing.
TEST(ProgramHelpTest, VorixLv2PresetCalledWrongGivesTheReasonAndItsUsage) {
  if (Lv2Preset() == nullptr) GTEST_SKIP() << "built without the LV2 instrument";
  const Program& program = *Lv2Preset();
  TempFolder work;
  const std::string usage = Call(program, {"--help"}, work.path()).out;
  const struct {
    Args args;
    std::string reason;
  } cases[] = {
      {{}, "no preset file given"},
      {{"--out", "bundles"}, "no preset file given"},
      {{"a.bob"}, "no --out FOLDER given for the bundles"},
      {{"a.bob", "--out"}, "--out takes the folder for the bundles"},
      {{"a.bob", "--out="}, "--out takes the folder for the bundles"},
      {{"a.bob", "--out", "x", "--out=y"}, "--out can be given only once"},
      {{"a.bob", "--out", "x", "--bogus"}, "unknown option --bogus"},
      {{"-x", "--out", "x"}, "unknown option -x"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--", "--out", "x"}, "no --out FOLDER given for the bundles"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const RunResult result = Call(program, c.args, work.path());
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, "vorix-lv2-preset: " + c.reason + "\n\n" + usage);
    EXPECT_THAT(result.out, IsEmpty());
    EXPECT_THAT(TempFolder::EntriesOf(work.path()), IsEmpty());
  }
}

// After "--" a name that begins with "-" is a preset file. The bundles are
// written all or none: a file that cannot be read is told as Open Preset
// tells it, and then no file gets a bundle.
TEST(ProgramHelpTest, VorixLv2PresetTakesEveryNameAfterDoubleDashAsAFile) {
  if (Lv2Preset() == nullptr) GTEST_SKIP() << "built without the LV2 instrument";
  const Program& program = *Lv2Preset();
  TempFolder work;
  std::ofstream(work.path() / "-dash.bob", std::ios::binary) << PresetLine({{43, "300"}});
  const RunResult failed =
      Call(program, {"--out=out", "--", "-dash.bob", "-gone.bob"}, work.path());
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_THAT(failed.out, IsEmpty());
  EXPECT_EQ(failed.err,
            "vorix-lv2-preset: The preset -gone.bob was not loaded: No such file or directory\n"
            "vorix-lv2-preset: no bundle was written\n");
  EXPECT_FALSE(fs::exists(work.path() / "out"));

  // The bundle is named after the file's folder, its bank, and the file.
  const std::string bundle = "out/" + work.path().filename().string() + "--dash.lv2";
  const RunResult written = Call(program, {"--out=out", "--", "-dash.bob"}, work.path());
  EXPECT_EQ(written.exitStatus, 0);
  EXPECT_EQ(written.out, bundle + "\n");
  EXPECT_THAT(written.err, IsEmpty());
  EXPECT_TRUE(fs::exists(work.path() / bundle / "manifest.ttl"));
}

}  // namespace
}  // namespace vorix::testing

// The two programs' --help and their manual pages name the same options, so
// that neither is forgotten when an option comes or goes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "app/render_usage.h"
#include "app/vorix_usage.h"
#include "manual_page.h"

namespace vorix {
namespace {

using vorix::testing::ManualPage;

using Options = std::set<std::string>;

// The long options named in a text; in a page, only those set in bold.
Options OptionsIn(const std::string& text, const std::string& before = "") {
  Options options;
  const std::regex option(before + "(--[a-z][a-z0-9-]*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it) {
    options.insert((*it)[1]);
  }
  return options;
}

TEST(UsageTest, HelpAndManualPageNameTheSameOptions) {
  const struct {
    const char* program;
    std::string usage;
    Options expected;  // empty: whatever --help names
  } cases[] = {
      {"vorix",
       VorixUsage(),
       {"--help", "--version", "--list-midi", "--midi", "--no-midi", "--list-outputs", "--output",
        "--latency"}},
      {"vorix-render", RenderUsage(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const Options usage = OptionsIn(c.usage);
    if (!c.expected.empty()) {
      EXPECT_EQ(usage, c.expected);
    }
    EXPECT_THAT(usage, ::testing::Contains("--help"));
    EXPECT_EQ(OptionsIn(ManualPage(c.program), R"(\*)"), usage);
  }
}

TEST(UsageTest, VorixNamesThePresetFilesItOpensAndItsVersion) {
  EXPECT_THAT(VorixUsage(), ::testing::StartsWith("Usage: vorix "));
  EXPECT_THAT(VorixUsage(), ::testing::HasSubstr("[FILE.bob...]"));
  EXPECT_THAT(ManualPage("vorix"), ::testing::HasSubstr("_FILE.bob_..."));
  EXPECT_EQ(VorixVersionText(), "vorix " VORIX_PROJECT_VERSION "\n");
}

TEST(UsageTest, VorixRenderSaysItsVersionAsVorixDoes) {
  EXPECT_EQ(RenderVersionText(), "vorix-render " VORIX_PROJECT_VERSION "\n");
  EXPECT_THAT(RenderUsage(), ::testing::HasSubstr("vorix-render -h | --help | --version\n"));
}

}  // namespace
}  // namespace vorix

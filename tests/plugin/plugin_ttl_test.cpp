// The bundle's Turtle as an RDF reader takes it: every file the program
// writes reads without an error, and a preset's label, whatever it holds, is
// read back as the text it was.
#include "plugin/plugin_ttl.h"

#include <serd/serd.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "plugin/plugin_ports.h"
#include "synth/settings.h"

namespace vorix {
namespace {

// What a Turtle text says, as serd reads it: its statements' predicates and
// objects, and whether it read to the end without an error.
struct ReadTurtle {
  struct Statement {
    std::string predicate;
    std::string object;
  };
  std::vector<Statement> statements;
  bool ok = false;
};

ReadTurtle Read(const std::string& text) {
  ReadTurtle read;
  SerdReader* reader = serd_reader_new(
      SERD_TURTLE, &read, nullptr, nullptr, nullptr,
      [](void* handle, SerdStatementFlags, const SerdNode*, const SerdNode*,
         const SerdNode* predicate, const SerdNode* object, const SerdNode*, const SerdNode*) {
        static_cast<ReadTurtle*>(handle)->statements.push_back(
            {reinterpret_cast<const char*>(predicate->buf),
             reinterpret_cast<const char*>(object->buf)});
        return SERD_SUCCESS;
      },
      nullptr);
  // Its complaints go to the test's failure, not the error stream.
  serd_reader_set_error_sink(
      reader,
      [](void*, const SerdError* error) {
        ADD_FAILURE() << "line " << error->line << ", column " << error->col << ": " << error->fmt;
        return SERD_SUCCESS;
      },
      nullptr);
  read.ok = serd_reader_read_string(reader, reinterpret_cast<const uint8_t*>(text.c_str())) ==
            SERD_SUCCESS;
  serd_reader_free(reader);
  return read;
}

std::vector<std::string> Objects(const ReadTurtle& read, const std::string& predicate) {
  std::vector<std::string> objects;
  for (const auto& statement : read.statements) {
    if (statement.predicate == predicate) objects.push_back(statement.object);
  }
  return objects;
}

TEST(PluginTtl, EveryFileReadsWithoutAnError) {
  const struct {
    const char* what;
    std::string text;
  } files[] = {
      {"manifest.ttl", ManifestTtl("vorix_lv2.so")},
      {"vorix.ttl", PluginTtl()},
      {"start.ttl", PresetTtl(kStartPresetUri, "Start values", StartValues())},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.what);
    const ReadTurtle read = Read(file.text);
    EXPECT_TRUE(read.ok);
    EXPECT_FALSE(read.statements.empty());
  }
}

// The plug-in says who looks after it and which version it is, the
// project's: its minor and patch version (0 where the project has none).
TEST(PluginTtl, ThePluginNamesItsMaintainerAndTheProjectsVersion) {
  const std::string version = VORIX_PROJECT_VERSION;  // "1.1" or "1.1.3"
  const std::size_t minorAt = version.find('.') + 1;
  const std::size_t patchAt = version.find('.', minorAt);
  const std::string minor = version.substr(minorAt, patchAt - minorAt);
  const std::string micro = patchAt == std::string::npos ? "0" : version.substr(patchAt + 1);
  const ReadTurtle read = Read(PluginTtl());
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(Objects(read, "lv2:minorVersion"), std::vector<std::string>{minor});
  EXPECT_EQ(Objects(read, "lv2:microVersion"), std::vector<std::string>{micro});
  EXPECT_EQ(Objects(read, "foaf:name"), std::vector<std::string>{"The Vorix developers"});
  EXPECT_EQ(Objects(read, "foaf:mbox"),
            std::vector<std::string>{"mailto:vorix@users.noreply.github.com"});
  // No licence is claimed before the project states one.
  EXPECT_EQ(Objects(read, "doap:license"),
            kLicenseUri.empty() ? std::vector<std::string>{}
                                : std::vector<std::string>{std::string(kLicenseUri)});
}

// A control port of the plug-in's own is written as the settings' are, and
// reads back as it was given: a fractional range exactly, its unit, and no
// group or switch where it has none.
TEST(PluginTtl, AControlPortReadsBackAsItWasGiven) {
  const ControlPort level{.symbol = "level",
                          .name = "Level",
                          .comment = "Say \"when\"",
                          .unit = PortUnit::Decibels,
                          .minimum = -70.25,
                          .maximum = 12,
                          .start = 0.1,
                          .toggle = false,
                          .integer = false,
                          .strictBounds = true,
                          .group = {},
                          .choices = {}};
  const ReadTurtle read = Read(std::string(TurtlePrefixes()) + "<x> lv2:port [ lv2:index 0 ]" +
                               ControlPortTtl(7, level) + " .\n");
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(Objects(read, "lv2:index"), (std::vector<std::string>{"0", "7"}));
  EXPECT_EQ(Objects(read, "lv2:symbol"), std::vector<std::string>{"level"});
  EXPECT_EQ(Objects(read, "lv2:name"), std::vector<std::string>{"Level"});
  EXPECT_EQ(Objects(read, "rdfs:comment"), std::vector<std::string>{"Say \"when\""});
  EXPECT_EQ(Objects(read, "units:unit"), std::vector<std::string>{"units:db"});
  EXPECT_EQ(Objects(read, "lv2:portProperty"), std::vector<std::string>{"epp:hasStrictBounds"});
  EXPECT_TRUE(Objects(read, "pg:group").empty());
  for (const auto& [predicate, value] :
       {std::pair{"lv2:minimum", -70.25}, std::pair{"lv2:maximum", 12.0},
        std::pair{"lv2:default", 0.1}}) {
    const std::vector<std::string> objects = Objects(read, predicate);
    ASSERT_EQ(objects.size(), 1u) << predicate;
    EXPECT_EQ(std::stod(objects[0]), value) << predicate << " " << objects[0];
  }
}

// A preset's name is the user's: quotes, backslashes and line ends in it are
// escaped, so that it reads back as it was and never ends the text early.
TEST(PluginTtl, APresetsLabelReadsBackAsItWas) {
  for (const std::string label : {
           "Plain",
           "say \"hi\"",
           "back\\slash",
           "ends in a backslash\\",
           "\\\"",
           "\\n is no line end",
           "two\nlines",
           "carriage\rreturn",
           "tab\there, \xC3\xBC and \xE9\x9F\xB3",
           R"("""more quotes""")",
       }) {
    SCOPED_TRACE(label);
    const ReadTurtle read = Read(PresetTtl("", label, StartValues()));
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(Objects(read, "rdfs:label"), std::vector<std::string>{label});
    EXPECT_EQ(Objects(read, "pset:value").size(), kControlSettings.size());
  }
}

}  // namespace
}  // namespace vorix

// The desktop's list of recent files: a preset opened or saved goes into it,
// every entry already there stays as it was, and a list that cannot be read
// is left alone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "preset_lines.h"
#include "temp_folder.h"
#include "ui/desktop_recent_files.h"
#include "wav_reading.h"
#include "window_rig.h"

namespace vorix::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Both times are UTC and are handed to the code under test, so the stamps it writes can be
// compared as exact text. It writes milliseconds (10:00:00Z comes back as 10:00:00.000Z), which
// tells its stamps from the ones in OthersList.
const QDateTime kFirst = QDateTime::fromString(QStringLiteral("2027-01-02T10:00:00Z"), Qt::ISODate);
const QDateTime kSecond =
    QDateTime::fromString(QStringLiteral("2027-01-02T11:00:00Z"), Qt::ISODate);

// Another program's list: a file of its own, and a preset it opened too.
std::string OthersList(const std::string& presetHref) {
  // The text has details that a careless rewrite would lose: a comment, prefixed names, escaped
  // apostrophes and stamps without milliseconds. presetHref is pasted in as it stands, so the
  // caller must pass an encoded URL, as Href returns.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<xbel version=\"1.0\"\n"
         "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
         "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n"
         "  <!-- kept by an editor -->\n"
         "  <bookmark href=\"file:///home/me/notes.txt\" added=\"2026-12-01T09:00:00Z\" "
         "modified=\"2026-12-01T09:00:00Z\" visited=\"2026-12-01T09:00:00Z\">\n"
         "    <info>\n"
         "      <metadata owner=\"http://freedesktop.org\">\n"
         "        <mime:mime-type type=\"text/plain\"/>\n"
         "        <bookmark:applications>\n"
         "          <bookmark:application name=\"Editor\" exec=\"&apos;editor %u&apos;\" "
         "modified=\"2026-12-01T09:00:00Z\" count=\"3\"/>\n"
         "        </bookmark:applications>\n"
         "      </metadata>\n"
         "    </info>\n"
         "  </bookmark>\n"
         "  <bookmark href=\"" +
         presetHref +
         "\" added=\"2026-12-02T09:00:00Z\" modified=\"2026-12-02T09:00:00Z\" "
         "visited=\"2026-12-02T09:00:00Z\">\n"
         "    <info>\n"
         "      <metadata owner=\"http://freedesktop.org\">\n"
         "        <mime:mime-type type=\"text/plain\"/>\n"
         "        <bookmark:applications>\n"
         "          <bookmark:application name=\"Editor\" exec=\"&apos;editor %u&apos;\" "
         "modified=\"2026-12-02T09:00:00Z\" count=\"1\"/>\n"
         "        </bookmark:applications>\n"
         "      </metadata>\n"
         "    </info>\n"
         "  </bookmark>\n"
         "</xbel>\n";
}

// The fields hold the raw attribute text, so a comparison also fails when a stamp is merely
// written in another form. The defaulted operator lets ElementsAre compare whole entries.
struct Application {
  std::string name;
  std::string count;
  std::string modified;
  bool operator==(const Application&) const = default;
};
struct Bookmark {
  std::string href;
  std::string added;
  std::string modified;
  std::vector<Application> applications;
};

// Reads the list in one pass. Each bookmark element starts a new entry, and an application element
// is added to the latest one, so an application must stand inside a bookmark: back() is undefined
// on an empty vector.
std::vector<Bookmark> ReadList(const std::filesystem::path& list) {
  QFile file(QString::fromStdString(list.string()));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader in(&file);
  std::vector<Bookmark> bookmarks;
  while (!in.atEnd()) {
    in.readNext();
    if (!in.isStartElement()) continue;
    const auto attribute = [&in](const char* name) {
      // An attribute that is not there gives an empty string, so it shows up as a failed
      // comparison in the test.
      return in.attributes().value(QString::fromLatin1(name)).toString().toStdString();
    };
    // name() leaves out the namespace prefix, so bookmark:application matches "application" below,
    // while its parent bookmark:applications matches neither name.
    if (in.name() == u"bookmark") {
      bookmarks.push_back({attribute("href"), attribute("added"), attribute("modified"), {}});
    } else if (in.name() == u"application") {
      bookmarks.back().applications.push_back(
          {attribute("name"), attribute("count"), attribute("modified")});
    }
  }
  // atEnd() also turns true after a parse error, so the loop ends on malformed XML as well. Only
  // this check tells a whole list from one that broke off.
  EXPECT_FALSE(in.hasError()) << in.errorString().toStdString();
  return bookmarks;
}

std::string Href(const std::filesystem::path& file) {
  return QUrl::fromLocalFile(QString::fromStdString(file.string()))
      .toString(QUrl::FullyEncoded)
      .toStdString();
}

class DesktopRecentFilesTest : public ::testing::Test {
 protected:
  // Makes only the folder, not the list, so a test that writes no list begins without one.
  DesktopRecentFilesTest() { std::filesystem::create_directories(list.parent_path()); }

  bool Add(const std::filesystem::path& file, const QDateTime& when) {
    // Program name and command are the same in each call, so adding a file twice counts as two
    // uses by one application.
    return AddToDesktopRecentFiles(QString::fromStdString(list.string()), file,
                                   QStringLiteral("Vorix"), QStringLiteral("'vorix %f'"), when);
  }
  TempFolder folder;
  // Members are initialised in the order they are declared, so folder has to stay above the two
  // paths built from it.
  std::filesystem::path list = folder / "share" / "recently-used.xbel";
  std::filesystem::path preset = folder / "a b.bob";
};

TEST_F(DesktopRecentFilesTest, ANewListHoldsTheFileAsThisProgramsUse) {
  ASSERT_TRUE(Add(preset, kFirst));
  const std::vector<Bookmark> bookmarks = ReadList(list);
  ASSERT_EQ(bookmarks.size(), 1u);
  EXPECT_EQ(bookmarks[0].href, Href(preset));
  EXPECT_EQ(bookmarks[0].added, "2027-01-02T10:00:00.000Z");
  EXPECT_THAT(bookmarks[0].applications,
              ElementsAre(Application{"Vorix", "1", "2027-01-02T10:00:00.000Z"}));
}

TEST_F(DesktopRecentFilesTest, OtherEntriesStayAndAFileUsedAgainIsCountedOnce) {
  WriteBytes(list, OthersList(Href(preset)));
  ASSERT_TRUE(Add(preset, kFirst));
  ASSERT_TRUE(Add(preset, kSecond));
  // The comment is looked for in the raw bytes because ReadList skips everything but start
  // elements.
  const std::string text = ReadBytes(list);
  EXPECT_THAT(text, HasSubstr("<!-- kept by an editor -->"));
  const std::vector<Bookmark> bookmarks = ReadList(list);
  ASSERT_EQ(bookmarks.size(), 2u);
  EXPECT_EQ(bookmarks[0].href, "file:///home/me/notes.txt");
  EXPECT_THAT(bookmarks[0].applications,
              ElementsAre(Application{"Editor", "3", "2026-12-01T09:00:00Z"}));
  EXPECT_EQ(bookmarks[1].href, Href(preset));
  // The entry keeps the date the editor gave it, while modified moves on to the second use.
  EXPECT_EQ(bookmarks[1].added, "2026-12-02T09:00:00Z");
  EXPECT_EQ(bookmarks[1].modified, "2027-01-02T11:00:00.000Z");
  // Two uses give one entry for this program with a count of 2 and the later time, placed after
  // the editor's own, which is unchanged.
  EXPECT_THAT(bookmarks[1].applications,
              ElementsAre(Application{"Editor", "1", "2026-12-02T09:00:00Z"},
                          Application{"Vorix", "2", "2027-01-02T11:00:00.000Z"}));
}

TEST_F(DesktopRecentFilesTest, AListThatCannotBeReadIsLeftAlone) {
  // An empty file is not treated like a missing one, which the first test shows being created. The
  // other two are XML that stops inside an open bookmark and bytes that are not XML.
  for (const std::string broken : {"", R"(<xbel version="1.0"><bookmark href="x">)", "\x89PNG"}) {
    WriteBytes(list, broken);
    EXPECT_FALSE(Add(preset, kFirst));
    EXPECT_EQ(ReadBytes(list), broken);
  }
}

// Through the window: the user's data folder is the run's own (see
// ui_test_main.cpp).
TEST_F(WindowTest, APresetOpenedGoesIntoTheDesktopsRecentFiles) {
  const std::filesystem::path file = folder / "tone.bob";
  WriteBytes(file, PresetLine({{43, "440"}}));
  prompter.ScriptFiles({file.string()});
  window->Open();
  const std::filesystem::path list = DesktopRecentFilesPath().toStdString();
  // The list belongs to the whole run, so the test looks for the preset anywhere in it and expects
  // no particular size or position.
  bool listed = false;
  for (const Bookmark& bookmark : ReadList(list)) listed = listed || bookmark.href == Href(file);
  EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace vorix::testing

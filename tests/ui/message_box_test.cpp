/*
 * Checks the message boxes and file dialogs as Qt widgets: first the properties they are built
 * with, then what key presses do to them, and last the folder that file dialogs remember. Most
 * tests show a box or dialog without running its own event loop, so the test keeps control and
 * reads the result directly. The remembered folder tests go through the prompter, which does wait
 * for the dialog, so a timer queued beforehand has to operate and close it. Those tests share one
 * settings store, which is cleared before and after each of them.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <optional>

#include "temp_folder.h"
#include "ui/message_box_prompter.h"

namespace vorix::testing {
namespace {

TEST(MessageBoxTest, AQuestionHasTheStopIconYesAndNoWithNoAsTheDefault) {
  const auto box = MakeQuestionBox({"Exit?", "Quit"});
  EXPECT_EQ(box->text(), "Exit?");
  EXPECT_EQ(box->windowTitle(), "Quit");
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
  // No is both the default and the escape button, so neither Return nor Escape pressed by habit
  // can confirm an exit or an overwrite.
  EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
  EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));
  EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
}

TEST(MessageBoxTest, ReturnAndEscapeBothAnswerNo) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    // Each key gets a new box, because clickedButton() keeps its value and an old box would still
    // report the answer to the key before.
    const auto box = MakeQuestionBox({"Save Over previous sound?", "this will save as .wav"});
    box->show();
    QTest::keyClick(box.get(), key);
    EXPECT_EQ(box->clickedButton(), box->button(QMessageBox::No)) << key;
  }
}

TEST(MessageBoxTest, NoticesShowTheirTextWithOk) {
  const auto warning =
      MakeNoticeBox({NoticeKind::Warning, "Save .Wav", "cannot write osc1.wav: No space"});
  EXPECT_EQ(warning->icon(), QMessageBox::Warning);
  EXPECT_EQ(warning->standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(warning->text(), "cannot write osc1.wav: No space");
  EXPECT_EQ(warning->textFormat(), Qt::PlainText);  // file names are not markup
  // Empty title and text are accepted, and the kind alone decides the icon.
  EXPECT_EQ(MakeNoticeBox({NoticeKind::Information, {}, {}})->icon(), QMessageBox::Information);
}

// The choice carries no file name, so a dialog made from it starts in the remembered folder.
FileChoice PresetChoice(FileChoice::Purpose purpose, const std::string& title) {
  return {purpose, title, "Files (*.bob)", "bob", {}};
}

TEST(FileDialogTest, IsSetAsTheCommandAsks) {
  for (const auto purpose : {FileChoice::Purpose::Open, FileChoice::Purpose::Save}) {
    const bool open = purpose == FileChoice::Purpose::Open;
    const auto dialog = MakeFileDialog(PresetChoice(purpose, open ? "Open Preset" : "Save Preset"));
    EXPECT_EQ(dialog->objectName(), "cdlFiles");
    EXPECT_EQ(dialog->windowTitle(), open ? "Open Preset" : "Save Preset");
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Files (*.bob)")});
    EXPECT_EQ(dialog->defaultSuffix(), "bob");
    EXPECT_EQ(dialog->acceptMode(), open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Open takes only a file that exists, while Save must also take a name that does not exist
    // yet.
    EXPECT_EQ(dialog->fileMode(), open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt's own dialog is needed here: the tests find its name field as a child widget, which a
    // native dialog would not offer.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // Replacing is asked about by the command, after the dialog.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
  }
}

// Types a name into a shown dialog and presses Return.
QStringList TypeAndAccept(QFileDialog& dialog, const QString& typed) {
  dialog.show();
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // An ASSERT cannot be used here because it returns no value and this function has to return a
  // list. The plain check below ends the function instead.
  EXPECT_NE(name, nullptr);
  if (name == nullptr) return {};
  name->setText(typed);
  QTest::keyClick(name, Qt::Key_Return);
  return dialog.result() == QDialog::Accepted ? dialog.selectedFiles() : QStringList{};
}

TEST(FileDialogTest, ANameTypedWithoutExtensionGetsBob) {
  TempFolder folder;
  const QString dir = QString::fromStdString(folder.path().string());
  // The stream is a temporary, so the file is written and closed by the end of this line, before
  // the Open dialog looks for it.
  std::ofstream(folder / "there.bob") << "x";

  const auto save = MakeFileDialog(PresetChoice(FileChoice::Purpose::Save, "Save Preset"));
  save->setDirectory(dir);
  // The file need not exist for Save: "mine" simply becomes mine.bob in the folder the dialog
  // shows.
  EXPECT_EQ(TypeAndAccept(*save, QStringLiteral("mine")), QStringList{dir + "/mine.bob"});

  // Open looks for the name with the suffix.
  const auto open = MakeFileDialog(PresetChoice(FileChoice::Purpose::Open, "Open Preset"));
  open->setDirectory(dir);
  EXPECT_EQ(TypeAndAccept(*open, QStringLiteral("there")), QStringList{dir + "/there.bob"});
}

TEST(FileDialogTest, StartsFromTheNameChosenLast) {
  TempFolder folder;
  const QString last = QString::fromStdString((folder / "last.bob").string());
  std::ofstream(folder / "last.bob") << "x";
  FileChoice choice = PresetChoice(FileChoice::Purpose::Open, "Open Preset");
  choice.fileName = last.toStdString();
  const auto dialog = MakeFileDialog(choice);
  // The full path is split up: its folder becomes the dialog's folder and the file itself is
  // selected.
  EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(folder.path().string()));
  EXPECT_EQ(dialog->selectedFiles(), QStringList{last});
}

// The folder the dialogs start in when the command gives no file name: the
// one of the file accepted last, kept in the user's settings (a private folder
// in these tests, see ui_test_main.cpp).
class RememberedFolderTest : public ::testing::Test {
 protected:
  RememberedFolderTest() { QSettings().clear(); }
  ~RememberedFolderTest() override { QSettings().clear(); }

  static QString Dir(const TempFolder& folder) {
    return QString::fromStdString(folder.path().string());
  }

  // Runs the dialog as a command runs it; once it is up, types the name and
  // presses Return, or with no name presses Escape.
  std::optional<std::string> Choose(const FileChoice& choice, const std::optional<QString>& typed,
                                    const QString& moveTo = {}) {
    // Queued before ChooseFile is called, because that call returns only when the dialog closes.
    // The timer fires inside the dialog's own event loop, once the dialog is up.
    QTimer::singleShot(0, [typed, moveTo] {
      QFileDialog* dialog = nullptr;
      // The prompter makes the dialog itself and hands out no pointer, so it is found among the
      // visible top-level windows by its object name.
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == "cdlFiles") {
          dialog = qobject_cast<QFileDialog*>(widget);
        }
      }
      ASSERT_NE(dialog, nullptr) << "no file dialog is shown";
      if (!moveTo.isEmpty()) dialog->setDirectory(moveTo);
      if (!typed) {
        // Each path that finds the dialog must end with it closed, or ChooseFile would not return
        // and the test would hang.
        dialog->reject();
        return;
      }
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (name == nullptr) {
        ADD_FAILURE() << "the dialog has no name field";
        dialog->reject();
        return;
      }
      name->setText(*typed);
      QTest::keyClick(name, Qt::Key_Return);
      // Still visible after Return means that the name was refused, for example a missing file in
      // an Open dialog. It is reported and the dialog closed, so that the test fails and does not
      // wait.
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the dialog did not take " << typed->toStdString();
        dialog->reject();
      }
    });
    return prompter.ChooseFile(choice);
  }

  static QString StartFolder(const FileChoice& choice) {
    // The dialog is built but not shown; its start folder is already set by then.
    return MakeFileDialog(choice)->directory().absolutePath();
  }

  MessageBoxPrompter prompter;
};

TEST_F(RememberedFolderTest, ASecondDialogStartsInTheFolderOfTheFileTheFirstAccepted) {
  const FileChoice open = PresetChoice(FileChoice::Purpose::Open, "Open Preset");
  const FileChoice save = PresetChoice(FileChoice::Purpose::Save, "Save Preset");
  // Open and Save share the folder, whichever was used last.
  for (const auto& [first, second] : {std::pair{open, save}, std::pair{save, open}}) {
    SCOPED_TRACE(first.title);
    TempFolder folder;
    std::ofstream(folder / "song.bob") << "x";
    // Guards the check at the end of the loop: if the dialog started in this folder already,
    // finding it there later would prove nothing. In the second round the settings still hold the
    // first round's folder.
    ASSERT_NE(StartFolder(second), Dir(folder));

    const std::optional<std::string> chosen = Choose(first, Dir(folder) + "/song.bob");
    EXPECT_EQ(chosen, (folder / "song.bob").string());

    EXPECT_EQ(StartFolder(second), Dir(folder));
  }
}

TEST_F(RememberedFolderTest, TheFolderIsKeptInTheSettingsFileForTheNextRun) {
  TempFolder folder;
  ASSERT_TRUE(
      Choose(PresetChoice(FileChoice::Purpose::Save, "Save Preset"), Dir(folder) + "/new.bob"));
  // QSettings may hold changes in memory for a while, so they are forced to disk before the file
  // is read by name.
  QSettings().sync();
  // The settings file as the next run reads it, under the private folder.
  const QString file = QSettings().fileName();
  EXPECT_TRUE(file.startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/"))
      << file.toStdString();
  const QSettings nextRun(file, QSettings::IniFormat);
  EXPECT_EQ(nextRun.value("FileDialog/folder").toString(), Dir(folder));
}

TEST_F(RememberedFolderTest, ACancelledDialogChangesNothing) {
  TempFolder accepted;
  TempFolder visited;
  std::ofstream(accepted / "a.bob") << "x";
  const FileChoice open = PresetChoice(FileChoice::Purpose::Open, "Open Preset");
  ASSERT_TRUE(Choose(open, Dir(accepted) + "/a.bob"));

  // The dialog is moved to the second folder and then cancelled. Only an accepted file counts, so
  // the next dialog still starts in the first one.
  EXPECT_EQ(Choose(open, std::nullopt, Dir(visited)), std::nullopt);
  EXPECT_EQ(StartFolder(open), Dir(accepted));
}

TEST_F(RememberedFolderTest, AChoiceWithAFileNameStartsThereAndAFolderGoneIsPassedOver) {
  const FileChoice open = PresetChoice(FileChoice::Purpose::Open, "Open Preset");
  TempFolder current;
  // Makes the fallback folder a known one, different from the others in this test, for the last
  // check.
  const CurrentFolder inCurrent(current.path());
  TempFolder named;
  {
    TempFolder gone;
    ASSERT_TRUE(
        Choose(PresetChoice(FileChoice::Purpose::Save, "Save Preset"), Dir(gone) + "/x.bob"));
    FileChoice withName = open;
    // The folder remembered at this point still exists, so this shows that a file name given by
    // the command wins over it. The file itself is not created; its folder is enough.
    withName.fileName = (named / "last.bob").string();
    EXPECT_EQ(StartFolder(withName), Dir(named));
  }
  // Without the remembered folder the dialog starts where Vorix was started.
  EXPECT_EQ(StartFolder(open), Dir(current));
}

}  // namespace
}  // namespace vorix::testing

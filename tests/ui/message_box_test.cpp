#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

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
  EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
  EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));
  EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
}

TEST(MessageBoxTest, ReturnAndEscapeBothAnswerNo) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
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
  EXPECT_EQ(MakeNoticeBox({NoticeKind::Information, {}, {}})->icon(), QMessageBox::Information);
}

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
    EXPECT_EQ(dialog->fileMode(), open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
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
  EXPECT_NE(name, nullptr);
  if (name == nullptr) return {};
  name->setText(typed);
  QTest::keyClick(name, Qt::Key_Return);
  return dialog.result() == QDialog::Accepted ? dialog.selectedFiles() : QStringList{};
}

TEST(FileDialogTest, ANameTypedWithoutExtensionGetsBob) {
  TempFolder folder;
  const QString dir = QString::fromStdString(folder.path().string());
  std::ofstream(folder / "there.bob") << "x";

  const auto save = MakeFileDialog(PresetChoice(FileChoice::Purpose::Save, "Save Preset"));
  save->setDirectory(dir);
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
  EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(folder.path().string()));
  EXPECT_EQ(dialog->selectedFiles(), QStringList{last});
}

}  // namespace
}  // namespace vorix::testing

// The program's file dialog shows every column of its detail view whole at
// the scale the process runs at (these tests run at every scale the window
// tests do) and with a larger font: no size, type or date is shortened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTreeView>
#include <fstream>
#include <ostream>
#include <string>

#include "temp_folder.h"
#include "ui/message_box_prompter.h"

namespace vorix::testing {
namespace {

// A folder with what a user keeps beside presets: sounds of some size,
// presets of a few hundred bytes, a folder.
void FillFolder(const TempFolder& folder) {
  std::ofstream(folder / "osc1.wav") << std::string(88503, 'x');  // "86.43 KiB"
  std::ofstream(folder / "a long preset name.bob") << std::string(321, 'x');
  std::ofstream(folder / "b.bob") << std::string(1000, 'x');
  std::filesystem::create_directory(folder / "old presets");
}

struct DialogCase {
  const char* what;
  qreal fontScale;  // of the application's font
};

void PrintTo(const DialogCase& test, std::ostream* out) {
  *out << test.what;
}

class FileDialogColumnsTest : public ::testing::TestWithParam<DialogCase> {
 protected:
  FileDialogColumnsTest() {
    QSettings().clear();
    font_ = QApplication::font();
    QFont font = font_;
    font.setPointSizeF(font.pointSizeF() * GetParam().fontScale);
    QApplication::setFont(font);
  }
  ~FileDialogColumnsTest() override { QApplication::setFont(font_); }

 private:
  QFont font_;
};

// The room each column has against what its header and rows need; the
// rows' need is the delegate's, margins included, as the view draws them.
std::string Columns(const QTreeView& view) {
  const auto* rows = static_cast<const QAbstractItemView*>(&view);
  const QHeaderView* header = view.header();
  std::string text;
  for (int column = 0; column < header->count(); ++column) {
    text += " " + header->model()->headerData(column, Qt::Horizontal).toString().toStdString() +
            " " + std::to_string(header->sectionSize(column)) + " of " +
            std::to_string(rows->sizeHintForColumn(column)) + "/" +
            std::to_string(header->sectionSizeHint(column));
  }
  return text;
}

bool EveryColumnWhole(const QTreeView& view) {
  const auto* rows = static_cast<const QAbstractItemView*>(&view);
  const QHeaderView* header = view.header();
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column)) continue;
    const int needed = std::max(rows->sizeHintForColumn(column), header->sectionSizeHint(column));
    if (header->sectionSize(column) < needed) return false;
  }
  return true;
}

TEST_P(FileDialogColumnsTest, EveryColumnShowsItsTextsWhole) {
  TempFolder folder;
  FillFolder(folder);
  const QString dir = QString::fromStdString(folder.path().string());
  const auto dialog =
      MakeFileDialog({FileChoice::Purpose::Open, "Open Preset", "All (*)", "bob", {}});
  dialog->setDirectory(dir);
  dialog->setViewMode(QFileDialog::Detail);
  dialog->show();
  auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(view, nullptr);

  // Every entry is listed with its size and type, as the model's own thread
  // finds them.
  const auto listed = [&] {
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    if (model->rowCount(root) != 4) return false;
    for (int row = 0; row < 4; ++row) {
      if (model->index(row, 1, root).data().toString().isEmpty() &&
          !model->index(row, 2, root).data().toString().contains(QStringLiteral("Folder"))) {
        return false;
      }
    }
    return true;
  };
  ASSERT_TRUE(QTest::qWaitFor(listed)) << "the folder was not listed";
  EXPECT_TRUE(QTest::qWaitFor([&] { return EveryColumnWhole(*view); }))
      << GetParam().what << " at a device pixel ratio of " << dialog->devicePixelRatioF() << ":"
      << Columns(*view);

  // The dialog is wide enough to show them all, as far as the screen allows.
  const QRect room = dialog->screen()->availableGeometry();
  int total = 0;
  for (int column = 0; column < view->header()->count(); ++column) {
    total += view->header()->sectionSize(column);
  }
  EXPECT_TRUE(view->viewport()->width() >= total || dialog->frameGeometry().width() >= room.width())
      << GetParam().what << ": the columns need " << total << ", the view shows "
      << view->viewport()->width() << " in a dialog " << dialog->width() << " wide on a screen "
      << room.width() << " wide";
  EXPECT_TRUE(room.contains(dialog->frameGeometry()) ||
              dialog->frameGeometry().width() > room.width() ||
              dialog->frameGeometry().height() > room.height())
      << GetParam().what << ": the dialog stands out of the screen";
}

std::string FontName(const ::testing::TestParamInfo<DialogCase>& test) {
  return test.param.fontScale == 1 ? "Desktop" : "Large";
}

INSTANTIATE_TEST_SUITE_P(Fonts, FileDialogColumnsTest,
                         ::testing::Values(DialogCase{"in the desktop's font", 1},
                                           DialogCase{"in a font twice as large", 2}),
                         FontName);

}  // namespace
}  // namespace vorix::testing

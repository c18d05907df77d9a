#pragma once

#include <QFileDialog>
#include <QString>

class QTreeView;

namespace vorix {

// Qt's own file dialog, taking the name typed in its name field as one file
// name, quotes and all. Qt's dialog reads a name with double quotes in it as a
// list of quoted names and takes the first, so that `a b "q" c.wav` would
// become "q.wav"; here it is the file `a b "q" c.wav` in the folder shown.
// A name without quotes goes Qt's way (a leading "~" is the home folder, a
// folder's name opens that folder). A name that is a folder opens it; a name
// without a suffix gets the default suffix, as in Qt's dialog; a file to open
// that does not exist is refused with Qt's own warning. A name to save that
// is too long for the file system is taken as well, where Qt's dialog would
// grey out Save without a word, so that the save can say why it failed.
//
// Qt gives the columns of its detail view fixed widths measured from sample
// texts without the cell's margins, so that a size such as "86.43 KiB" or a
// date in the system's format is cut short. Here every column is widened to
// what its header and the rows it shows need, whenever rows come or change,
// and the dialog is first shown wide enough for them, within the screen.
class FileNameDialog final : public QFileDialog {
  Q_OBJECT

 public:
  using QFileDialog::QFileDialog;

  // The file accepted.
  QString ChosenFile() const;

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether the typed name, as Save would make the file, is longer than its
  // folder's file system takes.
  bool NameTooLong(const QString& text) const;
  void WatchColumns(QTreeView& view);
  void AskToFitColumns();
  void FitColumns();

  QString typed_;  // the name as typed, when Qt's reading would take it apart
  bool watching_ = false;
  bool fitAsked_ = false;
  bool sized_ = false;  // the dialog was made wide enough for its first rows
};

}  // namespace vorix

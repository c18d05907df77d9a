#pragma once

#include <QMessageBox>
#include <memory>

#include "session/prompter.h"
#include "ui/file_name_dialog.h"
#include "ui/status_notices.h"

namespace vorix {

// Asks and tells with application-modal message boxes; the status notices
// show apart from them and never take the keyboard (StatusNotices): as the
// desktop's notifications once ShowStatusOnDesktop has found its service,
// and otherwise in a strip of the window given to ShowStatusBy.
class MessageBoxPrompter final : public Prompter {
 public:
  Answer Ask(const Question& question) override;
  void Tell(const Notice& notice) override;
  void ShowStatus(StatusTopic topic, const Notice& notice) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;

  void ShowStatusBy(QWidget& window) { statusNotices_.PlaceBy(window); }
  // The session bus's address (SessionBusAddress()); empty for none.
  void ShowStatusOnDesktop(const QString& busAddress) { statusNotices_.UseDesktop(busAddress); }
  StatusNotices& Statuses() { return statusNotices_; }

 private:
  StatusNotices statusNotices_;
};

// The boxes as they are shown: a question with the stop icon, Yes and No, and
// No as the answer to Return and Escape; a notice with OK.
std::unique_ptr<QMessageBox> MakeQuestionBox(const Question& question);
std::unique_ptr<QMessageBox> MakeNoticeBox(const Notice& notice);
// Qt's own file dialog rather than the desktop's, so that the default suffix
// and the checks work the same everywhere; it never asks about replacing. It
// starts from the choice's file name, or without one in the folder of the
// file accepted last, in this run or an earlier one (kept with QSettings
// under the application's organisation and name). A typed name is one file
// name, quotes and all (see FileNameDialog).
std::unique_ptr<FileNameDialog> MakeFileDialog(const FileChoice& choice);

}  // namespace vorix

// Draws the program's windows as a user sees them after the letter key A,
// with the focus on Generate, into PNG files named after the windows and the
// suffix given: Frmvorix-100.png, FrmOsc2-100.png, FrmOsc3-100.png and
// Dialog-100.png for the suffix 100. The windows are drawn at the scale of
// the screen; tools/make-screenshots runs this in private X servers at 96
// and at 192 dpi.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <iostream>
#include <memory>

#include "audio/silent_output.h"
#include "session/no_prompter.h"
#include "session/session.h"
#include "ui/help_dialog.h"
#include "ui/main_window.h"
#include "ui/osc_panel.h"

namespace {

bool Save(QWidget& window, const QDir& folder, const QString& suffix) {
  QCoreApplication::processEvents();
  const QString file = folder.filePath(window.objectName() + '-' + suffix + ".png");
  if (window.grab().save(file)) return true;
  std::cerr << "window_screenshots: could not write " << file.toStdString() << '\n';
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (argc != 3) {
    std::cerr << "usage: window_screenshots FOLDER SUFFIX\n";
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const QString suffix = QString::fromLocal8Bit(argv[2]);

  const std::unique_ptr<vorix::AudioOutput> output = vorix::MakeSilentOutput();
  vorix::NoPrompter prompter;
  vorix::Session session(*output, prompter, std::cerr);
  vorix::MainWindow window(session, [] {});
  window.show();
  window.activateWindow();
  window.KeyDown(Qt::Key_A);
  if (auto* generate = window.findChild<QWidget*>(QStringLiteral("Play"))) generate->setFocus();

  bool saved = Save(window, folder, suffix);
  window.ShowPanel(1);
  saved = Save(*window.ExistingPanel(1), folder, suffix) && saved;
  window.ShowPanel(2);
  saved = Save(*window.ExistingPanel(2), folder, suffix) && saved;
  window.ShowHelp();
  saved = Save(*window.ExistingHelp(), folder, suffix) && saved;
  return saved ? 0 : 1;
}

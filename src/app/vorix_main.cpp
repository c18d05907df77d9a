// vorix: the program with its windows.
#include <QApplication>
#include <iostream>
#include <memory>

#include "app/vorix_version.h"
#include "audio/default_output.h"
#include "session/session.h"
#include "ui/main_window.h"
#include "ui/message_box_prompter.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The one setting kept between runs, the folder of the last preset, is
  // kept under these names in the user's configuration folder; the desktop
  // finds the program's entry and icon under its application id.
  QApplication::setOrganizationName(QStringLiteral("Vorix"));
  QApplication::setApplicationName(QStringLiteral("Vorix"));
  QApplication::setApplicationVersion(QString::fromUtf8(vorix::kVorixVersion));
  QApplication::setDesktopFileName(QString::fromUtf8(vorix::kVorixAppId));
  // The panels and the help window come and go; only Exit ends the program.
  QApplication::setQuitOnLastWindowClosed(false);

  const std::unique_ptr<vorix::AudioOutput> output = vorix::MakeDefaultOutput();
  vorix::MessageBoxPrompter prompter;
  vorix::Session session(*output, prompter, std::cerr);

  vorix::MainWindow window(session, [] { QApplication::exit(0); });
  window.show();
  window.activateWindow();
  return QApplication::exec();
}

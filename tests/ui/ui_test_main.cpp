// Runs the window tests inside one application, on the offscreen platform
// unless the caller chose another. Whatever the windows and Qt's file dialog
// keep in the user's configuration or data folders goes to a folder of the run's own, removed
// at the end, never to the real user's settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "temp_folder.h"

int main(int argc, char** argv) {
  try {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const vorix::TempFolder config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    const vorix::TempFolder data;
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vorix"));
    QApplication::setApplicationName(QStringLiteral("vorix_ui_tests"));
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
  } catch (const std::exception& error) {
    std::cerr << "vorix_ui_tests: " << error.what() << '\n';
    return 1;
  }
}

#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QString>
#include <QTest>
#include <QTimer>
#include <ostream>
#include <string>
#include <vector>

#include "scripted_prompter.h"
#include "ui/message_box_prompter.h"

namespace vorix::testing {

// A window test's file dialogs made the program's own, starting in the
// current folder (not in one a test before chose).
struct ProgramFileDialogs {
  explicit ProgramFileDialogs(ScriptedPrompter& prompter) {
    QSettings().clear();
    prompter.fileDialogs = &dialogs;
  }
  ProgramFileDialogs(const ProgramFileDialogs&) = delete;
  ProgramFileDialogs& operator=(const ProgramFileDialogs&) = delete;

  MessageBoxPrompter dialogs;
};

// Answers the next file dialog the program shows as a user does: types the
// name into its name field and presses Return there. The dialog must take
// it and close.
inline void TypeInTheNextFileDialog(const QString& name) {
  QTimer::singleShot(0, [name] {
    QFileDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible() && widget->objectName() == "cdlFiles") {
        dialog = qobject_cast<QFileDialog*>(widget);
      }
    }
    ASSERT_NE(dialog, nullptr) << "no file dialog is shown";
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field == nullptr) {
      ADD_FAILURE() << "the dialog has no name field";
      dialog->reject();
      return;
    }
    field->setText(name);
    QTest::keyClick(field, Qt::Key_Return);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog did not take " << name.toStdString();
      dialog->reject();
    }
  });
}

// A name as the user types it in a save dialog, and the file it must give
// in the folder shown: the name itself, with the dialog's default suffix
// added where the name has none.
struct TypedName {
  const char* name;
  const char* typed;
  bool suffixAdded;
};

inline void PrintTo(const TypedName& name, std::ostream* out) {
  *out << name.typed;
}

inline std::vector<TypedName> TypedNames() {
  return {
      // Qt's dialog reads quoted parts as a list of names and takes the first.
      {"QuotesInTheMiddle", R"(a b "q" c.wav)", false}, {"QuotedWhole", R"("quoted")", true},
      {"TwoQuotedNames", R"("one" "two")", true},       {"AnOpenQuote", R"(say "hi)", true},
      {"Spaces", "two  spaces and one", true},          {"NonAscii", "Grüße ñandú 音", true},
      {"NonAsciiQuoted", R"(«x» "ü")", true},
  };
}

inline std::string TypedNameTestName(const ::testing::TestParamInfo<TypedName>& name) {
  return name.param.name;
}

}  // namespace vorix::testing

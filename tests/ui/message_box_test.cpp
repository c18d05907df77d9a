#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include "ui/message_box_prompter.h"

namespace vorix::testing {
namespace {

TEST(MessageBoxTest, AQuestionHasTheStopIconYesAndNoWithNoAsTheDefault) {
  const auto box = MakeQuestionBox({QStringLiteral("Exit?"), QStringLiteral("Quit")});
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
    const auto box = MakeQuestionBox(
        {QStringLiteral("Save Over previous sound?"), QStringLiteral("this will save as .wav")});
    box->show();
    QTest::keyClick(box.get(), key);
    EXPECT_EQ(box->clickedButton(), box->button(QMessageBox::No)) << key;
  }
}

TEST(MessageBoxTest, NoticesShowTheirTextWithOk) {
  const auto warning = MakeNoticeBox({NoticeKind::Warning, QStringLiteral("Save .Wav"),
                                      QStringLiteral("cannot write osc1.wav: No space")});
  EXPECT_EQ(warning->icon(), QMessageBox::Warning);
  EXPECT_EQ(warning->standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(warning->text(), "cannot write osc1.wav: No space");
  EXPECT_EQ(warning->textFormat(), Qt::PlainText);  // file names are not markup
  EXPECT_EQ(MakeNoticeBox({NoticeKind::Information, {}, {}})->icon(), QMessageBox::Information);
}

}  // namespace
}  // namespace vorix::testing

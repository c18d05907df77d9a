// Every text of the windows at the scale this process runs at: CTest runs
// these tests at 100, 125, 150 and 200 % (QT_SCALE_FACTOR, offscreen) and in
// private X servers at 144 and 192 dpi, each run telling the scale it set in
// VORIX_EXPECTED_SCALE. At each, every label's text and every caption must
// fit its control, measured in the font it is drawn in on that screen, and be
// drawn in a scalable face of its specified weight, so that it grows with its
// control instead of staying at a bitmap's pixel size.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/labels.h"
#include "window_walk.h"

namespace vorix::testing {
namespace {

struct TextCase {
  On on;
  std::string name;
  bool bold = false;
};

// Every control that shows a text, on every window.
std::vector<TextCase> TextCases() {
  std::vector<TextCase> cases;
  for (const char* name :
       {"Lblkeys",   "Lblos1(0)", "Lblos1(1)", "Lblos1(2)", "Label8",     "Label4(1)",
        "Label4(0)", "Label2(0)", "Label2(1)", "Label2(2)", "Label6",     "Label2(5)",
        "Label3(0)", "Label4(2)", "Label2(7)", "Label2(8)", "Label5(0)",  "Label7",
        "Label3(1)", "Check1(0)", "Check1(1)", "Check1(2)", "CmdOsc2(0)", "CmdOsc3(1)"}) {
    cases.push_back({On::Main, name});
  }
  cases.push_back({On::Main, "Label2(4)", true});  // "-"
  cases.push_back({On::Main, "Label2(3)", true});  // "+"
  for (On panel : {On::Osc2, On::Osc3}) {
    for (const char* name : {"Label2(7)", "Label2(8)", "Label5(0)", "Label3"}) {
      cases.push_back({panel, name});
    }
  }
  for (const On on : {On::Main, On::Osc2, On::Osc3}) {
    for (int r = 0; r < 5; ++r) cases.push_back({on, "ChkFm(" + std::to_string(r) + ")"});
  }
  cases.push_back({On::Help, "Label4", true});
  for (int i = 0; i < 5; ++i) cases.push_back({On::Help, "Label2(" + std::to_string(i) + ")"});
  for (const char* name : {"Label3", "OKButton"}) cases.push_back({On::Help, name});
  return cases;
}

// The scale the run was started at; 1 where it says none.
qreal ExpectedScale() {
  const char* scale = std::getenv("VORIX_EXPECTED_SCALE");
  return scale != nullptr ? std::strtod(scale, nullptr) : 1.0;
}

std::string Describe(const QRectF& rect) {
  return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " +
         std::to_string(rect.width()) + "x" + std::to_string(rect.height());
}

// How many pixels of a label's text fall outside its room as drawn: the text
// is drawn again, in the same font and alignment, by a label with room to
// spare in the directions it can run over, and its pixels beyond where the
// room stands there are counted. The label at its own size loses them.
int PixelsBeyondRoom(const QLabel& label) {
  constexpr int kSpare = 10;
  const QRect room = label.contentsRect();
  const Qt::Alignment align = label.alignment();
  // A wrapped text keeps its width, so that its lines break alike.
  const int spareX = label.wordWrap() ? 0 : kSpare;
  QLabel twin;
  twin.setTextFormat(label.textFormat());
  twin.setFont(label.font());
  twin.setText(label.text());
  twin.setAlignment(align);
  twin.setWordWrap(label.wordWrap());
  twin.setIndent(0);
  twin.setPalette(label.palette());
  twin.setAutoFillBackground(true);
  twin.resize(room.width() + 2 * spareX, room.height() + 2 * kSpare);

  // Where the room stands in the twin, as the alignment places the text.
  int x = 0;
  if (align & Qt::AlignHCenter) x = spareX;
  if (align & Qt::AlignRight) x = 2 * spareX;
  int y = 0;
  if (align & Qt::AlignVCenter) y = kSpare;
  if (align & Qt::AlignBottom) y = 2 * kSpare;

  const QImage drawn = twin.grab().toImage();
  const qreal ratio = drawn.devicePixelRatio();
  const QRect deviceRoom(
      QPoint(qRound(x * ratio), qRound(y * ratio)),
      QPoint(qRound((x + room.width()) * ratio) - 1, qRound((y + room.height()) * ratio) - 1));
  const QRgb background = label.palette().color(QPalette::Window).rgb();
  int beyond = 0;
  for (int row = 0; row < drawn.height(); ++row) {
    for (int column = 0; column < drawn.width(); ++column) {
      if (!deviceRoom.contains(column, row) && drawn.pixel(column, row) != background) ++beyond;
    }
  }
  return beyond;
}

class ScaleTest : public WindowWalkTest {
 protected:
  QWidget* Control(const TextCase& test) {
    return WindowOf(test.on).findChild<QWidget*>(QString::fromStdString(test.name));
  }

  static std::string Name(const TextCase& test) {
    return std::string(WindowName(test.on)) + "." + test.name;
  }

  // The text of a label or caption of a button, the font it is drawn in,
  // and the room it has, in the widget's logical pixels.
  struct Shown {
    QString text;
    QFont font;
    QRectF room;
    bool wraps = false;
    Qt::Alignment alignment;
  };

  static Shown ShownBy(QWidget& control) {
    if (auto* label = qobject_cast<QLabel*>(&control)) {
      return {label->text(), label->font(), LabelTextRoom(*label), label->wordWrap(),
              label->alignment()};
    }
    if (auto* box = qobject_cast<StateCheckBox*>(&control)) {
      return {box->text(), ForScreen(box->font(), *box), box->CaptionRect(), false,
              Qt::AlignLeft | Qt::AlignVCenter};
    }
    auto* button = qobject_cast<GraphicalButton*>(&control);
    if (button == nullptr) return {};
    return {button->text(), ForScreen(button->font(), *button), button->ContentsRect(), false,
            Qt::AlignCenter};
  }

  // Whether the text fits the room as it is laid out, in the control's
  // pixels, and as it is drawn: its glyphs at their size in device pixels,
  // down to the room's last whole device pixel.
  static void ExpectFits(const Shown& shown, const QWidget& control, const std::string& name) {
    const qreal ratio = control.devicePixelRatioF();
    QFont drawnFont = shown.font;
    drawnFont.setPointSizeF(shown.font.pointSizeF() * ratio);
    const QFontMetricsF laidOut(shown.font, &control);
    const QFontMetricsF drawn(drawnFont, &control);
    const QRectF& room = shown.room;
    const qreal bottom = room.y() + room.height();
    const std::string context =
        name + " \"" + shown.text.toStdString() + "\" in " + shown.font.family().toStdString() +
        " " + std::to_string(shown.font.pointSizeF()) + " pt, room " + Describe(room) +
        " at a device pixel ratio of " + std::to_string(ratio);
    if (shown.wraps) {
      const int flags = int(Qt::TextWordWrap | shown.alignment);
      const QRectF needed = laidOut.boundingRect(room, flags, shown.text);
      EXPECT_LE(needed.width(), room.width()) << context;
      EXPECT_LE(needed.height(), room.height()) << context;
      const QRectF deviceRoom(0, 0, std::round(room.width() * ratio),
                              std::round(room.height() * ratio));
      const QRectF neededDrawn = drawn.boundingRect(deviceRoom, flags, shown.text);
      EXPECT_LE(neededDrawn.width(), deviceRoom.width()) << context << ", as drawn";
      EXPECT_LE(neededDrawn.height(), deviceRoom.height()) << context << ", as drawn";
      return;
    }
    const qreal width = laidOut.horizontalAdvance(shown.text);
    EXPECT_LE(width, room.width()) << context;
    EXPECT_LE(laidOut.height(), room.height()) << context;
    // The glyphs stand where the line is laid out but are drawn at their
    // size in device pixels; the room ends at a whole device pixel.
    qreal top = room.y();
    if (shown.alignment & Qt::AlignVCenter) top += (room.height() - laidOut.height()) / 2;
    const qreal baseline = top + laidOut.ascent();
    EXPECT_LE(baseline * ratio + drawn.tightBoundingRect(shown.text).bottom(),
              std::round(bottom * ratio))
        << context << ", as drawn";
  }

  // Checks that the text of every case fits, naming each that does not.
  void ExpectEveryTextFits() {
    for (const TextCase& test : TextCases()) {
      QWidget* control = Control(test);
      ASSERT_NE(control, nullptr) << Name(test);
      const Shown shown = ShownBy(*control);
      if (!shown.text.isEmpty()) ExpectFits(shown, *control, Name(test));
    }
  }
};

TEST_F(ScaleTest, TheWindowsAreDrawnAtTheScaleOfTheRun) {
  for (On on : {On::Main, On::Osc2, On::Osc3, On::Help}) {
    EXPECT_DOUBLE_EQ(WindowOf(on).devicePixelRatioF(), ExpectedScale()) << WindowName(on);
  }
}

TEST_F(ScaleTest, EveryTextFitsItsControl) {
  ExpectEveryTextFits();
}

TEST_F(ScaleTest, TheWidestPitchesFitTheirReadOuts) {
  // Each read-out at its longest: four digits, or a minus sign and three.
  struct Pitches {
    int tone, detune2, detune3;
  };
  for (const Pitches& pitches : {Pitches{1000, 170, 170}, Pitches{1, -170, -170}}) {
    window->SetControlValue(kToneSetting, pitches.tone);
    window->SetControlValue(kDetune2Setting, pitches.detune2);
    window->SetControlValue(kDetune3Setting, pitches.detune3);
    ExpectEveryTextFits();
  }
  // Back at three digits, the read-outs take their own font size again.
  window->SetControlValue(kToneSetting, 98);
  window->SetControlValue(kDetune2Setting, 0);
  window->SetControlValue(kDetune3Setting, 0);
  for (const char* name : {"Lblos1(0)", "Lblos1(1)", "Lblos1(2)"}) {
    auto* readOut = Find<TextLabel>(name);
    ASSERT_NE(readOut, nullptr);
    EXPECT_DOUBLE_EQ(readOut->font().pointSizeF(), readOut->GivenFont().pointSizeF()) << name;
  }
}

TEST_F(ScaleTest, NoLabelLosesPixelsOfItsText) {
  // With the read-outs at their widest, as the last case above left them.
  window->SetControlValue(kToneSetting, 1000);
  window->SetControlValue(kDetune2Setting, 170);
  window->SetControlValue(kDetune3Setting, 170);
  for (const TextCase& test : TextCases()) {
    auto* label = qobject_cast<QLabel*>(Control(test));
    if (label == nullptr || label->text().isEmpty()) continue;
    EXPECT_EQ(PixelsBeyondRoom(*label), 0)
        << Name(test) << " \"" << label->text().toStdString() << "\" in "
        << label->font().family().toStdString() << " " << label->font().pointSizeF()
        << " pt at a device pixel ratio of " << label->devicePixelRatioF();
  }
}

TEST_F(ScaleTest, EveryTextIsDrawnInAScalableFaceOfItsWeight) {
  for (const TextCase& test : TextCases()) {
    QWidget* control = Control(test);
    ASSERT_NE(control, nullptr) << Name(test);
    const QFont font = ShownBy(*control).font;
    const QFontInfo drawn(font);
    const std::string context = Name(test) + " asks for " + font.family().toStdString() +
                                " and is drawn in " + drawn.family().toStdString() + " " +
                                drawn.styleName().toStdString();
    EXPECT_EQ(drawn.family(), font.family()) << context;
    EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(drawn.family(), drawn.styleName())) << context;
    EXPECT_EQ(font.bold(), test.bold) << context;
    // The face itself has the weight; a bold made by thickening a regular
    // face does not count. (FreeSans Bold calls itself semi-bold.)
    const int weight = QFontDatabase::weight(drawn.family(), drawn.styleName());
    if (test.bold) {
      EXPECT_GE(weight, int(QFont::DemiBold)) << context;
    } else {
      EXPECT_LT(weight, int(QFont::DemiBold)) << context;
    }
  }
}

}  // namespace
}  // namespace vorix::testing

// How the windows look whatever the desktop: their fixed light colours under
// a dark theme, buttons and check boxes in the colours of their windows, a
// disabled button that looks disabled, sharp small print, and the fonts the
// texts are drawn in.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QRawFont>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/fonts.h"
#include "window_walk.h"

namespace vorix::testing {
namespace {

const QColor kBlack{0, 0, 0};

// The colour that covers most of an image.
QColor CommonestColour(const QImage& image) {
  // Counts pixels by their exact value. On a tie the lowest value wins, since the map is walked in
  // rising order and a later colour needs a higher count. An empty image gives black.
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  }
  QRgb commonest = 0;
  int most = 0;
  for (const auto& [colour, count] : counts) {
    if (count > most) {
      most = count;
      commonest = colour;
    }
  }
  // fromRgb() ignores the alpha and returns an opaque colour, which can be compared with an opaque
  // constant.
  return QColor::fromRgb(commonest);
}

// The loops follow the size of a, so b must be at least as large; the caller passes two grabs of
// the same button.
int DifferingPixels(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  }
  return differing;
}

std::set<QRgb> Colours(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  }
  return colours;
}

// A dark desktop theme: light text on dark backgrounds, for the application
// and, as some themes do, for each kind of control.
QPalette DarkPalette() {
  QPalette dark;
  // A palette keeps its colours per group, and a disabled control reads the Disabled one. With a
  // group left out, controls in that state would not meet the theme.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    dark.setColor(group, QPalette::Window, QColor(40, 40, 40));
    dark.setColor(group, QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(group, QPalette::Base, QColor(30, 30, 30));
    dark.setColor(group, QPalette::Text, QColor(230, 230, 230));
    dark.setColor(group, QPalette::Button, QColor(50, 50, 50));
    dark.setColor(group, QPalette::ButtonText, QColor(230, 230, 230));
  }
  return dark;
}

// Keeps the application under the dark theme for as long as the object lives, then sets the saved
// palette again. Application palettes are global, so one left behind would reach the tests that
// follow in the same process.
class DarkTheme {
 public:
  DarkTheme() : saved_(QApplication::palette()) { Apply(); }
  ~DarkTheme() {
    QApplication::setPalette(saved_);
    for (const char* kind : kKinds) QApplication::setPalette(saved_, kind);
  }
  DarkTheme(const DarkTheme&) = delete;
  DarkTheme& operator=(const DarkTheme&) = delete;

  static void Apply() {
    // The general palette goes first: set without a class name, it overrides palettes set earlier
    // for single classes, so the reverse order would lose those.
    QApplication::setPalette(DarkPalette());
    for (const char* kind : kKinds) QApplication::setPalette(DarkPalette(), kind);
  }

 private:
  // Qt applies such a palette to widgets that inherit the named class, so subclasses are reached
  // too.
  static constexpr const char* kKinds[] = {"QLabel", "QCheckBox", "QPushButton", "QSlider"};
  QPalette saved_;
};

class LookTest : public WindowTest {
 protected:
  QImage Grab(const char* name) { return Find(name)->grab().toImage(); }
};

enum class Theme { DarkBeforeTheWindows, DarkOnceTheyAreUp };

// Runs the same checks twice, with the theme arriving before the windows are built or after. The
// greys 230 and 40 from DarkPalette() act as markers: a control that has one took it from the
// theme.
TEST_F(LookTest, ADarkThemeLeavesTheWindowsTextsDark) {
  for (Theme when : {Theme::DarkBeforeTheWindows, Theme::DarkOnceTheyAreUp}) {
    const char* context = when == Theme::DarkBeforeTheWindows ? "dark first" : "dark later";
    std::unique_ptr<DarkTheme> theme;
    if (when == Theme::DarkBeforeTheWindows) {
      // The fixture's window was built under the normal palette. It goes before the theme is set,
      // so that its successor meets the dark palette in its constructor.
      window.reset();
      theme = std::make_unique<DarkTheme>();
      window = std::make_unique<MainWindow>(session, [] {});
    }
    QWidget& help = window->Help();
    QWidget& panel = window->Panel(1);
    // Help window and panel were fetched above, so all three windows exist when the palette
    // changes under them.
    if (when == Theme::DarkOnceTheyAreUp) theme = std::make_unique<DarkTheme>();

    // The cast gives the list a single element type; with MainWindow* beside QWidget* it could not
    // be deduced.
    for (QWidget* shown : {static_cast<QWidget*>(window.get()), &panel, &help}) {
      for (QWidget* control : shown->findChildren<QWidget*>()) {
        const std::string name =
            shown->objectName().toStdString() + "." + control->objectName().toStdString();
        const QPalette& colours = control->palette();
        EXPECT_NE(colours.color(QPalette::WindowText), QColor(230, 230, 230)) << name << context;
        EXPECT_NE(colours.color(QPalette::Window), QColor(40, 40, 40)) << name << context;
      }
    }
    // The plain labels, the captions, the frame lines and the help texts in
    // black on their fixed backgrounds.
    for (const char* name : {"Label8", "Label6", "Check1(0)", "ChkFm(2)"}) {
      EXPECT_EQ(Find(name)->palette().color(QPalette::WindowText), kBlack) << name << context;
    }
    const QImage drawn = window->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(QPoint(8, 8) * drawn.devicePixelRatio()), kBlack) << context;
    auto* paragraph = Find<QLabel>(help, "Label2(0)");
    EXPECT_EQ(paragraph->palette().color(QPalette::WindowText), kBlack) << context;
    EXPECT_EQ(CommonestColour(paragraph->grab().toImage()), kLightGrey) << context;
    // The order matters: the dark window goes first, then the theme, and the new window is built
    // under the restored palette, ready for the next turn.
    window.reset();
    theme.reset();
    window = std::make_unique<MainWindow>(session, [] {});
  }
}

struct ColourCase {
  const char* button;
  QColor colour;
};

TEST_F(LookTest, ButtonsAreFlatInTheirTablesColours) {
  const ColourCase cases[] = {
      {"CmdReset", kDarkGrey}, {"Play", kDarkGrey},   {"Cmdhelp", kOlive},
      {"CmdExit", kDarkRed},   {"CmdOsc2(0)", kTeal}, {"CmdOsc3(1)", kTeal},
  };
  for (const ColourCase& test : cases) {
    // Shading would spread the area over many values, so the commonest one has to match the
    // table's colour exactly.
    EXPECT_EQ(CommonestColour(Grab(test.button)), test.colour) << test.button;
  }
  EXPECT_EQ(CommonestColour(Find(window->Help(), "OKButton")->grab().toImage()), kOrange);
}

TEST_F(LookTest, CheckBoxesStandOnTheirWindowsOrange) {
  for (const char* name : {"Check1(0)", "Check1(1)", "ChkFm(0)", "ChkFm(4)"}) {
    EXPECT_EQ(CommonestColour(Grab(name)), kOrange) << name;
  }
  for (const char* name : {"ChkFm(0)", "ChkFm(4)"}) {
    EXPECT_EQ(CommonestColour(Find(window->Panel(2), name)->grab().toImage()), kOrange) << name;
  }
}

// Relies on both buttons being disabled from the start, since the first grab is taken without
// setting that. More than an eighth of the pixels must differ: for 25 x 25 pixels, more than 78.
TEST_F(LookTest, TheDisabledPlayAndSaveButtonsLookDisabled) {
  for (const char* name : {"Command1", "cmdSavWav"}) {
    const QImage disabled = Grab(name);
    Find(name)->setEnabled(true);
    const QImage enabled = Grab(name);
    Find(name)->setEnabled(false);
    // The picture is etched in grey: a good part of the button changes, and
    // nothing of it keeps a colour.
    EXPECT_GT(DifferingPixels(disabled, enabled), disabled.width() * disabled.height() / 8) << name;
    for (QRgb pixel : Colours(disabled)) {
      EXPECT_TRUE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel))
          << name << " has " << QColor(pixel).name().toStdString();
    }
  }
}

TEST_F(LookTest, SmallPrintIsSharpAtOneHundredPercent) {
  if (window->devicePixelRatioF() != 1) GTEST_SKIP() << "not at 100 %";
  // Only the heading's orange and black: no grey edges.
  for (const char* name : {"Label2(7)", "Label2(8)", "Lblkeys"}) {
    auto* label = Find<QLabel>(name);
    // Letters drawn without smoothing leave two values, background and text. Smoothed edges would
    // add blends of the two and raise the count.
    const std::set<QRgb> colours = Colours(label->grab().toImage());
    EXPECT_EQ(colours.size(), 2u) << name;
    EXPECT_TRUE(colours.contains(kOrange.rgb())) << name;
    // The text colour comes from the label because the three differ: the layout's table has
    // Lblkeys in dark green.
    EXPECT_TRUE(colours.contains(label->palette().color(QPalette::WindowText).rgb())) << name;
  }
  // Larger texts keep their smooth edges.
  EXPECT_GT(Colours(Grab("Label8")).size(), 2u);
}

TEST(FontsTest, TahomaHasItsBoldFace) {
  const QFontInfo bold(TahomaFont(8.25, true));
  EXPECT_TRUE(bold.bold());
  // weight() returns -1 for a style the database does not know, so this asks for a listed face of
  // sufficient weight and not just for the bold flag.
  EXPECT_GE(QFontDatabase::weight(bold.family(), bold.styleName()), int(QFont::DemiBold));
}

TEST(FontsTest, MsSansSerifIsAScalableFaceWithABoldForQtAndFontconfig) {
  const QString family = SansSerifFamily();
  EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(family)) << family.toStdString();
  bool hasBold = false;
  for (const QString& style : QFontDatabase::styles(family)) {
    hasBold = hasBold || QFontDatabase::weight(family, style) >= QFont::DemiBold;
  }
  EXPECT_TRUE(hasBold) << family.toStdString();

  // Asked for by its name, Qt and fontconfig both give the stand-in.
  EXPECT_EQ(QFontInfo(QFont(kSansSerifName)).family(), family);
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("MS Sans Serif"));
  // fontconfig needs both substitutions before a match: first the configured rules, which can map
  // one family name to another, then defaults for what is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  ASSERT_NE(match, nullptr);
  FcChar8* matched = nullptr;
  ASSERT_EQ(FcPatternGetString(match, FC_FAMILY, 0, &matched), FcResultMatch);
  // FcFontMatch() returns the nearest font even for an unknown family, so the name has to be
  // compared. The string belongs to match and must be read before that is destroyed.
  EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(matched)), family);
  FcPatternDestroy(match);
  FcPatternDestroy(pattern);
}

TEST(FontsTest, TheStandInIsAsWideAsTheBitmapMsSansSerif) {
  const QString bitmapFile = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
  if (!QFile::exists(bitmapFile)) GTEST_SKIP() << "fonts-wine is not installed";
  // The 8 pt face at 96 dpi is the bitmap's 13 pixel size; read from the
  // file without installing it, so that nothing else here can pick it.
  const QRawFont bitmap(bitmapFile, 13);
  ASSERT_TRUE(bitmap.isValid());
  const QFontMetricsF standIn(SansSerifFont(8));
  const std::vector<QString> texts = {
      QStringLiteral("98"),
      QStringLiteral("1000"),
      QStringLiteral("OK"),
      QStringLiteral("vorix.example.org"),
      QStringLiteral("Click on the generate button, or press any 'letter' on your computers "
                     "keyboard, just once. a sound will be generated, progres is indicated by a "
                     "black bar."),
      QStringLiteral("Buttons. 'New' - resets to default. 'save preset' - saves the current "
                     "settings as a preset. 'open' loads a preset."),
  };
  for (const QString& text : texts) {
    qreal bitmapWidth = 0;
    const QList<quint32> glyphs = bitmap.glyphIndexesForString(text);
    for (const QPointF& advance : bitmap.advancesForGlyphIndexes(glyphs)) {
      bitmapWidth += advance.x();
    }
    // A width of 0 would mean that nothing was measured, and the comparison below would say
    // nothing about the font.
    ASSERT_GT(bitmapWidth, 0) << text.toStdString();
    // Within a tenth, and for the long texts within 5 %.
    const qreal allowed = std::max(0.05 * bitmapWidth, qreal(2));
    // The limits meet at 40 pixels: below that the floor of 2 holds, above it 5 %, so a text 300
    // wide may differ by 15.
    EXPECT_NEAR(standIn.horizontalAdvance(text), bitmapWidth, allowed) << text.toStdString();
  }
}

}  // namespace
}  // namespace vorix::testing

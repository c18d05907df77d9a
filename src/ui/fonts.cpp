#include "ui/fonts.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <initializer_list>
#include <iostream>

#include "fontconfig_rules.h"

namespace vorix {

namespace {

constexpr const char* kWineFontFolder = "/usr/share/wine/fonts/";

// A sample of the program's texts, to compare the widths of fonts by.
constexpr const char* kWidthSample = "Fm harmonics Osc1 Keyboard Active note length";

// Small print is drawn sharp below this many device pixels to the em.
constexpr qreal kSharpBelowPixels = 12;
constexpr qreal kSmallPrintPoints = 7;

bool HasScalableFamily(const QString& family) {
  return QFontDatabase::families().contains(family, Qt::CaseInsensitive) &&
         QFontDatabase::isSmoothlyScalable(family);
}

// Loads the files of one family; the family of the first one loaded.
QString LoadFontFiles(std::initializer_list<const char*> fileNames) {
  QString family;
  for (const char* fileName : fileNames) {
    const QString path = QString::fromLatin1(kWineFontFolder) + QString::fromLatin1(fileName);
    if (!QFile::exists(path)) continue;
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) continue;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (family.isEmpty() && !families.isEmpty()) family = families.front();
  }
  return family;
}

QString NarrowestSans() {
  QString best;
  qreal bestWidth = 0;
  for (const char* candidate :
       {"Liberation Sans Narrow", "Arial Narrow", "Nimbus Sans Narrow", "DejaVu Sans Condensed",
        "Noto Sans", "Liberation Sans", "Arial", "DejaVu Sans"}) {
    const QString family = QString::fromLatin1(candidate);
    if (!HasScalableFamily(family)) continue;
    QFont font(family);
    font.setPixelSize(100);
    const qreal width = QFontMetricsF(font).horizontalAdvance(QString::fromLatin1(kWidthSample));
    if (best.isEmpty() || width < bestWidth) {
      best = family;
      bestWidth = width;
    }
  }
  if (!best.isEmpty()) return best;
  QFont fallback;
  fallback.setStyleHint(QFont::SansSerif);
  return fallback.defaultFamily();
}

QString FirstScalable(std::initializer_list<const char*> families) {
  for (const char* name : families) {
    if (HasScalableFamily(QString::fromLatin1(name))) return QString::fromLatin1(name);
  }
  return {};
}

QString ResolveTahoma() {
  if (QString system = FirstScalable({"Tahoma"}); !system.isEmpty()) return system;
  if (QString loaded = LoadFontFiles({"tahoma.ttf", "tahomabd.ttf"}); !loaded.isEmpty()) {
    return loaded;
  }
  return NarrowestSans();
}

// fontconfig learns the same stand-ins from the rules shipped with the
// program; what Qt cannot find by name it asks fontconfig for.
void TeachFontconfig() {
  if (FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                     reinterpret_cast<const FcChar8*>(kFontconfigRules),
                                     FcTrue) != FcTrue) {
    std::cerr << "vorix: fontconfig did not take the rules for MS Sans Serif\n";
  }
}

// The closest stand-ins first, measured over the program's MS Sans Serif
// texts (the help paragraphs, read-outs, captions) at 8 pt and 96 dpi against
// the bitmap face: FreeSans comes within 0.3 % of its widths, with most
// letters exactly as wide; Liberation Sans, Arimo and Nimbus Sans within
// 3.5 % (DejaVu Sans, fontconfig's usual answer, is 18 % wider). A scalable
// MS Sans Serif or its TrueType successor goes before them all.
QString ResolveSansSerif() {
  QString family = FirstScalable({"MS Sans Serif", "Microsoft Sans Serif", "FreeSans",
                                  "Liberation Sans", "Arimo", "Nimbus Sans"});
  if (family.isEmpty()) family = NarrowestSans();
  if (family.compare(kSansSerifName, Qt::CaseInsensitive) != 0) {
    QFont::insertSubstitution(kSansSerifName, family);
    TeachFontconfig();
  }
  return family;
}

QFont MakeFont(const QString& family, qreal points, bool bold) {
  QFont font(family);
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace

// Fonts are looked up once, on first use, after the application exists.
QString TahomaFamily() {
  static const QString family = ResolveTahoma();
  return family;
}

QString SansSerifFamily() {
  static const QString family = ResolveSansSerif();
  return family;
}

QFont TahomaFont(qreal points, bool bold) {
  return MakeFont(TahomaFamily(), points, bold);
}

QFont SansSerifFont(qreal points, bool bold) {
  return MakeFont(SansSerifFamily(), points, bold);
}

QFont ForScreen(QFont font, const QPaintDevice& device) {
  const qreal points = font.pointSizeF();
  const qreal devicePixels = points / 72.0 * device.logicalDpiY() * device.devicePixelRatioF();
  const bool sharp = points > 0 && points < kSmallPrintPoints && devicePixels < kSharpBelowPixels;
  font.setHintingPreference(sharp ? QFont::PreferFullHinting : QFont::PreferDefaultHinting);
  font.setStyleStrategy(sharp ? QFont::NoAntialias : QFont::PreferDefault);
  return font;
}

}  // namespace vorix

#include "ui/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <initializer_list>

namespace vorix {

namespace {

constexpr const char* kWineFontFolder = "/usr/share/wine/fonts/";

// A sample of the program's texts, to compare the widths of fonts by.
constexpr const char* kWidthSample = "Fm harmonics Osc1 Keyboard Active note length";

bool HasFamily(const QString& family) {
  return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QString LoadFontFile(const QString& fileName) {
  const QString path = QString::fromLatin1(kWineFontFolder) + fileName;
  if (!QFile::exists(path)) return {};
  const int id = QFontDatabase::addApplicationFont(path);
  if (id < 0) return {};
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  return families.isEmpty() ? QString() : families.front();
}

QString NarrowestSans() {
  QString best;
  qreal bestWidth = 0;
  for (const char* candidate :
       {"Liberation Sans Narrow", "Arial Narrow", "Nimbus Sans Narrow", "DejaVu Sans Condensed",
        "Noto Sans", "Liberation Sans", "Arial", "DejaVu Sans"}) {
    const QString family = QString::fromLatin1(candidate);
    if (!HasFamily(family)) continue;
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

QString ResolveFamily(std::initializer_list<const char*> systemNames, const char* wineFile) {
  for (const char* name : systemNames) {
    if (HasFamily(QString::fromLatin1(name))) return QString::fromLatin1(name);
  }
  if (QString loaded = LoadFontFile(QString::fromLatin1(wineFile)); !loaded.isEmpty()) {
    return loaded;
  }
  return NarrowestSans();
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
  static const QString family = ResolveFamily({"Tahoma"}, "tahoma.ttf");
  return family;
}

QString SansSerifFamily() {
  static const QString family =
      ResolveFamily({"MS Sans Serif", "Microsoft Sans Serif"}, "ms_sans_serif.ttf");
  return family;
}

QFont TahomaFont(qreal points, bool bold) {
  return MakeFont(TahomaFamily(), points, bold);
}

QFont SansSerifFont(qreal points, bool bold) {
  return MakeFont(SansSerifFamily(), points, bold);
}

}  // namespace vorix

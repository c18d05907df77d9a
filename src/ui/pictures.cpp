/*
 * Draws the program's pictures in code, apart from its icon, which is rendered from an SVG
 * resource. The toolbar pictures and the banner start from MakeCanvas, which lets the drawing
 * functions work in logical units while the pixmap has the pixels a dense screen needs. Each
 * toolbar picture has its own function, painting back to front, and the two save pictures share
 * the floppy disk. SineWave serves the toolbar and the banner alike.
 */
#include "ui/pictures.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/palette.h"

namespace vorix {
namespace {

using colours::kBlack;
using colours::kDarkGreen;
using colours::kDarkGrey;
using colours::kLightGrey;
using colours::kOrange;
using colours::kWhite;
// A highlight seen only in the pictures.
const QColor kPaleOrange{255, 192, 112};

// The toolbar drawings use coordinates from 0 to 20, so a change here would crop them or leave a
// margin rather than scale them.
constexpr int kToolbarSide = 20;

// A transparent pixmap of the given logical size at the given pixel ratio.
QPixmap MakeCanvas(QSize size, qreal devicePixelRatio) {
  // A side of 20 at a ratio of 1.5 gives 30 real pixels, still addressed as 20 units once the
  // ratio is set.
  QPixmap pixmap(size * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  // A new pixmap's content is undefined, so it must be filled before anything is drawn on it.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QPen Pen(const QColor& colour, qreal width) {
  // Round caps and joins keep the many short pieces of a wave from showing corners.
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sine wave of the given number of periods running across the rectangle.
QPainterPath SineWave(const QRectF& box, qreal periods, qreal phase = 0) {
  QPainterPath path;
  constexpr int kSteps = 48;
  for (int i = 0; i <= kSteps; ++i) {
    const qreal t = static_cast<qreal>(i) / kSteps;
    const QPointF point(
        box.left() + t * box.width(),
        box.center().y() - std::sin(2 * std::numbers::pi * periods * t + phase) * box.height() / 2);
    i == 0 ? path.moveTo(point) : path.lineTo(point);
  }
  return path;
}

void DrawNew(QPainter& p) {
  // Corners lie on half units, so at a ratio of 1 a pen one unit wide covers whole pixels instead
  // of blurring over two.
  const QPolygonF page{{4.5, 1.5}, {11.5, 1.5}, {15.5, 5.5}, {15.5, 18.5}, {4.5, 18.5}};
  p.setPen(Pen(kLightGrey, 1));
  p.setBrush(kWhite);
  p.drawPolygon(page);
  p.setBrush(QColor(144, 144, 144));
  p.drawPolygon(QPolygonF{{11.5, 1.5}, {11.5, 5.5}, {15.5, 5.5}});
}

void DrawOpen(QPainter& p) {
  p.setPen(Pen(kWhite, 1));
  p.setBrush(kPaleOrange);
  p.drawPolygon(
      QPolygonF{{1.5, 4.5}, {6.5, 4.5}, {8.5, 6.5}, {16.5, 6.5}, {16.5, 16.5}, {1.5, 16.5}});
  p.setBrush(kOrange);
  // The front of the folder is drawn over its back and leans to the right, which makes it look
  // open.
  p.drawPolygon(QPolygonF{{4.5, 9.5}, {19.5, 9.5}, {16.5, 16.5}, {1.5, 16.5}});
}

// The floppy disk; the label area is left for the caller to fill.
QRectF DrawFloppy(QPainter& p) {
  p.setPen(Pen(kWhite, 1));
  p.setBrush(kLightGrey);
  p.drawPolygon(QPolygonF{{2.5, 2.5}, {15.5, 2.5}, {17.5, 4.5}, {17.5, 17.5}, {2.5, 17.5}});
  p.setPen(Qt::NoPen);
  p.setBrush(kDarkGrey);
  p.drawRect(QRectF(6, 3, 8, 5));
  p.setBrush(kLightGrey);
  p.drawRect(QRectF(11, 4, 2, 3));
  const QRectF label(5, 10, 10, 7);
  p.setBrush(kWhite);
  p.drawRect(label);
  return label;
}

void DrawSave(QPainter& p) {
  const QRectF label = DrawFloppy(p);
  p.setPen(Pen(kLightGrey, 1));
  for (qreal y : {label.top() + 2.5, label.top() + 4.5}) {
    p.drawLine(QPointF(label.left() + 1.5, y), QPointF(label.right() - 1.5, y));
  }
}

void DrawSaveWav(QPainter& p) {
  const QRectF label = DrawFloppy(p);
  p.setPen(Pen(kOrange, 1.6));
  p.setBrush(Qt::NoBrush);
  // The box is drawn in from the label's edges, to 6 to 14 across and 11.5 to 15.5 down, which
  // leaves room for the thick pen.
  p.drawPath(SineWave(label.adjusted(1, 1.5, -1, -1.5), 1.5));
}

void DrawGenerate(QPainter& p) {
  p.setPen(Pen(kWhite, 1.8));
  p.setBrush(Qt::NoBrush);
  p.drawPath(SineWave(QRectF(1.5, 9.5, 14, 7), 1.5));
  // A four-pointed spark above the wave's end.
  const QPointF c(15.5, 4.5);
  QPolygonF spark;
  for (int i = 0; i < 8; ++i) {
    const qreal angle = i * std::numbers::pi / 4;
    // Even corners are the points at radius 4, odd ones the notches at 1.3. Corner 0 lies straight
    // up at (15.5, 0.5), and corner 2 to the right at (19.5, 4.5).
    const qreal radius = i % 2 == 0 ? 4 : 1.3;
    spark << c + QPointF(std::sin(angle), -std::cos(angle)) * radius;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(kOrange);
  p.drawPolygon(spark);
}

void DrawPlay(QPainter& p) {
  p.setPen(Pen(kWhite, 1.5));
  p.setBrush(kWhite);
  p.drawPolygon(QPolygonF{{6, 3.5}, {16.5, 10}, {6, 16.5}});
}

void DrawHelp(QPainter& p) {
  // The button is light olive, so a dark question mark sits on a white disc.
  p.setPen(Qt::NoPen);
  p.setBrush(kWhite);
  p.drawEllipse(QRectF(1, 1, 18, 18));
  QPainterPath hook;
  hook.moveTo(6.8, 7.6);
  hook.cubicTo(6.8, 3.4, 13.2, 3.4, 13.2, 7.4);
  hook.cubicTo(13.2, 9.8, 10, 9.8, 10, 12.4);
  // The flat cap ends the stem exactly at 12.4. The dot starts at 15.4 - 1.5 = 13.9, so a gap
  // remains that a round cap would nearly close.
  p.setPen(QPen(kBlack, 2.4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(hook);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlack);
  p.drawEllipse(QPointF(10, 15.4), 1.5, 1.5);
}

void DrawExit(QPainter& p) {
  p.setPen(Pen(kLightGrey, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(2.5, 1.5, 9, 17));
  // The door stands open towards the viewer.
  p.setPen(Pen(kWhite, 1));
  p.setBrush(kLightGrey);
  p.drawPolygon(QPolygonF{{2.5, 1.5}, {8.5, 3.5}, {8.5, 19.5}, {2.5, 18.5}});
  p.setPen(Pen(kOrange, 2));
  // The shaft runs on to 18, under the arrow head that starts at 15, so no seam shows between
  // them.
  p.drawLine(QPointF(11, 10), QPointF(18, 10));
  p.setPen(Qt::NoPen);
  p.setBrush(kOrange);
  p.drawPolygon(QPolygonF{{19.5, 10}, {15, 5.5}, {15, 14.5}});
}

}  // namespace

QPixmap DrawToolbarPicture(ToolbarPicture picture, qreal devicePixelRatio) {
  QPixmap pixmap = MakeCanvas(QSize(kToolbarSide, kToolbarSide), devicePixelRatio);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (picture) {
    case ToolbarPicture::New:
      DrawNew(p);
      break;
    case ToolbarPicture::Open:
      DrawOpen(p);
      break;
    case ToolbarPicture::Save:
      DrawSave(p);
      break;
    case ToolbarPicture::SaveWav:
      DrawSaveWav(p);
      break;
    case ToolbarPicture::Generate:
      DrawGenerate(p);
      break;
    case ToolbarPicture::Play:
      DrawPlay(p);
      break;
    case ToolbarPicture::Help:
      DrawHelp(p);
      break;
    case ToolbarPicture::Exit:
      DrawExit(p);
      break;
  }
  return pixmap;
}

QIcon ProgramIcon() {
  // The picture the desktop's menus show too: the installed icons are
  // rendered from the same file.
  QSvgRenderer renderer(QStringLiteral(":/icons/program.svg"));
  QIcon icon;
  for (const int side : kProgramIconSides) {
    // The sides are real pixel counts, so the ratio stays 1 and the icon picks the size that suits
    // the place.
    QPixmap pixmap = MakeCanvas(QSize(side, side), 1.0);
    QPainter p(&pixmap);
    renderer.render(&p, QRectF(0, 0, side, side));
    // Painting must end before the pixmap is handed over, as the icon shares its data.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

QPixmap DrawBanner(QSize size, qreal devicePixelRatio) {
  // No painter can be opened on an empty pixmap, and a widget may have no size before it is laid
  // out.
  if (size.isEmpty()) return QPixmap();
  QPixmap pixmap = MakeCanvas(size, devicePixelRatio);
  pixmap.fill(kBlack);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF area(QPointF(0, 0), QSizeF(size));
  p.setPen(Pen(kDarkGreen, 1));
  // The wave takes the middle 60 percent of the height and stays 2 units clear of the sides.
  p.drawPath(SineWave(area.adjusted(2, area.height() * 0.2, -2, -area.height() * 0.2), 3));

  const QString name = QStringLiteral("Vorix");
  QFont font;
  font.setStyleHint(QFont::SansSerif);
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  font.setBold(true);
  // The search starts at the full height and shrinks one pixel at a time until the name fits, so
  // the largest fitting size wins. For a banner of 178 by 35 the limits are 160.2 across and 26.25
  // down.
  int pixelSize = std::max(1, size.height());
  QRectF ink;
  for (; pixelSize > 1; --pixelSize) {
    font.setPixelSize(pixelSize);
    ink = QFontMetricsF(font).tightBoundingRect(name);
    if (ink.width() <= area.width() * 0.9 && ink.height() <= area.height() * 0.75) break;
  }
  // Set and measured again because the loop can run out at size 1, or not run at all, without
  // having tried that size.
  font.setPixelSize(pixelSize);
  ink = QFontMetricsF(font).tightBoundingRect(name);
  p.setFont(font);
  p.setPen(kOrange);
  // Text is placed by its baseline, while ink.top() is negative above it. With a height of 40 and
  // ink 20 high starting at -20, the baseline goes to 10 + 20 = 30 and the ink fills 10 to 30,
  // which is centred.
  p.drawText(QPointF((area.width() - ink.width()) / 2 - ink.left(),
                     (area.height() - ink.height()) / 2 - ink.top()),
             name);
  return pixmap;
}

}  // namespace vorix

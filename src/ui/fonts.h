#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QString>

namespace vorix {

// The windows are drawn in Tahoma and, for plain labels, captions and the
// help texts, in MS Sans Serif. Both must be scalable faces with a bold, so
// that every text grows with the screen's scale and keeps its weight:
//
// - Tahoma is the system's, or else the copy (regular and bold) that Debian's
//   fonts-wine package ships.
// - MS Sans Serif, where it exists, is mostly the bitmap face; a scalable
//   face with nearly the same widths at 8 pt and 96 dpi stands in for it
//   (FreeSans from fonts-freefont-ttf, or the next closest installed). The
//   stand-in is registered under the name "MS Sans Serif" with Qt and with
//   fontconfig, so whatever asks for that name gets it.
//
// Failing those, the narrowest sans font at hand stands in, so that the
// texts still fit their labels.
QFont TahomaFont(qreal points, bool bold = false);
QFont SansSerifFont(qreal points = 8, bool bold = false);

// The family names chosen, for tests and diagnostics.
QString TahomaFamily();
QString SansSerifFamily();

// The name the windows' plain texts are specified in.
inline const QString kSansSerifName = QStringLiteral("MS Sans Serif");

// The font as it is drawn on the device, at its resolution and device pixel
// ratio. Small print (under 7 pt) that comes out under 12 device pixels to
// the em is hinted to whole pixels and drawn without grey edges, as it was on
// the screens it was made for: smoothed at that size, "Multiply" reads
// "Multply".
QFont ForScreen(QFont font, const QPaintDevice& device);

}  // namespace vorix

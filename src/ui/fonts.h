#pragma once

#include <QFont>
#include <QString>

namespace vorix {

// The windows are drawn in Tahoma and, for plain labels and the help texts,
// in MS Sans Serif. Where the system has neither, the copies that Debian's
// fonts-wine package ships are loaded, and failing those the narrowest sans
// font at hand stands in, so that the texts fit their labels.
QFont TahomaFont(qreal points, bool bold = false);
QFont SansSerifFont(qreal points = 8, bool bold = false);

// The family names chosen, for tests and diagnostics.
QString TahomaFamily();
QString SansSerifFamily();

}  // namespace vorix

#pragma once

#include <QColor>

namespace vorix::colours {

inline const QColor kOrange{255, 128, 0};
inline const QColor kDarkGrey{64, 64, 64};
inline const QColor kOlive{192, 192, 0};
inline const QColor kDarkRed{128, 0, 0};
inline const QColor kTeal{0, 128, 128};
inline const QColor kGreen{0, 192, 0};
inline const QColor kDarkGreen{0, 128, 0};
inline const QColor kBlack{0, 0, 0};
inline const QColor kLightGrey{192, 192, 192};
inline const QColor kRedBrown{192, 64, 0};

}  // namespace vorix::colours

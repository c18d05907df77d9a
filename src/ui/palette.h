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

// The window-text colour of the classic light scheme the windows were made
// for. Their backgrounds are fixed colours, so their texts, captions and frame
// lines keep this colour whatever the desktop's theme.
inline const QColor kWindowText{0, 0, 0};
inline const QColor kWhite{255, 255, 255};
inline const QColor kShadow{128, 128, 128};    // the dark edge of a raised control
inline const QColor kHighlight{48, 140, 198};  // a selection, and the filled part of a slider
inline const QColor kDisabledText{128, 128, 128};

}  // namespace vorix::colours

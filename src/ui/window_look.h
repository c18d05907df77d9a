#pragma once

#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace vorix {

// The windows keep one light look on every desktop: a palette of fixed
// colours, whatever the theme says, and the same style for every control, so
// that a dark theme or another style cannot turn their texts white on orange.

// Every role of every colour group set, over the given background.
QPalette FixedPalette(const QColor& background);

// Gives a top-level window its fixed palette and background before its
// controls are made; the controls take the palette from it.
void ApplyWindowLook(QWidget& window, const QColor& background);

// The style every control of the windows is drawn in, whatever the
// application's style is.
QStyle& ControlStyle();

}  // namespace vorix

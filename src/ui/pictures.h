#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <array>

namespace vorix {

enum class ToolbarPicture { New, Open, Save, SaveWav, Generate, Play, Help, Exit };

// A 20 x 20 pixel picture for a toolbar button, drawn at the given device pixel ratio
// (so it stays crisp on high-dpi screens); transparent background.
QPixmap DrawToolbarPicture(ToolbarPicture picture, qreal devicePixelRatio = 1.0);

// The program icon, drawn from the SVG file the installed icons are made from, at
// the sizes the icon theme holds.
inline constexpr std::array<int, 8> kProgramIconSides{16, 22, 24, 32, 48, 64, 128, 256};
QIcon ProgramIcon();

// The banner shown before the first note: the program's name "Vorix" on black,
// size given in device-independent pixels (178 x 35 normally).
QPixmap DrawBanner(QSize size, qreal devicePixelRatio = 1.0);

}  // namespace vorix

#pragma once

#include <span>

#include "synth/settings.h"
#include "ui/frame_lines.h"
#include "ui/mod_rows.h"
#include "ui/pictures.h"

namespace vorix {

// Where everything on the main window stands, in twips from the top-left
// corner of its client area, and how it looks. The window is built from
// these tables in their order; the keyboard focus visits the controls in the
// order of reading, worked out from where they stand (window_access.cpp).

inline constexpr int kMainClientWidth = 7215;
inline constexpr int kMainClientHeight = 4575;

struct TwipsRect {
  int left, top, width, height;
};

enum class LabelStyle {
  Tahoma,          // Tahoma 8.25 pt
  TahomaCentred,   // Tahoma 8.25 pt, centred
  TahomaRight,     // Tahoma 8.25 pt, right-aligned
  Heading,         // Tahoma 6 pt: the Multiply and Divide headings
  Sign,            // MS Sans Serif 12 pt bold, centred: the ends of the detune scale
  Plain,           // MS Sans Serif 8 pt, centred
  KeyboardActive,  // Tahoma 6.75 pt, dark green
  ReadOut,         // a pitch: dark green on dark grey, bordered, centred
  SmallPrint,      // Tahoma 6.75 pt: the web address
};

struct LabelPlace {
  const char* objectName;
  TwipsRect place;
  const char* text;  // null for the web address
  LabelStyle style;
};

// A setting's control; a check box is captioned with its oscillator's number.
struct SettingPlace {
  SettingId id;
  TwipsRect place;
};

// What a button does, as the window runs it.
enum class ButtonCommand { New, Open, Save, SaveWav, Generate, Play, Help, Exit, Osc2, Osc3 };

struct ButtonPlace {
  const char* objectName;
  TwipsRect place;
  ButtonCommand command;
  const char* tooltip;  // for the toolbar buttons, which show a picture
  const char* caption;  // for the panel buttons
};

std::span<const LabelPlace> MainWindowLabels();
std::span<const SettingPlace> MainWindowSettings();
// Oscillator 1's modulator rows.
const ModRowPlaces& MainWindowRows();
std::span<const ButtonPlace> MainWindowButtons();
std::span<const TwipsLine> MainWindowLines();
inline constexpr TwipsRect kBannerPlace = {240, 600, 2670, 520};       // Picture1
inline constexpr TwipsRect kProgressBarPlace = {240, 1200, 165, 135};  // picProg

// The picture a toolbar button shows.
ToolbarPicture PictureOf(ButtonCommand command);

}  // namespace vorix

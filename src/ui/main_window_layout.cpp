/*
 * Keeps the main window's geometry and wording as constant tables in twips and hands them out
 * read-only through small accessors. The tables have static storage, so the spans and the
 * reference stay valid for the whole run. Nothing is computed when the window is built except
 * through PictureOf, which turns a button's command into its picture; the button table itself
 * holds no picture.
 */
#include "ui/main_window_layout.h"

#include <array>

namespace vorix {
namespace {

constexpr int kHeight = 255;  // of every label, slider row and check box
constexpr int kToolbarTop = 120;
constexpr int kToolbarSize = 375;
constexpr int kCheckBoxWidth = 375;

// Only the left edge varies. Neighbours within a group of toolbar buttons stand 360 apart but are
// 375 wide, so they overlap by 15 twips: the button at 240 ends at 615 and the next one starts at
// 600.
constexpr TwipsRect Toolbar(int left) {
  return {left, kToolbarTop, kToolbarSize, kToolbarSize};
}

// The numbers 1 to 3 share their tops (720, 1080, 1440) with the envelope sliders in
// kSettingPlaces; the tables are not linked, so moving a slider means moving its number here too.
// The last row has its own height, 135, instead of kHeight.
constexpr LabelPlace kLabels[] = {
    {"Lblkeys", {5040, 240, 1095, kHeight}, "Keyboard Active", LabelStyle::KeyboardActive},
    {"Lblos1(0)", {5040, 1080, 495, kHeight}, "", LabelStyle::ReadOut},
    {"Lblos1(1)", {5760, 1320, 375, kHeight}, "", LabelStyle::ReadOut},
    {"Lblos1(2)", {6480, 1320, 375, kHeight}, "", LabelStyle::ReadOut},
    {"Label8", {5880, 960, 975, kHeight}, "note length", LabelStyle::TahomaCentred},
    {"Label4(1)", {3360, 480, 615, kHeight}, "decay", LabelStyle::Tahoma},
    {"Label4(0)", {4200, 480, 615, kHeight}, "attack", LabelStyle::TahomaRight},
    {"Label2(0)", {3120, 720, 375, kHeight}, "1", LabelStyle::Tahoma},
    {"Label2(1)", {3120, 1080, 375, kHeight}, "2", LabelStyle::Tahoma},
    {"Label2(2)", {3120, 1440, 375, kHeight}, "3", LabelStyle::Tahoma},
    {"Label6", {3480, 1800, 1335, kHeight}, "volume envelope", LabelStyle::Tahoma},
    {"Label2(4)", {6120, 1680, 375, kHeight}, "-", LabelStyle::Sign},
    {"Label2(5)", {6120, 2640, 375, kHeight}, "0", LabelStyle::Plain},
    {"Label2(3)", {6120, 3600, 375, kHeight}, "+", LabelStyle::Sign},
    {"Label3(0)", {5040, 4080, 495, kHeight}, "Tone", LabelStyle::TahomaCentred},
    {"Label4(2)", {5880, 4200, 855, kHeight}, "detune", LabelStyle::TahomaCentred},
    {"Label2(7)", {360, 2160, 1575, kHeight}, "Multiply", LabelStyle::Heading},
    {"Label2(8)", {3000, 2160, 1575, kHeight}, "Divide", LabelStyle::Heading},
    {"Label5(0)", {360, 4200, 1575, kHeight}, "Fm harmonics Osc1", LabelStyle::TahomaCentred},
    {"Label7", {1320, 1200, 1575, kHeight}, "Tonalix", LabelStyle::TahomaRight},
    {"Label3(1)", {3000, 4320, 1695, 135}, nullptr, LabelStyle::SmallPrint},
};

// The settings of this window besides oscillator 1's rows: sliders first,
// then the oscillator switches.
constexpr SettingPlace kSettingPlaces[] = {
    {EnvelopeSetting(0), {3360, 720, 1455, kHeight}},
    {EnvelopeSetting(1), {3360, 1080, 1455, kHeight}},
    {EnvelopeSetting(2), {3360, 1440, 1455, kHeight}},
    {kLengthSetting, {5040, 600, 1815, kHeight}},
    {kToneSetting, {5160, 1440, 255, 2175}},
    {kDetune2Setting, {5760, 1680, 375, 2175}},
    {kDetune3Setting, {6480, 1680, 375, 2175}},
    {OscSwitchSetting(0), {5160, 3720, kCheckBoxWidth, kHeight}},
    {OscSwitchSetting(1), {5760, 3960, kCheckBoxWidth, kHeight}},
    {OscSwitchSetting(2), {6480, 3960, kCheckBoxWidth, kHeight}},
};

// The columns fit side by side: the multiply slider runs from 360 to 2295, the switch from 2400 to
// 2775 and the divide slider from 2880 to 4815. With rows 360 apart, the fifth starts at 2400 + 4
// * 360 = 3840 and ends at 4095, above the label at 4200.
constexpr ModRowPlaces kOsc1Rows{360, 2400, 2880, 2400, 1935};

// In each row one of the last two fields is null: toolbar buttons have a tooltip and no caption,
// panel buttons the reverse.
constexpr ButtonPlace kButtons[] = {
    {"CmdReset", Toolbar(240), ButtonCommand::New, "New", nullptr},
    {"CmdLoad", Toolbar(600), ButtonCommand::Open, "Open Preset", nullptr},
    {"CmdSave", Toolbar(960), ButtonCommand::Save, "Save Preset", nullptr},
    {"cmdSavWav", Toolbar(1320), ButtonCommand::SaveWav, "Save .Wav", nullptr},
    {"Play", Toolbar(1680), ButtonCommand::Generate, "Generate", nullptr},
    {"Command1", Toolbar(2040), ButtonCommand::Play, "Play", nullptr},
    {"Cmdhelp", Toolbar(6240), ButtonCommand::Help, "Help", nullptr},
    {"CmdExit", Toolbar(6600), ButtonCommand::Exit, "Exit", nullptr},
    // Below the client area: seen only once the window is made taller.
    {"CmdOsc2(0)", {2400, 5040, 615, kHeight}, ButtonCommand::Osc2, nullptr, "Osc2 Fm"},
    {"CmdOsc3(1)", {3000, 5040, 615, kHeight}, ButtonCommand::Osc3, nullptr, "Osc3 Fm"},
};

// Each line is two end points, x before y, and runs straight across or straight down: {3000, 120,
// 3000, 2040} goes down at x = 3000. The count is part of the type, so another line does not
// compile until the 18 is raised.
constexpr std::array<TwipsLine, 18> kFrameLines = {{
    {120, 120, 6960, 120},
    {120, 480, 3000, 480},
    {3000, 360, 4920, 360},
    {4920, 480, 6960, 480},
    {3000, 120, 3000, 2040},
    {4920, 120, 4920, 4440},
    {6960, 120, 6960, 4440},
    {120, 480, 120, 1440},
    {120, 1440, 3000, 1440},
    {4920, 960, 5640, 960},
    {5640, 960, 5640, 4440},
    {5640, 1200, 6960, 1200},
    {240, 2040, 4920, 2040},
    {240, 2040, 240, 4440},
    {240, 4440, 2040, 4440},
    {2040, 4200, 2040, 4440},
    {2040, 4200, 4920, 4200},
    {4920, 4440, 6960, 4440},
}};

}  // namespace

std::span<const LabelPlace> MainWindowLabels() {
  return kLabels;
}

std::span<const SettingPlace> MainWindowSettings() {
  return kSettingPlaces;
}

const ModRowPlaces& MainWindowRows() {
  return kOsc1Rows;
}

std::span<const ButtonPlace> MainWindowButtons() {
  return kButtons;
}

std::span<const TwipsLine> MainWindowLines() {
  return kFrameLines;
}

ToolbarPicture PictureOf(ButtonCommand command) {
  switch (command) {
    case ButtonCommand::New:
      return ToolbarPicture::New;
    case ButtonCommand::Open:
      return ToolbarPicture::Open;
    case ButtonCommand::Save:
      return ToolbarPicture::Save;
    case ButtonCommand::SaveWav:
      return ToolbarPicture::SaveWav;
    case ButtonCommand::Generate:
      return ToolbarPicture::Generate;
    case ButtonCommand::Play:
      return ToolbarPicture::Play;
    case ButtonCommand::Help:
      return ToolbarPicture::Help;
    // The panel buttons show captions, not pictures; asked about anyway, they get the same answer
    // as Exit.
    case ButtonCommand::Exit:
    case ButtonCommand::Osc2:
    case ButtonCommand::Osc3:
      break;
  }
  // Stands outside the switch, so that a value matching no case still returns a picture.
  return ToolbarPicture::Exit;
}

}  // namespace vorix

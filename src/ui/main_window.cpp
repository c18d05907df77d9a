#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "audio/voice_mix.h"
#include "presets/preset_commands.h"
#include "presets/preset_file.h"
#include "presets/preset_writer.h"
#include "synth/key_map.h"
#include "synth/setting_change.h"
#include "synth/tone_model.h"
#include "ui/fonts.h"
#include "ui/frame_lines.h"
#include "ui/help_dialog.h"
#include "ui/labels.h"
#include "ui/note_picture.h"
#include "ui/osc_panel.h"
#include "ui/palette.h"
#include "ui/pictures.h"
#include "ui/web_address.h"

namespace vorix {

namespace {

constexpr int kToolbarTop = 120;
constexpr int kToolbarSize = 375;
constexpr int kControlHeight = 255;
constexpr int kCheckBoxWidth = 375;

struct ToolbarButton {
  GraphicalButton* Frmvorix::*member;
  const char* objectName;
  int left;
  const char* tooltip;
  ToolbarPicture picture;
};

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

// Where the oscillators' controls on this window stand, in twips.
constexpr int kEnvelopeTops[] = {720, 1080, 1440};
constexpr QPoint kOscSwitchPlaces[] = {{5160, 3720}, {5760, 3960}, {6480, 3960}};
constexpr QPoint kReadOutPlaces[] = {{5040, 1080}, {5760, 1320}, {6480, 1320}};
constexpr int kReadOutWidths[] = {495, 375, 375};

constexpr ModRowPlaces kOsc1Rows{360, 2400, 2880, 2400, 1935};

bool IsToneSetting(SettingId id) {
  return id == kToneSetting || id == kDetune2Setting || id == kDetune3Setting;
}

}  // namespace

Frmvorix::Frmvorix(Sounds& sounds, GlobalVar& globalvar, SoundDevice& device, Prompter& prompter,
                   std::function<void()> endProgram)
    : QWidget(nullptr),
      sounds_(sounds),
      globalvar_(globalvar),
      device_(device),
      prompter_(prompter),
      endProgram_(std::move(endProgram)),
      twips_(Twips::ForPrimaryScreen()) {
  setObjectName(QStringLiteral("Frmvorix"));
  setWindowTitle(QStringLiteral("Drubek  Vorix1.1"));
  // No close box, no system menu, no minimise or maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowIcon(ProgramIcon());
  SetColours(*this, colours::kOrange, palette().color(QPalette::WindowText));
  resize(twips_.Size(7215, 4575));

  CreateLabels();
  CreateSliders();
  CreateCheckBoxes();
  rows_ = CreateModRows(this, 0, kOsc1Rows, twips_);
  CreateButtons();
  CreatePictures();
  ConnectSettings(Window::Main);

  RunStartUp();

  // Key presses reach the window before the control with the focus does.
  // They come to the window's native handle once each, however far they
  // travel among the controls afterwards; the handle is looked up per event,
  // as it may be recreated.
  QApplication::instance()->installEventFilter(this);
}

Frmvorix::~Frmvorix() {
  ending_ = true;
}

void Frmvorix::CreateButtons() {
  static constexpr std::array<ToolbarButton, 8> kToolbar = {{
      {&Frmvorix::CmdReset, "CmdReset", 240, "New", ToolbarPicture::New},
      {&Frmvorix::CmdLoad, "CmdLoad", 600, "Open Preset", ToolbarPicture::Open},
      {&Frmvorix::CmdSave, "CmdSave", 960, "Save Preset", ToolbarPicture::Save},
      {&Frmvorix::cmdSavWav, "cmdSavWav", 1320, "Save .Wav", ToolbarPicture::SaveWav},
      {&Frmvorix::Play, "Play", 1680, "Generate", ToolbarPicture::Generate},
      {&Frmvorix::Command1, "Command1", 2040, "Play", ToolbarPicture::Play},
      {&Frmvorix::Cmdhelp, "Cmdhelp", 6240, "Help", ToolbarPicture::Help},
      {&Frmvorix::CmdExit, "CmdExit", 6600, "Exit", ToolbarPicture::Exit},
  }};
  for (const ToolbarButton& entry : kToolbar) {
    const QColor colour = entry.picture == ToolbarPicture::Help   ? colours::kOlive
                          : entry.picture == ToolbarPicture::Exit ? colours::kDarkRed
                                                                  : colours::kDarkGrey;
    auto* button = new GraphicalButton(colour, this);
    button->setObjectName(QString::fromLatin1(entry.objectName));
    button->setToolTip(QString::fromLatin1(entry.tooltip));
    button->setIcon(QIcon(DrawToolbarPicture(entry.picture, devicePixelRatioF())));
    button->setIconSize(QSize(20, 20));
    button->setGeometry(twips_.Rect(entry.left, kToolbarTop, kToolbarSize, kToolbarSize));
    this->*entry.member = button;
  }
  connect(CmdReset, &QPushButton::clicked, this, &Frmvorix::New);
  connect(CmdLoad, &QPushButton::clicked, this, &Frmvorix::Open);
  connect(CmdSave, &QPushButton::clicked, this, &Frmvorix::Save);
  connect(cmdSavWav, &QPushButton::clicked, this, &Frmvorix::SaveWav);
  connect(Play, &QPushButton::clicked, this, &Frmvorix::Generate);
  connect(Command1, &QPushButton::clicked, this, &Frmvorix::Replay);
  connect(Cmdhelp, &QPushButton::clicked, this, &Frmvorix::ShowHelp);
  connect(CmdExit, &QPushButton::clicked, this, &Frmvorix::Exit);

  // Below the client area: seen only once the window is made taller.
  const auto panelButton = [this](const char* name, int left, const char* caption) {
    auto* button = new GraphicalButton(colours::kTeal, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromLatin1(caption));
    button->setFont(TahomaFont(6));
    button->setGeometry(twips_.Rect(left, 5040, 615, kControlHeight));
    return button;
  };
  CmdOsc2 = panelButton("CmdOsc2(0)", 2400, "Osc2 Fm");
  CmdOsc3 = panelButton("CmdOsc3(1)", 3000, "Osc3 Fm");
  connect(CmdOsc2, &QPushButton::clicked, this, [this] { ShowPanel(1); });
  connect(CmdOsc3, &QPushButton::clicked, this, [this] { ShowPanel(2); });
}

void Frmvorix::CreateSliders() {
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    Sliderattack[osc] = CreateTrackBar(this, EnvelopeSetting(osc),
                                       twips_.Rect(3360, kEnvelopeTops[osc], 1455, kControlHeight));
  }
  SliderLength = CreateTrackBar(this, kLengthSetting, twips_.Rect(5040, 600, 1815, kControlHeight));
  VScroll1 = CreateTrackBar(this, kToneSetting, twips_.Rect(5160, 1440, 255, 2175));
  VScroll2 = CreateTrackBar(this, kDetune2Setting, twips_.Rect(5760, 1680, 375, 2175));
  VScroll3 = CreateTrackBar(this, kDetune3Setting, twips_.Rect(6480, 1680, 375, 2175));
}

void Frmvorix::CreateCheckBoxes() {
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    const QPoint place = kOscSwitchPlaces[osc];
    Check1[osc] = CreateCheckBox(this, OscSwitchSetting(osc), QString::number(osc + 1),
                                 twips_.Rect(place.x(), place.y(), kCheckBoxWidth, kControlHeight));
  }
}

void Frmvorix::CreateLabels() {
  const auto rect = [this](int left, int top, int width, int height = kControlHeight) {
    return twips_.Rect(left, top, width, height);
  };
  const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
  const LabelLook tahoma{TahomaFont(8.25)};
  const LabelLook tahomaCentred{TahomaFont(8.25), centred};
  const LabelLook heading{TahomaFont(6)};
  const LabelLook sign{SansSerifFont(12, true), centred};

  Lblkeys = MakeLabel(this, QStringLiteral("Lblkeys"), rect(5040, 240, 1095),
                      QStringLiteral("Keyboard Active"),
                      LabelLook{TahomaFont(6.75), Qt::AlignLeft | Qt::AlignTop, colours::kOrange,
                                colours::kDarkGreen});
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    const QPoint place = kReadOutPlaces[osc];
    Lblos1[osc] = MakeLabel(this, QStringLiteral("Lblos1(%1)").arg(osc),
                            rect(place.x(), place.y(), kReadOutWidths[osc]), QString(),
                            LabelLook{SansSerifFont(), Qt::AlignHCenter | Qt::AlignVCenter,
                                      colours::kDarkGrey, colours::kDarkGreen, true});
  }
  MakeLabel(this, QStringLiteral("Label8"), rect(5880, 960, 975), QStringLiteral("note length"),
            tahomaCentred);
  MakeLabel(this, QStringLiteral("Label4(1)"), rect(3360, 480, 615), QStringLiteral("decay"),
            tahoma);
  MakeLabel(this, QStringLiteral("Label4(0)"), rect(4200, 480, 615), QStringLiteral("attack"),
            LabelLook{TahomaFont(8.25), right});
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    MakeLabel(this, QStringLiteral("Label2(%1)").arg(osc), rect(3120, kEnvelopeTops[osc], 375),
              QString::number(osc + 1), tahoma);
  }
  MakeLabel(this, QStringLiteral("Label6"), rect(3480, 1800, 1335),
            QStringLiteral("volume envelope"), tahoma);
  MakeLabel(this, QStringLiteral("Label2(4)"), rect(6120, 1680, 375), QStringLiteral("-"), sign);
  MakeLabel(this, QStringLiteral("Label2(5)"), rect(6120, 2640, 375), QStringLiteral("0"),
            LabelLook{SansSerifFont(), centred});
  MakeLabel(this, QStringLiteral("Label2(3)"), rect(6120, 3600, 375), QStringLiteral("+"), sign);
  MakeLabel(this, QStringLiteral("Label3(0)"), rect(5040, 4080, 495), QStringLiteral("Tone"),
            tahomaCentred);
  MakeLabel(this, QStringLiteral("Label4(2)"), rect(5880, 4200, 855), QStringLiteral("detune"),
            tahomaCentred);
  MakeLabel(this, QStringLiteral("Label2(7)"), rect(360, 2160, 1575), QStringLiteral("Multiply"),
            heading);
  MakeLabel(this, QStringLiteral("Label2(8)"), rect(3000, 2160, 1575), QStringLiteral("Divide"),
            heading);
  MakeLabel(this, QStringLiteral("Label5(0)"), rect(360, 4200, 1575),
            QStringLiteral("Fm harmonics Osc1"), tahomaCentred);
  MakeLabel(this, QStringLiteral("Label7"), rect(1320, 1200, 1575), QStringLiteral("Tonalix"),
            LabelLook{TahomaFont(8.25), right});
  MakeLabel(this, QStringLiteral("Label3(1)"), rect(3000, 4320, 1695, 135), kWebAddress,
            LabelLook{TahomaFont(6.75)});
}

void Frmvorix::CreatePictures() {
  Picture1 = new NotePicture(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setGeometry(twips_.Rect(240, 600, 2670, 520));

  picProg = new QWidget(this);
  picProg->setObjectName(QStringLiteral("picProg"));
  SetColours(*picProg, colours::kGreen, colours::kGreen);
  picProg->setGeometry(twips_.Rect(240, 1200, 165, 135));
  picProg->raise();
}

void Frmvorix::ConnectSettings(Window window) {
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (kSettings[id].window != window) continue;
    QWidget* control = Control(id, false);
    if (auto* slider = qobject_cast<TrackBar*>(control)) {
      connect(slider, &QSlider::valueChanged, this, [this, id] { SettingValueChanged(id); });
    } else if (auto* box = qobject_cast<StateCheckBox*>(control)) {
      connect(box, &StateCheckBox::valueChanged, this, [this, id] { SettingValueChanged(id); });
    }
  }
}

void Frmvorix::RunStartUp() {
  cmdSavWav->setEnabled(false);
  Command1->setEnabled(false);
  SetProgressWidth(1);
  sounds_.noteLength = StartValue(kLengthSetting);
  SliderLength->setValue(StartValue(kLengthSetting));
  ResetModFactors(globalvar_.modFactors);
  const auto startTone = static_cast<std::int16_t>(StartValue(kToneSetting));
  sounds_.tones = {startTone, startTone, startTone};
  VScroll1->setValue(StartValue(kToneSetting));
  VScroll2->setValue(StartValue(kDetune2Setting));
  VScroll3->setValue(StartValue(kDetune3Setting));
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    Sliderattack[osc]->setValue(StartValue(EnvelopeSetting(osc)));
  }
  for (int row = 0; row < 3; ++row) {
    rows_.sliderFm[row]->setValue(StartValue(MultiplySetting(0, row)));
  }
  // Without a device the note is still made and saved; the user is told
  // once the window is up.
  (void)device_.Initialisesound();
}

QWidget* Frmvorix::Control(SettingId id, bool createPanel) {
  const SettingInfo& info = kSettings[id];
  const ModRowControls* rows = &rows_;
  if (info.window != Window::Main) {
    const int osc = info.window == Window::Osc2 ? 1 : 2;
    FrmOsc* panel = createPanel ? &Panel(osc) : ExistingPanel(osc);
    if (panel == nullptr) return nullptr;
    rows = &panel->Rows();
  }
  if (id < OscSwitchSetting(0)) return rows->ChkFm[info.index];
  if (id < MultiplySetting(0, 0)) return Check1[info.index];
  if (id < DivideSetting(0, 0)) return rows->sliderFm[info.index];
  if (id < EnvelopeSetting(0)) return rows->sliderharmon[info.index];
  if (id < kLengthSetting) return Sliderattack[info.index];
  switch (id) {
    case kLengthSetting:
      return SliderLength;
    case kToneSetting:
      return VScroll1;
    case kDetune2Setting:
      return VScroll2;
    default:
      return VScroll3;
  }
}

namespace {

// A setting's control is a track bar or a check box.
int ValueOf(const QWidget* control) {
  if (const auto* slider = qobject_cast<const TrackBar*>(control)) return slider->value();
  return static_cast<const StateCheckBox*>(control)->Value();
}

}  // namespace

int Frmvorix::ControlValue(SettingId id) {
  return ValueOf(Control(id, true));
}

void Frmvorix::SetControlValue(SettingId id, int value) {
  QWidget* control = Control(id, true);
  if (auto* slider = qobject_cast<TrackBar*>(control)) {
    slider->setValue(value);
  } else {
    static_cast<StateCheckBox*>(control)->SetValue(value);
  }
}

Patch Frmvorix::ReadPatch(bool createPanels) {
  Patch patch;
  for (SettingId id = 0; id < kSettingCount; ++id) {
    QWidget* control = Control(id, createPanels);
    if (control == nullptr) continue;  // a panel yet to be made holds the created-with values
    SetSetting(patch, id, ValueOf(control));
  }
  return patch;
}

Patch Frmvorix::CurrentPatch() {
  return ReadPatch(true);
}

void Frmvorix::SettingValueChanged(SettingId id) {
  if (ending_) return;
  SettingChanged(id, ReadPatch(false), sounds_, globalvar_);
  if (IsToneSetting(id)) ShowTones(sounds_.tones);
  if (kSettings[id].control == "Check1") PanelRule();
}

void Frmvorix::PanelRule() {
  if (IsOn(Check1[1]->Value())) ShowPanel(1);
  if (IsOn(Check1[2]->Value())) ShowPanel(2);
}

FrmOsc* Frmvorix::ExistingPanel(int osc) const {
  return panels_[osc - 1].get();
}

FrmOsc& Frmvorix::Panel(int osc) {
  std::unique_ptr<FrmOsc>& panel = panels_[osc - 1];
  if (panel) return *panel;
  panel = std::make_unique<FrmOsc>(osc, twips_);
  ConnectSettings(osc == 1 ? Window::Osc2 : Window::Osc3);
  connect(panel.get(), &FrmOsc::activated, Lblkeys, &QWidget::hide);
  if (osc == 1) connect(panel.get(), &FrmOsc::focusLost, this, &Frmvorix::ResetFactors);
  connect(panel.get(), &FrmOsc::closedByUser, this, [this, osc] { DestroyPanel(osc); });
  return *panel;
}

void Frmvorix::DestroyPanel(int osc) {
  FrmOsc* panel = panels_[osc - 1].release();
  if (panel == nullptr) return;
  panel->disconnect(this);
  panel->disconnect(Lblkeys);
  for (QObject* child : panel->findChildren<QObject*>()) child->disconnect(this);
  panel->deleteLater();
  // The rows go with the panel and a new one starts with all rows off, so no
  // factor they left may scale the oscillator's later notes.
  ResetFactors();
}

Dialog* Frmvorix::ExistingHelpDialog() const {
  return dialog_.get();
}

Dialog& Frmvorix::HelpDialog() {
  if (dialog_) return *dialog_;
  dialog_ = std::make_unique<Dialog>(twips_);
  connect(dialog_.get(), &Dialog::activated, Lblkeys, &QWidget::hide);
  connect(dialog_.get(), &Dialog::closedByUser, this, &Frmvorix::DestroyHelpDialog);
  return *dialog_;
}

void Frmvorix::DestroyHelpDialog() {
  Dialog* dialog = dialog_.release();
  if (dialog == nullptr) return;
  dialog->disconnect(this);
  dialog->disconnect(Lblkeys);
  dialog->deleteLater();
}

void Frmvorix::ResetFactors() {
  if (!ending_) ResetModFactors(globalvar_.modFactors);
}

namespace {

void ShowActive(QWidget& window) {
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace

void Frmvorix::ShowPanel(int osc) {
  ShowActive(Panel(osc));
}

void Frmvorix::ShowHelp() {
  ShowActive(HelpDialog());
}

void Frmvorix::ShowTones(const OscTones& tones) {
  const auto texts = ShowTonesText(tones);
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    Lblos1[osc]->setText(QString::fromStdString(texts[osc]));
  }
}

void Frmvorix::SetProgressWidth(float widthTwips) {
  progressTwips_ = widthTwips;
  // The bar never vanishes entirely: at start it is 1 twip wide.
  const int pixels = std::max(1, twips_.ToPixels(widthTwips));
  if (pixels != picProg->width()) picProg->resize(pixels, picProg->height());
}

void Frmvorix::EnableReplay() {
  cmdSavWav->setEnabled(true);
  Command1->setEnabled(true);
}

void Frmvorix::ShowNotePicture(const Patch& patch) {
  Picture1->ShowWaveform(MixVoices(device_, patch));
}

void Frmvorix::Generate() {
  ShowTones(sounds_.tones);
  const Patch patch = CurrentPatch();
  // A note that fails to start leaves its failure in the device; the
  // picture then shows the silence that plays.
  (void)Generatesound(patch, sounds_, globalvar_, device_, *this);
  ShowNotePicture(patch);
}

void Frmvorix::Replay() {
  const Patch patch = CurrentPatch();
  (void)Playsound(patch, sounds_, device_, *this);
  ShowNotePicture(patch);
}

void Frmvorix::SaveWav() {
  if (prompter_.Ask({QStringLiteral("Save Over previous sound?"),
                     QStringLiteral("this will save as .wav")}) != Answer::Yes) {
    return;
  }
  if (Status status = Savesound(CurrentPatch(), sounds_, device_); !status) {
    prompter_.Tell({NoticeKind::Warning, QStringLiteral("Save .Wav"),
                    QStringLiteral("The sound was not saved: %1")
                        .arg(QString::fromStdString(status.message()))});
  }
}

void Frmvorix::KeyDown(int keyCode) {
  const std::optional<int> pitch = KeyPitch(keyCode);
  if (!pitch) return;
  sounds_.tones.tone1 = static_cast<std::int16_t>(*pitch);
  VScroll1->setValue(*pitch);
  Generate();
}

namespace {

std::filesystem::path PathOf(const QString& file) {
  return std::filesystem::path(QFile::encodeName(file).toStdString());
}

}  // namespace

void Frmvorix::New() {
  NewPreset(*this, globalvar_, device_);
}

void Frmvorix::SetUpFileDialog(FileChoice::Purpose purpose, const QString& title) {
  cdlFiles.purpose = purpose;
  cdlFiles.title = title;
  cdlFiles.filter = QStringLiteral("Files (*.bob)");
  cdlFiles.defaultSuffix = QStringLiteral("bob");
}

void Frmvorix::TellPresetFailure(const QString& command, const QString& what,
                                 const Status& status) {
  prompter_.Tell({NoticeKind::Warning, command,
                  QStringLiteral("The preset was not %1: %2")
                      .arg(what, QString::fromStdString(status.message()))});
}

void Frmvorix::Open() {
  SetUpFileDialog(FileChoice::Purpose::Open, QStringLiteral("Open Preset"));
  const std::optional<QString> file = prompter_.ChooseFile(cdlFiles);
  if (!file) return;
  cdlFiles.fileName = *file;
  if (Status status = LoadPreset(PathOf(*file), globalvar_.presetRecord, *this); !status) {
    TellPresetFailure(QStringLiteral("Open Preset"), QStringLiteral("loaded"), status);
    return;
  }
  Generate();
}

bool Frmvorix::ConfirmReplacing(const QString& file) {
  if (!QFileInfo::exists(file)) return true;
  return prompter_.Ask({QStringLiteral("%1 already exists.\nDo you want to replace it?")
                            .arg(QFileInfo(file).fileName()),
                        QStringLiteral("Save Preset")}) == Answer::Yes;
}

void Frmvorix::Save() {
  // Captured before the dialog: a later Open or New takes the values a file
  // does not carry from here, even when this save is cancelled.
  CapturePreset(*this, globalvar_.presetRecord);
  SetUpFileDialog(FileChoice::Purpose::Save, QStringLiteral("Save Preset"));
  std::optional<QString> file;
  do {
    file = prompter_.ChooseFile(cdlFiles);
    if (!file) return;
    cdlFiles.fileName = *file;
  } while (!ConfirmReplacing(*file));
  if (Status status = WritePreset(PathOf(*file), globalvar_.presetRecord); !status) {
    TellPresetFailure(QStringLiteral("Save Preset"), QStringLiteral("saved"), status);
  }
}

void Frmvorix::Exit() {
  Lblkeys->hide();
  Panel(1).hide();
  Panel(2).hide();
  HelpDialog().hide();
  (void)device_.StopVoices();
  (void)device_.Initialisesound();
  ResetModFactors(globalvar_.modFactors);
  if (prompter_.Ask({QStringLiteral("Exit?"), QStringLiteral("Quit")}) == Answer::Yes) {
    ending_ = true;
    endProgram_();
  }
}

void Frmvorix::TellIfSoundIsOff() {
  if (toldSoundOff_ || !device_.SoundIsOff()) return;
  toldSoundOff_ = true;
  prompter_.Tell({NoticeKind::Information, QStringLiteral("No sound output"),
                  QStringLiteral("No sound output could be opened, so notes cannot be heard. "
                                 "They are still made, and Save .Wav still saves them.")});
}

bool Frmvorix::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWindowType() && watched == windowHandle()) {
    KeyDown(static_cast<QKeyEvent*>(event)->key());
  }
  return false;  // the key goes on to the control with the focus
}

void Frmvorix::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Lblkeys->show();
}

void Frmvorix::closeEvent(QCloseEvent* event) {
  if (ending_) {
    event->accept();
    return;
  }
  // The window has no close box; where the window manager offers a close
  // anyway, it asks as Exit does.
  event->ignore();
  Exit();
}

void Frmvorix::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  QTimer::singleShot(0, this, &Frmvorix::TellIfSoundIsOff);
}

void Frmvorix::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawFrameLines(painter, kFrameLines, twips_, palette().color(QPalette::WindowText));
}

}  // namespace vorix

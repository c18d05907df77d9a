#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "ui/fonts.h"
#include "ui/frame_lines.h"
#include "ui/help_dialog.h"
#include "ui/labels.h"
#include "ui/note_picture.h"
#include "ui/osc_panel.h"
#include "ui/palette.h"
#include "ui/pictures.h"
#include "ui/progress_bar.h"
#include "ui/web_address.h"
#include "ui/window_access.h"
#include "ui/window_look.h"

namespace vorix {

namespace {

QRect Place(const Twips& twips, const TwipsRect& rect) {
  return twips.Rect(rect.left, rect.top, rect.width, rect.height);
}

LabelLook LookOf(LabelStyle style) {
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
  const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
  switch (style) {
    case LabelStyle::Tahoma:
      return {TahomaFont(8.25)};
    case LabelStyle::TahomaCentred:
      return {TahomaFont(8.25), centred};
    case LabelStyle::TahomaRight:
      return {TahomaFont(8.25), right};
    case LabelStyle::Heading:
      return {TahomaFont(6)};
    case LabelStyle::Sign:
      return {SansSerifFont(12, true), centred};
    case LabelStyle::Plain:
      return {SansSerifFont(), centred};
    case LabelStyle::KeyboardActive:
      return {TahomaFont(6.75), left, colours::kOrange, colours::kDarkGreen};
    case LabelStyle::ReadOut:
      return {SansSerifFont(), Qt::AlignHCenter | Qt::AlignVCenter, colours::kDarkGrey,
              colours::kDarkGreen, true};
    case LabelStyle::SmallPrint:
      break;
  }
  return {TahomaFont(6.75)};
}

QColor ButtonColour(ButtonCommand command) {
  switch (command) {
    case ButtonCommand::Help:
      return colours::kOlive;
    case ButtonCommand::Exit:
      return colours::kDarkRed;
    case ButtonCommand::Osc2:
    case ButtonCommand::Osc3:
      return colours::kTeal;
    default:
      return colours::kDarkGrey;
  }
}

void ShowActive(QWidget& window) {
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace

MainWindow::MainWindow(Session& session, std::function<void()> endProgram)
    : QWidget(nullptr),
      session_(session),
      endProgram_(std::move(endProgram)),
      twips_(Twips::ForPrimaryScreen()) {
  setObjectName(QStringLiteral("Frmvorix"));
  setWindowTitle(QStringLiteral("Drubek  Vorix1.1"));
  // No close box, no system menu, no minimise or maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowIcon(ProgramIcon());
  ApplyWindowLook(*this, colours::kOrange);
  resize(twips_.Size(kMainClientWidth, kMainClientHeight));

  CreateLabels();
  CreateSettings();
  CreateButtons();
  CreatePictures();
  DescribeMainWindow(*this);
  widgets_.ReportChanges(this, [this](SettingId id) { SettingValueChanged(id); });
  session_.Attach(*this, *this);

  // The start-up sequence: Save .Wav and Play wait for the first note, the
  // progress bar starts 1 twip wide, and the session sets the rest.
  cmdSavWav->setEnabled(false);
  Command1->setEnabled(false);
  SetProgressWidth(1);
  started_ = session_.StartUp();

  // Key presses reach the window before the control with the focus does.
  // They come to the window's native handle once each, however far they
  // travel among the controls afterwards; the handle is looked up per event,
  // as it may be recreated.
  QApplication::instance()->installEventFilter(this);
}

MainWindow::~MainWindow() {
  ending_ = true;
  session_.Detach();
}

void MainWindow::CreateLabels() {
  for (const LabelPlace& label : MainWindowLabels()) {
    const QString text = label.text ? QString::fromLatin1(label.text) : kWebAddress;
    QLabel* made = MakeLabel(this, QString::fromLatin1(label.objectName),
                             Place(twips_, label.place), text, LookOf(label.style));
    if (label.style == LabelStyle::KeyboardActive) Lblkeys = made;
  }
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    Lblos1[osc] = findChild<QLabel*>(QStringLiteral("Lblos1(%1)").arg(osc));
  }
}

void MainWindow::CreateSettings() {
  for (const SettingPlace& setting : MainWindowSettings()) {
    const SettingInfo& info = kSettings[setting.id];
    const QString caption =
        info.kind == ControlKind::CheckBox ? QString::number(info.osc + 1) : QString();
    widgets_.Create(this, setting.id, Place(twips_, setting.place), caption);
  }
  CreateModRows(this, 0, MainWindowRows(), twips_, widgets_);
}

void MainWindow::CreateButtons() {
  for (const ButtonPlace& entry : MainWindowButtons()) {
    auto* button = new GraphicalButton(ButtonColour(entry.command), this);
    button->setObjectName(QString::fromLatin1(entry.objectName));
    if (entry.tooltip) {
      button->setToolTip(QString::fromLatin1(entry.tooltip));
      button->setIcon(QIcon(DrawToolbarPicture(PictureOf(entry.command), devicePixelRatioF())));
      button->setIconSize(QSize(20, 20));
    } else {
      button->setText(QString::fromLatin1(entry.caption));
      button->setFont(TahomaFont(6));
    }
    button->setGeometry(Place(twips_, entry.place));
    const ButtonCommand command = entry.command;
    connect(button, &QPushButton::clicked, this, [this, command] { RunCommand(command); });
    if (command == ButtonCommand::SaveWav) cmdSavWav = button;
    if (command == ButtonCommand::Play) Command1 = button;
  }
}

void MainWindow::CreatePictures() {
  Picture1 = new NotePicture(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setGeometry(Place(twips_, kBannerPlace));

  picProg = new QWidget(this);
  picProg->setObjectName(QStringLiteral("picProg"));
  SetColours(*picProg, colours::kGreen, colours::kGreen);
  picProg->setGeometry(Place(twips_, kProgressBarPlace));
  picProg->raise();
}

void MainWindow::RunCommand(ButtonCommand command) {
  switch (command) {
    case ButtonCommand::New:
      return New();
    case ButtonCommand::Open:
      return Open();
    case ButtonCommand::Save:
      return Save();
    case ButtonCommand::SaveWav:
      return SaveWav();
    case ButtonCommand::Generate:
      return Generate();
    case ButtonCommand::Play:
      return Replay();
    case ButtonCommand::Help:
      return ShowHelp();
    case ButtonCommand::Exit:
      return Exit();
    case ButtonCommand::Osc2:
      return ShowPanel(1);
    case ButtonCommand::Osc3:
      return ShowPanel(2);
  }
}

SettingWidgets* MainWindow::WidgetsOf(SettingId id, bool createPanel) {
  const Window window = kSettings[id].window;
  if (window == Window::Main) return &widgets_;
  const int osc = window == Window::Osc2 ? 1 : 2;
  OscillatorPanel* panel = createPanel ? &Panel(osc) : ExistingPanel(osc);
  return panel ? &panel->Widgets() : nullptr;
}

int MainWindow::ControlValue(SettingId id) {
  return WidgetsOf(id, true)->Value(id);
}

void MainWindow::SetControlValue(SettingId id, int value) {
  WidgetsOf(id, true)->SetValue(id, value);
}

void MainWindow::SettingValueChanged(SettingId id) {
  if (!ending_) session_.ControlChanged(id);
}

OscillatorPanel* MainWindow::ExistingPanel(int osc) const {
  return panels_[osc - 1].get();
}

OscillatorPanel& MainWindow::Panel(int osc) {
  std::unique_ptr<OscillatorPanel>& panel = panels_[osc - 1];
  if (panel) return *panel;
  panel = std::make_unique<OscillatorPanel>(osc, twips_);
  panel->Widgets().ReportChanges(this, [this](SettingId id) { SettingValueChanged(id); });
  connect(panel.get(), &OscillatorPanel::activated, Lblkeys, &QWidget::hide);
  if (osc == 1) {
    connect(panel.get(), &OscillatorPanel::focusLost, this, [this] {
      if (!ending_) session_.PanelLostFocus();
    });
  }
  connect(panel.get(), &OscillatorPanel::closedByUser, this, [this, osc] { DestroyPanel(osc); });
  return *panel;
}

void MainWindow::DestroyPanel(int osc) {
  OscillatorPanel* panel = panels_[osc - 1].release();
  if (panel == nullptr) return;
  panel->disconnect(this);
  panel->disconnect(Lblkeys);
  for (QObject* child : panel->findChildren<QObject*>()) child->disconnect(this);
  panel->deleteLater();
  if (!ending_) session_.PanelClosed(osc);
}

HelpDialog* MainWindow::ExistingHelp() const {
  return dialog_.get();
}

HelpDialog& MainWindow::Help() {
  if (dialog_) return *dialog_;
  dialog_ = std::make_unique<HelpDialog>(twips_);
  connect(dialog_.get(), &HelpDialog::activated, Lblkeys, &QWidget::hide);
  connect(dialog_.get(), &HelpDialog::closedByUser, this, &MainWindow::DestroyHelpDialog);
  return *dialog_;
}

void MainWindow::DestroyHelpDialog() {
  HelpDialog* dialog = dialog_.release();
  if (dialog == nullptr) return;
  dialog->disconnect(this);
  dialog->disconnect(Lblkeys);
  dialog->deleteLater();
}

void MainWindow::ShowPanel(int osc) {
  ShowActive(Panel(osc));
}

void MainWindow::ShowHelp() {
  ShowActive(Help());
}

void MainWindow::HideForExit() {
  Lblkeys->hide();
  Panel(1).hide();
  Panel(2).hide();
  Help().hide();
}

void MainWindow::ShowTones(const OscTones& tones) {
  const auto texts = ShowTonesText(tones);
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    SetLabelText(*Lblos1[osc], QString::fromStdString(texts[osc]));
  }
}

void MainWindow::ShowProgress(std::int32_t sample, std::int32_t) {
  SetProgressWidth(ProgressBarWidth(sample));
}

void MainWindow::SetProgressWidth(float widthTwips) {
  progressTwips_ = widthTwips;
  // The bar never vanishes entirely: at start it is 1 twip wide.
  const int pixels = std::max(1, twips_.ToPixels(widthTwips));
  if (pixels != picProg->width()) picProg->resize(pixels, picProg->height());
}

void MainWindow::EnableReplay() {
  cmdSavWav->setEnabled(true);
  Command1->setEnabled(true);
}

void MainWindow::ShowHeard(std::span<const std::int16_t> mix) {
  Picture1->ShowWaveform({mix.begin(), mix.end()});
}

void MainWindow::Generate() {
  session_.TellOnce(session_.Generate());
}

void MainWindow::Replay() {
  session_.TellOnce(session_.Replay());
}

void MainWindow::SaveWav() {
  session_.Tell("Save .Wav", session_.SaveWav());
}

void MainWindow::KeyDown(int keyCode) {
  session_.TellOnce(session_.PressKey(keyCode));
}

void MainWindow::New() {
  session_.TellOnce(session_.New());
}

void MainWindow::Open() {
  session_.Tell("Open Preset", session_.OpenPreset());
}

void MainWindow::Save() {
  session_.Tell("Save Preset", session_.SavePreset());
}

void MainWindow::Exit() {
  if (!session_.Exit()) return;
  ending_ = true;
  endProgram_();
}

void MainWindow::TellAboutSoundOutput() {
  session_.TellOnce(started_);
  session_.TellAboutSoundOutput();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWindowType() && watched == windowHandle()) {
    KeyDown(static_cast<QKeyEvent*>(event)->key());
  }
  return false;  // the key goes on to the control with the focus
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Lblkeys->show();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (ending_) {
    event->accept();
    return;
  }
  // The window has no close box; where the window manager offers a close
  // anyway, it asks as Exit does.
  event->ignore();
  Exit();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  QTimer::singleShot(0, this, &MainWindow::TellAboutSoundOutput);
}

void MainWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawFrameLines(painter, MainWindowLines(), twips_, palette().color(QPalette::WindowText));
}

}  // namespace vorix

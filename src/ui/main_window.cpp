/*
 * Builds the main window from tables of places in twips and passes events between the controls,
 * the undo history and the session. A setting the user or the program changes reports to
 * SettingValueChanged, which goes through the history to the session; a change by the user also
 * "lands" once it is complete. Commands, keys and MIDI notes go to the session, and the status it
 * returns is handed back to it to be told. The oscillator panels and the help window are built
 * when first needed and dropped when the user closes them, so code that reaches for one must allow
 * for its absence. Once ending_ is set, late notes, files and control changes are ignored.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRect>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "ui/desktop_recent_files.h"
#include "ui/file_drops.h"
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

// Values left out of a row take LabelLook's defaults: left and top, orange behind, the window's
// text colour, no border and no wrap. SmallPrint leaves the switch and takes the look at the end.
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

// Clears just the minimised bit, so another state such as maximised is kept. The raise and the
// activation matter for a window that is already visible but lies behind others, where show()
// alone changes nothing.
void ShowActive(QWidget& window) {
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace

// The order matters. The controls exist before they are watched, so the making of them is not
// reported as a change, and they are watched before the session is attached and started, as
// start-up may already set them. The event filter comes last, when a key press finds everything in
// place.
MainWindow::MainWindow(Session& session, std::function<void()> endProgram, WaitLimit deviceWaits)
    : QWidget(nullptr),
      session_(session),
      endProgram_(std::move(endProgram)),
      twips_(Twips::ForPrimaryScreen()),
      history_([this](SettingId id, int value) { SetControlValue(id, value); },
               [this](Window panel) { ShowPanel(PanelOscillator(panel)); }) {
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
  CreateContextMenu();
  drops_ = new FileDrops([this](const std::filesystem::path& file) { OpenPresetFile(file); }, this);
  drops_->Watch(*this);
  DescribeMainWindow(*this);
  WatchSettings(widgets_);
  session_.Attach(*this, *this);
  // The menu item was ticked before its signal was connected, so the session has not yet heard of
  // the stored choice.
  session_.SetPlayOnChange(desk_.PlayOnChange());

  // The start-up sequence: Save .Wav and Play wait for the first note, the
  // progress bar starts 1 twip wide, and the session sets the rest.
  cmdSavWav->setEnabled(false);
  Command1->setEnabled(false);
  SetProgressWidth(1);
  // Set before StartUp, so that the limit already holds if starting has to wait for the device.
  session_.device().LimitWaits(deviceWaits);
  // The result is kept, not told here: the window is not on screen yet. TellAboutSoundOutput
  // passes it on after the first show.
  started_ = session_.StartUp();

  // Key presses reach the window before the control with the focus does.
  // They come to the window's native handle once each, however far they
  // travel among the controls afterwards; the handle is looked up per event,
  // as it may be recreated.
  QApplication::instance()->installEventFilter(this);
  // A slider's moves stop merging into one undo step once the user turns to
  // anything else.
  connect(qApp, &QApplication::focusChanged, this, [this] { history_.EndMerge(); });
}

MainWindow::~MainWindow() {
  // The panels are destroyed after this body, and going away can make them lose focus; the flag
  // keeps their handlers from calling the session then.
  ending_ = true;
  // The stack says it is empty again as it goes, after this window's menu.
  history_.Stack().disconnect(this);
  // The session is held by reference and is not destroyed with the window, so it must let go of
  // the window here.
  session_.Detach();
}

// A table row without a text stands for the web address.
void MainWindow::CreateLabels() {
  for (const LabelPlace& label : MainWindowLabels()) {
    const QString text = label.text ? QString::fromLatin1(label.text) : kWebAddress;
    QLabel* made = MakeLabel(this, QString::fromLatin1(label.objectName),
                             Place(twips_, label.place), text, LookOf(label.style));
    if (label.style == LabelStyle::KeyboardActive) Lblkeys = made;
  }
  // Found by object name, so the table must hold a label "Lblos1(0)" and so on for each
  // oscillator. ShowTones uses these pointers without checking them.
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    Lblos1[osc] = findChild<TextLabel*>(QStringLiteral("Lblos1(%1)").arg(osc));
  }
}

void MainWindow::CreateSettings() {
  for (const SettingPlace& setting : MainWindowSettings()) {
    // A check box is captioned with its oscillator's number counted from 1, so osc 0 shows "1";
    // other kinds of control get no caption.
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
    // The tooltip decides the kind of button: a row that has one becomes a picture button, and a
    // row without one shows its caption as text.
    if (entry.tooltip) {
      button->setToolTip(QString::fromLatin1(entry.tooltip));
      button->setIcon(QIcon(DrawToolbarPicture(PictureOf(entry.command), devicePixelRatioF())));
      button->setIconSize(QSize(20, 20));
    } else {
      button->setText(QString::fromLatin1(entry.caption));
      button->setFont(TahomaFont(6));
    }
    button->setGeometry(Place(twips_, entry.place));
    // Copied so that the click handler keeps its own command and does not refer to the loop's
    // entry.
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
  // Siblings made later already lie on top; raising states outright that the bar is to cover
  // whatever it overlaps. Later changes touch its width alone, so place and height are settled
  // here.
  picProg->raise();
}

void MainWindow::CreateContextMenu() {
  contextMenu_ = new QMenu(this);
  contextMenu_->setObjectName(QStringLiteral("mnuWindow"));
  // A popup takes no palette from its window; it keeps the windows' light
  // look under a dark theme all the same.
  contextMenu_->setPalette(FixedPalette(colours::kLightGrey));
  // Ctrl+Z plays Z's note here, as every Ctrl+letter plays its letter's; the
  // classic undo keys match no letter.
  undoAction_ = new QAction(this);
  undoAction_->setObjectName(QStringLiteral("mnuUndo"));
  undoAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Backspace));
  connect(undoAction_, &QAction::triggered, this, &MainWindow::Undo);
  redoAction_ = new QAction(this);
  redoAction_->setObjectName(QStringLiteral("mnuRedo"));
  redoAction_->setShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Backspace));
  connect(redoAction_, &QAction::triggered, this, &MainWindow::Redo);
  saveMixAction_ = new QAction(QStringLiteral("Save Mix As\u2026"), this);
  saveMixAction_->setObjectName(QStringLiteral("mnuSaveMix"));
  // Like Save .Wav, it waits for the first note.
  saveMixAction_->setEnabled(false);
  connect(saveMixAction_, &QAction::triggered, this, &MainWindow::SaveMixAs);

  // The shortcuts work whether or not the menu is open.
  addAction(undoAction_);
  addAction(redoAction_);
  contextMenu_->addAction(undoAction_);
  contextMenu_->addAction(redoAction_);
  contextMenu_->addSeparator();
  contextMenu_->addAction(saveMixAction_);
  contextMenu_->addSeparator();
  recentMenu_ = contextMenu_->addMenu(QStringLiteral("Recent Presets"));
  recentMenu_->setObjectName(QStringLiteral("mnuRecent"));
  recentMenu_->setPalette(FixedPalette(colours::kLightGrey));
  // Needs recentMenu_, which it fills.
  ShowRecentPresets();
  playOnChangeAction_ = new QAction(QStringLiteral("Play on Change"), this);
  playOnChangeAction_->setObjectName(QStringLiteral("mnuPlayOnChange"));
  playOnChangeAction_->setCheckable(true);
  // Ticked before the signal is connected, so restoring the stored choice does not write it back.
  playOnChangeAction_->setChecked(desk_.PlayOnChange());
  connect(playOnChangeAction_, &QAction::toggled, this, &MainWindow::SetPlayOnChange);
  contextMenu_->addAction(playOnChangeAction_);

  const QUndoStack* stack = &history_.Stack();
  connect(stack, &QUndoStack::indexChanged, this, &MainWindow::ShowUndoSteps);
  connect(stack, &QUndoStack::undoTextChanged, this, &MainWindow::ShowUndoSteps);
  connect(stack, &QUndoStack::redoTextChanged, this, &MainWindow::ShowUndoSteps);
  // Both actions were made without a text, and the stack sends no signal until something changes,
  // so the first state is set by hand.
  ShowUndoSteps();
}

// Runs for a moved index as well as for a changed text, and works everything out afresh from the
// stack, so the order of the three signals does not matter. A step called "New" reads "Undo New";
// with no step left the bare word stands, greyed.
void MainWindow::ShowUndoSteps() {
  const QUndoStack& stack = history_.Stack();
  undoAction_->setEnabled(stack.canUndo());
  undoAction_->setText(stack.canUndo() ? QStringLiteral("Undo ") + stack.undoText()
                                       : QStringLiteral("Undo"));
  redoAction_->setEnabled(stack.canRedo());
  redoAction_->setText(stack.canRedo() ? QStringLiteral("Redo ") + stack.redoText()
                                       : QStringLiteral("Redo"));
}

// Called after each open or save whatever its status: the session says whether a preset file was
// used, and without one both lists stay as they are.
void MainWindow::RememberPresetUsed() {
  const std::optional<std::filesystem::path> file = session_.TakePresetFileUsed();
  if (!file) return;
  desk_.AddRecentPreset(*file);
  ShowRecentPresets();
  // The desktop's list is a courtesy to the file choosers: where it cannot be
  // read or written it is left as it is, without a word.
  if (!AddToDesktopRecentFiles(DesktopRecentFilesPath(), *file, QApplication::applicationName(),
                               QStringLiteral("'vorix %f'"), QDateTime::currentDateTimeUtc())) {
    return;
  }
}

// Rebuilds the whole submenu, since a newly used file can change the number, and so the key, of
// the others. An empty list greys the submenu.
void MainWindow::ShowRecentPresets() {
  recentMenu_->clear();
  const QStringList& files = desk_.RecentPresets();
  for (int i = 0; i < files.size(); ++i) {
    // The number is the item's key; a file name's own ampersands stay text.
    QString text = files[i];
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The name is put in last, so a "%1" inside it is not taken for a place to fill. The first
    // file, "a&b", becomes "&1 a&&b" and shows as "1 a&b" with 1 as its key.
    QAction* item = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(text));
    item->setObjectName(QStringLiteral("mnuRecent(%1)").arg(i));
    const std::filesystem::path file = files[i].toStdString();
    connect(item, &QAction::triggered, this, [this, file] { OpenPresetFile(file); });
  }
  recentMenu_->setEnabled(!files.isEmpty());
}

// Oscillators are counted from 0, so the Osc2 button shows panel 1 and Osc3 panel 2.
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

// Returns null just when the setting belongs to a panel that does not exist and createPanel is
// false. With true, merely asking for a setting builds its panel, hidden, because the value lives
// in the control.
SettingWidgets* MainWindow::WidgetsOf(SettingId id, bool createPanel) {
  const Window window = kSettings[id].window;
  if (window == Window::Main) return &widgets_;
  const int osc = PanelOscillator(window);
  OscillatorPanel* panel = createPanel ? &Panel(osc) : ExistingPanel(osc);
  return panel ? &panel->Widgets() : nullptr;
}

int MainWindow::ControlValue(SettingId id) {
  return WidgetsOf(id, true)->Value(id);
}

// Marks the change as made by the program, so SettingValueChanged does not let it land as the
// user's. The mark is a count, not a flag: if setting one value leads to setting another, the
// inner call's end must not clear the mark for the outer one. It works for a closed panel too,
// which is built again for it.
void MainWindow::SetControlValue(SettingId id, int value) {
  SettingWidgets* widgets = WidgetsOf(id, true);
  ++settingByCode_;
  widgets->SetValue(id, value);
  --settingByCode_;
}

// Must be called once for each set of controls, as a second call would report each change twice.
// pressedValue_ is shared by all sliders; it holds the value at the latest press, for
// SliderReleased to compare with.
void MainWindow::WatchSettings(SettingWidgets& widgets) {
  widgets.ReportChanges(this, [this](SettingId id) { SettingValueChanged(id); });
  widgets.ReportReleases(this, [this](SettingId id) { SliderReleased(id); });
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (TrackBar* slider = widgets.Slider(id)) {
      connect(slider, &QSlider::sliderPressed, this,
              [this, slider] { pressedValue_ = slider->value(); });
    }
  }
}

// Passes each change on at once, but lets a user's change land only when it is complete. Dragging
// a slider from 10 to 14 reports each step with the thumb down, and lands once on release; an
// arrow key finds the thumb up and lands here. WidgetsOf cannot be null, as the signal comes from
// a control that exists: DestroyPanel cuts these connections before it lets a panel go.
void MainWindow::SettingValueChanged(SettingId id) {
  if (ending_) return;
  const bool byUser = settingByCode_ == 0;
  history_.Changed(id, WidgetsOf(id, false)->Value(id), byUser,
                   [this, id] { session_.ControlChanged(id); });
  // A drag lands when the thumb is let go; a key, the wheel or a click lands
  // at once.
  const TrackBar* slider = WidgetsOf(id, false)->Slider(id);
  if (byUser && (slider == nullptr || !slider->isSliderDown())) ChangeLanded();
}

// A thumb dragged from 40 to 55 and back to 40 is let go where it was pressed, so nothing lands.
void MainWindow::SliderReleased(SettingId id) {
  if (ending_) return;
  if (WidgetsOf(id, false)->Value(id) != pressedValue_) ChangeLanded();
}

void MainWindow::ChangeLanded() {
  session_.TellOnce(session_.ChangeLanded());
}

void MainWindow::SetPlayOnChange(bool on) {
  // Ticking the item emits toggled, which calls this method again with the item already right.
  // That inner call stores the choice, and the outer one then stores the same value once more, so
  // the recursion ends after one level.
  if (playOnChangeAction_->isChecked() != on) playOnChangeAction_->setChecked(on);
  desk_.SetPlayOnChange(on);
  session_.SetPlayOnChange(on);
}

// osc must be 1 or 2, kept at index 0 and 1; oscillator 0 has its controls in the main window and
// no panel. Null if the panel has not been built or was closed.
OscillatorPanel* MainWindow::ExistingPanel(int osc) const {
  return panels_[osc - 1].get();
}

// Returns the panel, building it hidden on first use. A rebuilt panel is a new object, so whatever
// has to follow its controls must be connected here and not in the constructor.
OscillatorPanel& MainWindow::Panel(int osc) {
  std::unique_ptr<OscillatorPanel>& panel = panels_[osc - 1];
  if (panel) return *panel;
  panel = std::make_unique<OscillatorPanel>(osc, twips_);
  WatchSettings(panel->Widgets());
  for (SettingId id = 0; id < kSettingCount; ++id) {
    // Gives the history the starting value of each control that this panel holds; ids of other
    // windows have no widget here and are skipped.
    if (panel->Widgets().Widget(id) != nullptr) history_.Made(id, panel->Widgets().Value(id));
  }
  drops_->Watch(*panel);
  connect(panel.get(), &OscillatorPanel::undoAsked, this, &MainWindow::Undo);
  connect(panel.get(), &OscillatorPanel::redoAsked, this, &MainWindow::Redo);
  // The label tells that the keyboard plays notes, and only key presses that reach the main
  // window's own handle do. It comes back in changeEvent.
  connect(panel.get(), &OscillatorPanel::activated, Lblkeys, &QWidget::hide);
  if (osc == 1) {
    connect(panel.get(), &OscillatorPanel::focusLost, this, [this] {
      if (!ending_) session_.PanelLostFocus();
    });
  }
  connect(panel.get(), &OscillatorPanel::closedByUser, this, [this, osc] { DestroyPanel(osc); });
  return *panel;
}

// Runs inside the panel's own closedByUser signal, so the object cannot be deleted on the spot. It
// is released first, so ExistingPanel already gives null, and deleteLater frees it once control is
// back in the event loop. A second call finds null and does nothing.
void MainWindow::DestroyPanel(int osc) {
  OscillatorPanel* panel = panels_[osc - 1].release();
  if (panel == nullptr) return;
  panel->disconnect(this);
  panel->disconnect(Lblkeys);
  // The sliders and check boxes are connected to this window themselves. One that still reported a
  // change would reach SettingValueChanged, where WidgetsOf now gives null.
  for (QObject* child : panel->findChildren<QObject*>()) child->disconnect(this);
  panel->deleteLater();
  history_.EndMerge();
  if (!ending_) session_.PanelClosed(osc);
}

HelpDialog* MainWindow::ExistingHelp() const {
  return dialog_.get();
}

HelpDialog& MainWindow::Help() {
  if (dialog_) return *dialog_;
  dialog_ = std::make_unique<HelpDialog>(twips_);
  drops_->Watch(*dialog_);
  connect(dialog_.get(), &HelpDialog::activated, Lblkeys, &QWidget::hide);
  connect(dialog_.get(), &HelpDialog::closedByUser, this, &MainWindow::DestroyHelpDialog);
  return *dialog_;
}

// Lets go of the dialog in the same way as DestroyPanel, as it too is called from a signal of the
// object it gives up. The next Help() builds a new one.
void MainWindow::DestroyHelpDialog() {
  HelpDialog* dialog = dialog_.release();
  if (dialog == nullptr) return;
  dialog->disconnect(this);
  dialog->disconnect(Lblkeys);
  dialog->deleteLater();
}

// The other panel, or null if there is none, is passed along for the placing: for osc 1 that is
// panel 2. The place is set before the panel is shown, so it does not appear elsewhere first.
void MainWindow::ShowPanel(int osc) {
  OscillatorPanel& panel = Panel(osc);
  panel.PlaceBeside(*this, ExistingPanel(osc == 1 ? 2 : 1));
  ShowActive(panel);
}

void MainWindow::ShowHelp() {
  ShowActive(Help());
}

// Panel and Help build a window that does not exist yet, so afterwards both panels and the help
// window exist, hidden.
void MainWindow::HideForExit() {
  Lblkeys->hide();
  Panel(1).hide();
  Panel(2).hide();
  Help().hide();
}

void MainWindow::ShowTones(const OscTones& tones) {
  const auto texts = ShowTonesText(tones);
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    // SetText, unlike QLabel's setText, also fits the font again, so a longer read-out is drawn
    // smaller instead of being cut off. An unchanged text costs nothing.
    Lblos1[osc]->SetText(QString::fromStdString(texts[osc]));
  }
}

// Samples that do not move the bar by a whole pixel leave its geometry alone and cause no
// painting. The area drawn joins the old and the new place: when the bar falls from 55 pixels to
// 1, all 55 are repainted, so no green is left behind.
void MainWindow::ShowProgress(std::int32_t sample, std::int32_t) {
  const QRect before = picProg->geometry();
  SetProgressWidth(ProgressBarWidth(sample));
  // The note renders inside this event, so the bar is drawn now, where it grew
  // or shrank, rather than once the event loop runs again.
  if (picProg->geometry() != before) repaint(before.united(picProg->geometry()));
}

void MainWindow::SetProgressWidth(float widthTwips) {
  progressTwips_ = widthTwips;
  // The bar never vanishes entirely: at start it is 1 twip wide.
  const int pixels = std::max(1, twips_.ToPixels(widthTwips));
  if (pixels != picProg->width()) picProg->resize(pixels, picProg->height());
}

// Undoes the disabling in the constructor and in CreateContextMenu. No method here turns these
// three off again.
void MainWindow::EnableReplay() {
  cmdSavWav->setEnabled(true);
  Command1->setEnabled(true);
  saveMixAction_->setEnabled(true);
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

void MainWindow::PlayMidiNote(int note) {
  // A note that was on its way when Exit was confirmed is not played.
  if (ending_) return;
  session_.TellOnce(session_.PlayMidiNote(note));
}

void MainWindow::New() {
  Status status = Status::Ok();
  // The function writes to the local status by reference, so it has to have run by the time Record
  // returns; the next line reads the result. Open and OpenPresetFile rely on the same.
  history_.Record(QStringLiteral("New"), [this, &status] { status = session_.New(); });
  session_.TellOnce(status);
}

void MainWindow::Open() {
  Status status = Status::Ok();
  history_.Record(QStringLiteral("Open Preset"),
                  [this, &status] { status = session_.OpenPreset(); });
  // Comes before Tell, so the recent list is up to date before the user is told anything.
  RememberPresetUsed();
  session_.Tell("Open Preset", status);
}

void MainWindow::OpenPresetFile(const std::filesystem::path& file) {
  // A file that arrives while the program ends is not opened.
  if (ending_) return;
  Status status = Status::Ok();
  history_.Record(QStringLiteral("Open Preset"),
                  [this, &status, &file] { status = session_.OpenDroppedPreset(file); });
  RememberPresetUsed();
  session_.Tell("Open Preset", status);
}

void MainWindow::Save() {
  const Status status = session_.SavePreset();
  RememberPresetUsed();
  session_.Tell("Save Preset", status);
}

// The panels ask for this by signal, past the greyed menu action, so the check is needed here as
// well; without it a request with nothing to undo would still land a change. The values are set by
// SetControlValue and do not land by themselves, so the whole step lands once at the end. Redo
// works alike.
void MainWindow::Undo() {
  if (!history_.Stack().canUndo()) return;
  history_.Undo();
  ChangeLanded();
}

void MainWindow::Redo() {
  if (!history_.Stack().canRedo()) return;
  history_.Redo();
  ChangeLanded();
}

void MainWindow::SaveMixAs() {
  session_.Tell("Save Mix As", session_.SaveMixAs());
}

// If the session declines, the program simply goes on. ending_ is set before endProgram_ is
// called, so that a close event which follows is accepted and does not ask again.
void MainWindow::Exit() {
  if (!session_.Exit()) return;
  ending_ = true;
  endProgram_();
}

void MainWindow::TellAboutSoundOutput() {
  session_.TellOnce(started_);
  session_.TellAboutSoundOutput();
}

// Sees the events of every object in the program, so a key press counts only when it is addressed
// to this window's native handle. Keys typed in a panel or in the help window come to another
// handle and play nothing from here.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (watched->isWindowType() && watched == windowHandle()) {
        KeyDown(static_cast<QKeyEvent*>(event)->key());
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      // A drag ends with the button's release, and a press starts anew.
      history_.EndMerge();
      break;
    default:
      break;
  }
  return false;  // the event goes on to the control with the focus
}

// The label is shown when this window becomes active, and hidden by the panels and the help window
// when they do. Turning to another program does not change it.
void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Lblkeys->show();
}

// Even when the user confirms, this event stays ignored; the program ends through endProgram_, and
// a close event after that takes the first branch.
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

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  // popup returns at once, and the chosen action arrives later through its signal.
  contextMenu_->popup(event->globalPos());
  event->accept();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window can be shown again, for instance by ShowActive or after being hidden; without this
  // check each time would start another watch timer and repeat the start-up message.
  if (shown_) return;
  shown_ = true;
  // A delay of 0 runs the call once the event loop is reached again, after this show event has
  // been dealt with, so a message does not hold up the showing of the window.
  QTimer::singleShot(0, this, &MainWindow::TellAboutSoundOutput);
  // A sound output that goes away is told when it goes, not at the next note.
  auto* watch = new QTimer(this);
  connect(watch, &QTimer::timeout, this, [this] { session_.WatchSoundOutput(); });
  watch->start(1000);
}

// The lines take the window's own text colour from its palette, where the help window uses a fixed
// one.
void MainWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawFrameLines(painter, MainWindowLines(), twips_, palette().color(QPalette::WindowText));
}

}  // namespace vorix

#include "ui/window_access.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QString>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "synth/settings.h"
#include "ui/main_window_layout.h"
#include "ui/setting_widgets.h"

namespace vorix {

namespace {

// What a screen reader says about a button besides its name; the toolbar
// buttons are named by their tooltips.
struct ButtonSpeech {
  ButtonCommand command;
  const char* name;  // null: the tooltip
  const char* description;
};

constexpr std::array<ButtonSpeech, 10> kButtonSpeech = {{
    {ButtonCommand::New, nullptr,
     "Restores the settings saved in reset.bob, or the settings Vorix starts with"},
    {ButtonCommand::Open, nullptr, "Opens a preset file and plays a note with it"},
    {ButtonCommand::Save, nullptr, "Saves the settings in a preset file"},
    {ButtonCommand::SaveWav, nullptr,
     "Saves the last note as osc1.wav to osc3.wav, one file for each oscillator switched on"},
    {ButtonCommand::Generate, nullptr, "Makes a note with the settings and plays it"},
    {ButtonCommand::Play, nullptr, "Plays the last note again"},
    {ButtonCommand::Help, nullptr, "Shows the help window"},
    {ButtonCommand::Exit, nullptr, "Asks whether to end Vorix"},
    {ButtonCommand::Osc2, "Oscillator 2 panel", "Shows the modulator rows of oscillator 2"},
    {ButtonCommand::Osc3, "Oscillator 3 panel", "Shows the modulator rows of oscillator 3"},
}};

const ButtonSpeech& SpeechOf(ButtonCommand command) {
  for (const ButtonSpeech& speech : kButtonSpeech) {
    if (speech.command == command) return speech;
  }
  return kButtonSpeech.front();
}

// A label as a screen reader hears it. One with a name of its own, such as
// a pitch read-out, gives its text as its value and, unless it has a
// description, as that too, so that the reader says both; it labels its
// buddy.
class AccessibleLabel final : public QAccessibleWidget {
 public:
  explicit AccessibleLabel(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

  QString text(QAccessible::Text kind) const override {
    const QString own = widget()->accessibleName();
    switch (kind) {
      case QAccessible::Name:
        return own.isEmpty() ? label()->text() : own;
      case QAccessible::Value:
        return label()->text();
      case QAccessible::Description:
        if (!widget()->accessibleDescription().isEmpty()) return widget()->accessibleDescription();
        return own.isEmpty() ? QString() : label()->text();
      default:
        return QAccessibleWidget::text(kind);
    }
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto related = QAccessibleWidget::relations(match);
    if ((match & QAccessible::Labelled) && label()->buddy() != nullptr) {
      if (QAccessibleInterface* buddy = QAccessible::queryAccessibleInterface(label()->buddy())) {
        related.append({buddy, QAccessible::Labelled});
      }
    }
    return related;
  }

 private:
  const QLabel* label() const { return static_cast<const QLabel*>(widget()); }
};

// The roles of the program's own widget classes.
QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  if (className == QLatin1String("vorix::MainWindow") ||
      className == QLatin1String("vorix::OscillatorPanel")) {
    return new QAccessibleWidget(widget, QAccessible::Window);
  }
  if (className == QLatin1String("vorix::HelpDialog")) {
    return new QAccessibleWidget(widget, QAccessible::Dialog);
  }
  if (className == QLatin1String("vorix::NotePicture")) {
    return new QAccessibleWidget(widget, QAccessible::Graphic);
  }
  if (className == QLatin1String("vorix::TextLabel")) return new AccessibleLabel(widget);
  return nullptr;
}

template <typename T = QWidget>
T* Child(QWidget& window, const char* name) {
  return window.findChild<T*>(QString::fromLatin1(name));
}

// Keeps a control out of the focus chain while it lies outside its window.
class ReachWhileInside final : public QObject {
 public:
  ReachWhileInside(QWidget& window, QWidget& control) : QObject(&control), control_(control) {
    window.installEventFilter(this);
    Update(window);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) Update(*static_cast<QWidget*>(watched));
    return false;
  }

 private:
  void Update(const QWidget& window) {
    const bool inside = window.rect().contains(control_.geometry());
    control_.setFocusPolicy(inside ? Qt::StrongFocus : Qt::NoFocus);
  }

  QWidget& control_;
};

// The main window's controls in the order the keyboard focus visits them,
// which is the order of reading: the toolbar first; then the left part of
// the window, where oscillator 1's rows stand (the envelopes above them,
// then the rows), and the right-hand column, each part line by line from
// the top, a line from the left; and last the panel buttons below the
// window's start size. The settings' controls are found from the settings
// table and placed by where they stand, so that a new one needs no place of
// its own here.
std::vector<QWidget*> MainWindowFocusOrder(QWidget& window) {
  std::vector<QWidget*> toolbar;
  std::vector<QWidget*> below;
  for (const ButtonPlace& place : MainWindowButtons()) {
    if (QWidget* button = Child(window, place.objectName)) {
      (place.tooltip != nullptr ? toolbar : below).push_back(button);
    }
  }
  const auto control = [&window](SettingId id) {
    return Child(window, ControlObjectName(id).toLatin1().constData());
  };
  QWidget* rowsEnd = control(DivideSetting(0, 0));
  const int leftPartEnd = rowsEnd != nullptr ? rowsEnd->geometry().right() : 0;
  std::vector<QWidget*> leftPart;
  std::vector<QWidget*> rightColumn;
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (kSettings[id].window != Window::Main) continue;
    if (QWidget* setting = control(id)) {
      (setting->geometry().left() < leftPartEnd ? leftPart : rightColumn).push_back(setting);
    }
  }
  const auto readFirst = [](const QWidget* a, const QWidget* b) {
    return std::pair(a->geometry().top(), a->geometry().left()) <
           std::pair(b->geometry().top(), b->geometry().left());
  };
  std::stable_sort(leftPart.begin(), leftPart.end(), readFirst);
  std::stable_sort(rightColumn.begin(), rightColumn.end(), readFirst);

  std::vector<QWidget*> order = toolbar;
  for (const std::vector<QWidget*>* part : {&leftPart, &rightColumn, &below}) {
    order.insert(order.end(), part->begin(), part->end());
  }
  return order;
}

void ChainFocus(const std::vector<QWidget*>& order) {
  for (std::size_t at = 1; at < order.size(); ++at) {
    QWidget::setTabOrder(order[at - 1], order[at]);
  }
}

}  // namespace

void DescribeMainWindow(QWidget& window) {
  InstallAccessibleRoles();
  // Qt leaves a control that takes no focus out of the order it is given,
  // so the order goes first. The focus starts where it always has, on the
  // first envelope slider, where Space and Enter press nothing.
  ChainFocus(MainWindowFocusOrder(window));
  if (QWidget* start =
          Child(window, ControlObjectName(EnvelopeSetting(0)).toLatin1().constData())) {
    start->setFocus(Qt::OtherFocusReason);
  }

  for (const ButtonPlace& place : MainWindowButtons()) {
    auto* button = Child<QAbstractButton>(window, place.objectName);
    if (button == nullptr) continue;
    const ButtonSpeech& speech = SpeechOf(place.command);
    button->setAccessibleName(QString::fromLatin1(speech.name ? speech.name : place.tooltip));
    button->setAccessibleDescription(QString::fromLatin1(speech.description));
    if (place.tooltip == nullptr) new ReachWhileInside(window, *button);
  }

  // Each read-out shows the pitch that its oscillator's slider sets.
  constexpr std::array<SettingId, kOscillatorCount> kShownBy = {kToneSetting, kDetune2Setting,
                                                                kDetune3Setting};
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    const QByteArray name = QStringLiteral("Lblos1(%1)").arg(osc).toLatin1();
    auto* readOut = Child<QLabel>(window, name.constData());
    if (readOut == nullptr) continue;
    readOut->setAccessibleName(QStringLiteral("Pitch of oscillator %1").arg(osc + 1));
    readOut->setBuddy(Child(window, ControlObjectName(kShownBy[osc]).toLatin1().constData()));
  }

  if (QWidget* picture = Child(window, "Picture1")) {
    picture->setAccessibleName(QStringLiteral("Picture of the last note"));
    picture->setAccessibleDescription(
        QStringLiteral("The waveform of the last note as it was played; the program's name "
                       "before the first note"));
  }
  if (QWidget* progress = Child(window, "picProg")) {
    progress->setAccessibleName(QStringLiteral("Progress of the note"));
  }
}

void InstallAccessibleRoles() {
  [[maybe_unused]] static const bool installed = [] {
    QAccessible::installFactory(&AccessibleFor);
    return true;
  }();
}

}  // namespace vorix

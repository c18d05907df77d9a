#include "ui/setting_widgets.h"

#include "ui/fonts.h"
#include "ui/palette.h"

namespace vorix {

QString ControlObjectName(SettingId id) {
  const SettingInfo& info = kSettings[id];
  QString name = QString::fromLatin1(info.control.data(), qsizetype(info.control.size()));
  if (info.index >= 0) name += QStringLiteral("(%1)").arg(info.index);
  return name;
}

QString AccessibleSettingName(SettingId id) {
  const SettingInfo& info = kSettings[id];
  const int osc = info.osc + 1;
  const auto row = [&info, osc](const char* what) {
    return QStringLiteral("Oscillator %1, row %2, %3").arg(osc).arg(info.row + 1).arg(what);
  };
  switch (info.group) {
    case SettingGroup::RowSwitch:
      return row("on");
    case SettingGroup::Multiply:
      return row("Multiply");
    case SettingGroup::Divide:
      return row("Divide");
    case SettingGroup::Envelope:
      return QStringLiteral("Envelope of oscillator %1").arg(osc);
    case SettingGroup::Tone:
      return QStringLiteral("Tone of oscillator %1").arg(osc);
    case SettingGroup::Detune:
      return QStringLiteral("Detune of oscillator %1").arg(osc);
    case SettingGroup::OscSwitch:
      return QStringLiteral("Oscillator %1, on").arg(osc);
    case SettingGroup::NoteLength:
      break;
  }
  return QStringLiteral("Note length");
}

QString AccessibleSettingDescription(SettingId id) {
  const SettingInfo& info = kSettings[id];
  const QString range = QStringLiteral("from %1 to %2").arg(info.minimum).arg(info.maximum);
  switch (info.group) {
    case SettingGroup::RowSwitch:
      return QStringLiteral("Switches modulator row %1 of oscillator %2 on or off")
          .arg(info.row + 1)
          .arg(info.osc + 1);
    case SettingGroup::Multiply:
    case SettingGroup::Divide:
      return QStringLiteral("Changes the frequency of modulator row %1, %2")
          .arg(info.row + 1)
          .arg(range);
    case SettingGroup::Envelope:
      return QStringLiteral("The volume envelope, from decay on the left to attack on the right");
    case SettingGroup::Tone:
      return QStringLiteral("The pitch in hertz, %1 from the top; a letter key sets it too")
          .arg(range);
    case SettingGroup::Detune:
      return QStringLiteral("Hertz added to the tone of oscillator 1, %1 from the top").arg(range);
    case SettingGroup::OscSwitch:
      return info.osc == 0 ? QStringLiteral("Switches oscillator 1 on or off")
                           : QStringLiteral(
                                 "Switches oscillator %1 on or off; on, it shows the "
                                 "panel of its modulator rows")
                                 .arg(info.osc + 1);
    case SettingGroup::NoteLength:
      break;
  }
  return QStringLiteral("In samples, %1").arg(range);
}

QWidget* SettingWidgets::Create(QWidget* parent, SettingId id, const QRect& place,
                                const QString& caption) {
  const SettingInfo& info = kSettings[id];
  QWidget* widget = nullptr;
  if (info.kind == ControlKind::Slider) {
    widget = new TrackBar(info.orientation == Orientation::Vertical ? Qt::Vertical : Qt::Horizontal,
                          info.minimum, info.maximum, info.tickSpacing, info.createdWith, parent);
  } else {
    auto* box = new StateCheckBox(caption, info.createdWith, parent);
    box->setCursor(Qt::CrossCursor);
    box->setFont(SansSerifFont());
    QPalette colours = box->palette();
    colours.setColor(QPalette::Window, colours::kOrange);
    box->setPalette(colours);
    box->setAutoFillBackground(true);
    widget = box;
  }
  widget->setObjectName(ControlObjectName(id));
  widget->setAccessibleName(AccessibleSettingName(id));
  widget->setAccessibleDescription(AccessibleSettingDescription(id));
  widget->setGeometry(place);
  widgets_[id] = widget;
  return widget;
}

TrackBar* SettingWidgets::Slider(SettingId id) const {
  return qobject_cast<TrackBar*>(widgets_[id]);
}

StateCheckBox* SettingWidgets::CheckBox(SettingId id) const {
  return qobject_cast<StateCheckBox*>(widgets_[id]);
}

int SettingWidgets::Value(SettingId id) const {
  if (const TrackBar* slider = Slider(id)) return slider->value();
  return CheckBox(id)->Value();
}

void SettingWidgets::SetValue(SettingId id, int value) {
  if (TrackBar* slider = Slider(id)) {
    slider->setValue(value);
  } else {
    CheckBox(id)->SetValue(value);
  }
}

void SettingWidgets::ReportChanges(QObject* context,
                                   const std::function<void(SettingId)>& changed) const {
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (TrackBar* slider = Slider(id)) {
      QObject::connect(slider, &QSlider::valueChanged, context, [changed, id] { changed(id); });
    } else if (StateCheckBox* box = CheckBox(id)) {
      QObject::connect(box, &StateCheckBox::valueChanged, context, [changed, id] { changed(id); });
    }
  }
}

}  // namespace vorix

/*
 * Builds the slider or check box of each setting from its row in the settings table and keeps it
 * in an array indexed by setting number. Reading, setting and signal hookup all go through that
 * array, where a null entry means the setting has no control here. Controls must therefore be
 * created before their values are used or their changes reported.
 */
#include "ui/setting_widgets.h"

#include "synth/setting_text.h"
#include "ui/fonts.h"
#include "ui/palette.h"

namespace vorix {

QString ControlObjectName(SettingId id) {
  const SettingInfo& info = kSettings[id];
  QString name = QString::fromLatin1(info.control.data(), qsizetype(info.control.size()));
  // A negative index marks a control that stands alone, so its name gets no number.
  if (info.index >= 0) name += QStringLiteral("(%1)").arg(info.index);
  return name;
}

QString AccessibleSettingName(SettingId id) {
  return QString::fromStdString(SettingText(GroupOf(id).accessibleName, id));
}

QString AccessibleSettingDescription(SettingId id) {
  QString description = QString::fromStdString(SettingText(GroupOf(id).accessibleDescription, id));
  // A switch that brings up a panel says so where its oscillator has one.
  if (GroupOf(id).bringsUpPanels && kSettings[id].osc > 0) {
    description += QStringLiteral("; on, it shows the panel of its modulator rows");
  }
  return description;
}

QWidget* SettingWidgets::Create(QWidget* parent, SettingId id, const QRect& place,
                                const QString& caption) {
  const SettingInfo& info = kSettings[id];
  QWidget* widget = nullptr;
  if (info.kind == ControlKind::Slider) {
    auto* slider =
        new TrackBar(info.orientation == Orientation::Vertical ? Qt::Vertical : Qt::Horizontal,
                     info.minimum, info.maximum, info.tickSpacing, info.createdWith, parent);
    if (!tips_) tips_ = std::make_unique<SliderValueTips>();
    tips_->Watch(*slider, id);
    widget = slider;
  } else {
    auto* box = new StateCheckBox(caption, info.createdWith, parent);
    box->setCursor(Qt::CrossCursor);
    box->setFont(SansSerifFont());
    // This local does not hide the namespace in colours::kOrange, because lookup before :: ignores
    // variables.
    QPalette colours = box->palette();
    colours.setColor(QPalette::Window, colours::kOrange);
    box->setPalette(colours);
    // Without this Qt would not fill the box with its Window colour, and the parent's background
    // would show.
    box->setAutoFillBackground(true);
    widget = box;
  }
  widget->setObjectName(ControlObjectName(id));
  widget->setAccessibleName(AccessibleSettingName(id));
  widget->setAccessibleDescription(AccessibleSettingDescription(id));
  widget->setGeometry(place);
  // A plain pointer that owns nothing; creating the same setting again replaces it.
  widgets_[id] = widget;
  return widget;
}

// The cast gives null both for an empty entry and for a check box, so callers can use it to tell
// the kinds apart.
TrackBar* SettingWidgets::Slider(SettingId id) const {
  return qobject_cast<TrackBar*>(widgets_[id]);
}

StateCheckBox* SettingWidgets::CheckBox(SettingId id) const {
  return qobject_cast<StateCheckBox*>(widgets_[id]);
}

// Call it only for a setting created here: whatever is not a slider is taken to be a check box,
// without a null check.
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

// Connects only the controls that exist now; one created later needs another call, which would
// connect the earlier ones twice.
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

void SettingWidgets::ReportReleases(QObject* context,
                                    const std::function<void(SettingId)>& released) const {
  for (SettingId id = 0; id < kSettingCount; ++id) {
    if (TrackBar* slider = Slider(id)) {
      QObject::connect(slider, &QSlider::sliderReleased, context, [released, id] { released(id); });
    }
  }
}

}  // namespace vorix

#include "ui/mod_rows.h"

#include "ui/fonts.h"
#include "ui/palette.h"

namespace vorix {

namespace {

constexpr int kRowSpacing = 360;
constexpr int kControlHeight = 255;
constexpr int kSwitchWidth = 375;

QString ControlName(const SettingInfo& info) {
  QString name = QString::fromLatin1(info.control.data(), qsizetype(info.control.size()));
  if (info.index >= 0) name += QStringLiteral("(%1)").arg(info.index);
  return name;
}

}  // namespace

TrackBar* CreateTrackBar(QWidget* parent, SettingId id, const QRect& place) {
  const SettingInfo& info = kSettings[id];
  auto* slider =
      new TrackBar(info.orientation == Orientation::Vertical ? Qt::Vertical : Qt::Horizontal,
                   info.minimum, info.maximum, info.tickSpacing, info.createdWith, parent);
  slider->setObjectName(ControlName(info));
  slider->setGeometry(place);
  return slider;
}

StateCheckBox* CreateCheckBox(QWidget* parent, SettingId id, const QString& caption,
                              const QRect& place) {
  const SettingInfo& info = kSettings[id];
  auto* box = new StateCheckBox(caption, info.createdWith, parent);
  box->setObjectName(ControlName(info));
  box->setCursor(Qt::CrossCursor);
  box->setFont(SansSerifFont());
  QPalette colours = box->palette();
  colours.setColor(QPalette::Window, colours::kOrange);
  box->setPalette(colours);
  box->setAutoFillBackground(true);
  box->setGeometry(place);
  return box;
}

ModRowControls CreateModRows(QWidget* parent, int osc, const ModRowPlaces& places,
                             const Twips& twips) {
  ModRowControls rows;
  for (int r = 0; r < kRowsPerOscillator; ++r) {
    const int top = places.firstTop + kRowSpacing * r;
    rows.sliderFm[r] =
        CreateTrackBar(parent, MultiplySetting(osc, r),
                       twips.Rect(places.multiplyLeft, top, places.sliderWidth, kControlHeight));
    rows.ChkFm[r] =
        CreateCheckBox(parent, RowSwitchSetting(osc, r), QString::number(r + 1),
                       twips.Rect(places.switchLeft, top, kSwitchWidth, kControlHeight));
    rows.sliderharmon[r] =
        CreateTrackBar(parent, DivideSetting(osc, r),
                       twips.Rect(places.divideLeft, top, places.sliderWidth, kControlHeight));
  }
  return rows;
}

}  // namespace vorix

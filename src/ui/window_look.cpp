/*
 * Fills a palette role by role from fixed colours, puts it on a window, and hands out one Fusion
 * style object shared by all callers. Child controls inherit the palette through Qt, but a style
 * set on a widget does not pass to its children, so each control has to be given it.
 */
#include "ui/window_look.h"

#include <QApplication>
#include <QStyleFactory>

#include "ui/palette.h"

namespace vorix {

QPalette FixedPalette(const QColor& background) {
  QPalette palette;
  const auto set = [&palette](QPalette::ColorRole role, const QColor& active,
                              const QColor& disabled) {
    // Inactive matches Active, so a window keeps its colours when it loses the focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      palette.setColor(group, role, active);
    }
    palette.setColor(QPalette::Disabled, role, disabled);
  };
  const auto same = [&set](QPalette::ColorRole role, const QColor& colour) {
    set(role, colour, colour);
  };
  using colours::kDisabledText;
  same(QPalette::Window, background);
  set(QPalette::WindowText, colours::kWindowText, kDisabledText);
  same(QPalette::Base, colours::kWhite);
  same(QPalette::AlternateBase, QColor(240, 240, 240));
  set(QPalette::Text, colours::kWindowText, kDisabledText);
  set(QPalette::PlaceholderText, kDisabledText, kDisabledText);
  same(QPalette::Button, colours::kLightGrey);
  set(QPalette::ButtonText, colours::kWindowText, kDisabledText);
  same(QPalette::BrightText, colours::kWhite);
  same(QPalette::Light, colours::kWhite);
  same(QPalette::Midlight, QColor(223, 223, 223));
  same(QPalette::Mid, QColor(160, 160, 160));
  same(QPalette::Dark, colours::kShadow);
  same(QPalette::Shadow, colours::kBlack);
  set(QPalette::Highlight, colours::kHighlight, kDisabledText);
  // White when disabled too: the selection behind it is then kDisabledText instead of kHighlight.
  same(QPalette::HighlightedText, colours::kWhite);
  same(QPalette::Link, QColor(0, 0, 255));
  same(QPalette::LinkVisited, QColor(128, 0, 128));
  same(QPalette::ToolTipBase, QColor(255, 255, 225));
  same(QPalette::ToolTipText, colours::kWindowText);
  return palette;
}

void ApplyWindowLook(QWidget& window, const QColor& background) {
  window.setPalette(FixedPalette(background));
  // Makes Qt paint the palette's Window colour before the widget's own paint event.
  window.setAutoFillBackground(true);
}

QStyle& ControlStyle() {
  // Owned by the application, which outlives every window.
  static QStyle* const style = [] {
    QStyle* made = QStyleFactory::create(QStringLiteral("Fusion"));
    // QWidget::setStyle takes no ownership, so this parent is what deletes the style; the first
    // call therefore needs the application object to exist.
    made->setParent(QCoreApplication::instance());
    return made;
  }();
  return *style;
}

}  // namespace vorix

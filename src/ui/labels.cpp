#include "ui/labels.h"

#include <QApplication>

#include "ui/controls.h"

namespace vorix {

QLabel* MakeLabel(QWidget* parent, const QString& objectName, const QRect& place,
                  const QString& text, const LabelLook& look) {
  auto* label = new QLabel(parent);
  label->setObjectName(objectName);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(look.font);
  label->setAlignment(look.alignment);
  label->setWordWrap(look.wrap);
  const QColor textColour =
      look.text.isValid() ? look.text : QApplication::palette().color(QPalette::WindowText);
  SetColours(*label, look.background, textColour);
  if (look.border) {
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    // A framed label would otherwise indent its text by half an "x", at the
    // top as well, and lose the last line of a paragraph that just fits.
    label->setIndent(0);
  }
  label->setGeometry(place);
  return label;
}

}  // namespace vorix

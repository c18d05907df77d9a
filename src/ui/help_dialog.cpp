/*
 * Builds the help window from fixed tables of positions in twips and draws its decoration lines.
 * The constructor does the layout once: it fixes the window's size, turns the paragraph table into
 * labels, and adds the address and the OK button. The labels and the button are children that
 * paint themselves, so paintEvent has just the lines left to draw, scaled by the same twips as the
 * controls. OK merely hides the window, so the object and its labels are still there to be shown
 * again.
 */
#include "ui/help_dialog.h"

#include <QPainter>
#include <array>

#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/frame_lines.h"
#include "ui/labels.h"
#include "ui/palette.h"
#include "ui/web_address.h"
#include "ui/window_look.h"

namespace vorix {

namespace {

// One framed text box. Left edge and width are the same for all of them, so a row holds just the
// vertical place, in twips. Each box starts 105 twips below the end of the one before: 600 + 855 =
// 1455, and the next top is 1560. A box that grows must push the later ones down.
struct HelpParagraph {
  int top;
  int height;
  const char* text;
};

// The texts keep their runs of blanks.
constexpr std::array<HelpParagraph, 5> kParagraphs = {{
    {600, 855,
     "Click on the generate button, or press any 'letter' on your computers keyboard, just once. "
     "a sound will be generated, progres is indicated by a black bar. the bar will turn green and "
     "you will then hear a tone. click on the play button to hear the sound again."},
    {1560, 1455,
     "Vorix has 3 main oscilators, The pitch of osc1 is determined by the slider named Osc1, or by "
     "pressing a key. The pitch of the other 2 oscilators are determined by osc1 and can be "
     "detuned with the sliders named Osc2 and Osc3. The check boxes switch them on and off and "
     "reveal their fm controls. The volume envelope is a proportion of attack and decay  that can "
     "be set with the envelope sliders."},
    {3120, 855,
     "Each oscilator can be modulated by up to 5 seperate waveforms. These can be turned on or off "
     "by clicking the check boxes.      sliders named multiply and divide change the frequency and "
     "wavelength of the modulating oscilators."},
    {4080, 855,
     "Buttons. 'New' - resets to default. 'save preset' - saves the current settings as a preset. "
     "'open' loads a preset. 'Generate' -generates a sound to the current settings. 'play' - plays "
     "the generated sound. ' 'Exit' - closes Vorix."},
    {5040, 615,
     "The 'save as wav' button saves the last generated sound as          .wav files these are "
     "called 'osc1', 'osc2' and 'osc3' and can be found in the same directory as Vorix.exe."},
}};

constexpr int kParagraphLeft = 240;
constexpr int kParagraphWidth = 4815;

// The first four lines are the sides of a box, and the fifth divides off the strip at the bottom.
// The last paragraph ends at 5040 + 615 = 5655, above the divider at 5760; the address and OK
// stand below it at 5880.
constexpr std::array<TwipsLine, 5> kLines = {{{120, 480, 5160, 480},
                                              {5160, 480, 5160, 6240},
                                              {120, 6240, 5160, 6240},
                                              {120, 480, 120, 6240},
                                              {120, 5760, 5160, 5760}}};

}  // namespace

HelpDialog::HelpDialog(const Twips& twips) : twips_(twips) {
  setObjectName(QStringLiteral("Dialog"));
  setWindowTitle(QStringLiteral("Vorix Help"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  ApplyWindowLook(*this, colours::kDarkGrey);
  setGeometry(QRect(twips.Point(2760, 3750), twips.Size(5295, 6345)));
  // Pins the size that setGeometry has just given, so it has to come after it.
  setFixedSize(size());

  MakeLabel(this, QStringLiteral("Label4"), twips.Rect(120, 120, 2895, 255),
            QStringLiteral("Vorix 1.1 by Drubek"),
            LabelLook{SansSerifFont(9.75, true), Qt::AlignLeft | Qt::AlignTop, colours::kDarkGrey,
                      colours::kOrange});
  // The last two values of the look turn on the border and word wrap. Without wrap the label would
  // fit the whole paragraph as one line and shrink its font towards the smallest size.
  for (int i = 0; i < int(kParagraphs.size()); ++i) {
    const HelpParagraph& paragraph = kParagraphs[i];
    MakeLabel(this, QStringLiteral("Label2(%1)").arg(i),
              twips.Rect(kParagraphLeft, paragraph.top, kParagraphWidth, paragraph.height),
              QString::fromLatin1(paragraph.text),
              LabelLook{SansSerifFont(), Qt::AlignLeft | Qt::AlignTop, colours::kLightGrey,
                        colours::kWindowText, true, true});
  }
  MakeLabel(this, QStringLiteral("Label3"), twips.Rect(360, 5880, 1935, 255), kWebAddress,
            LabelLook{SansSerifFont(), Qt::AlignLeft | Qt::AlignTop, colours::kDarkGrey,
                      colours::kLightGrey});

  auto* ok = new GraphicalButton(colours::kOrange, this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setText(QStringLiteral("OK"));
  ok->setFont(SansSerifFont());
  QPalette okColours = ok->palette();
  okColours.setColor(QPalette::ButtonText, colours::kWindowText);
  ok->setPalette(okColours);
  ok->setGeometry(twips.Rect(4200, 5880, 855, 255));
  ok->setAccessibleDescription(QStringLiteral("Closes the help window"));
  connect(ok, &QPushButton::clicked, this, &QWidget::hide);
}

// The span points into a constant table, so it stays valid without a dialog.
std::span<const TwipsLine> HelpDialog::FrameLines() {
  return kLines;
}

void HelpDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawFrameLines(painter, FrameLines(), twips_, colours::kRedBrown);
}

}  // namespace vorix

#pragma once

#include <span>

#include "ui/frame_lines.h"
#include "ui/side_window.h"
#include "ui/twips.h"

namespace vorix {

// The help window: a title line, five paragraphs and OK, which hides it.
class HelpDialog final : public SideWindow {
  Q_OBJECT

 public:
  explicit HelpDialog(const Twips& twips);

  // The decoration lines it draws, in twips.
  static std::span<const TwipsLine> FrameLines();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Twips twips_;
};

}  // namespace vorix

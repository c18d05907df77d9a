/*
 * Paints either the banner or a note's waveform, switched for good by the first ShowWaveform. The
 * samples are kept beside the per-column extents, so a resize can reduce them again to the new
 * width without asking for the note.
 */
#include "ui/note_picture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "ui/palette.h"
#include "ui/pictures.h"

namespace vorix {

NotePicture::NotePicture(QWidget* parent) : QFrame(parent) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours::kBlack);
  setPalette(colours);
  setAutoFillBackground(true);
}

void NotePicture::ShowWaveform(std::vector<std::int16_t> samples) {
  samples_ = std::move(samples);
  columns_ = WaveformColumns(samples_, width());
  showsWaveform_ = true;
  update();
}

void NotePicture::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (showsWaveform_) columns_ = WaveformColumns(samples_, width());
}

void NotePicture::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  if (!showsWaveform_) {
    painter.drawPixmap(rect(), DrawBanner(size(), devicePixelRatioF()));
    return;
  }
  // The loudest sample of the note reaches the edge, since notes use a small
  // part of the 16-bit range; the middle line is silence.
  int peak = 1;
  for (const ColumnExtent& column : columns_) {
    // Widened to int first, since the magnitude of -32768 does not fit 16 bits. Starting from 1
    // keeps an all-silent note from dividing by zero.
    peak = std::max({peak, std::abs(int(column.low)), std::abs(int(column.high))});
  }
  const double middle = (height() - 1) / 2.0;
  const auto y = [middle, peak](std::int16_t sample) {
    // At a height of 35 the middle is 17, so a sample equal to the peak lands on row 0 and its
    // negative on row 34.
    return static_cast<int>(std::lround(middle - sample * middle / peak));
  };
  painter.setPen(colours::kDarkGreen);
  // Drawn first, so the waveform covers the silence line where they meet.
  painter.drawLine(0, y(0), width() - 1, y(0));
  painter.setPen(colours::kGreen);
  for (int x = 0; x < int(columns_.size()); ++x) {
    painter.drawLine(x, y(columns_[x].high), x, y(columns_[x].low));
  }
}

}  // namespace vorix

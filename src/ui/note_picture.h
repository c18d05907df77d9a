#pragma once

#include <QFrame>
#include <cstdint>
#include <vector>

#include "ui/waveform_columns.h"

namespace vorix {

// The black picture on the main window: the program's banner until the first
// note, then the waveform of the last note as played, the lowest and highest
// sample of each pixel column.
class NotePicture final : public QFrame {
  Q_OBJECT

 public:
  explicit NotePicture(QWidget* parent);

  void ShowWaveform(std::vector<std::int16_t> samples);
  bool ShowsWaveform() const { return showsWaveform_; }
  const std::vector<ColumnExtent>& Columns() const { return columns_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::vector<std::int16_t> samples_;
  std::vector<ColumnExtent> columns_;
  bool showsWaveform_ = false;
};

}  // namespace vorix

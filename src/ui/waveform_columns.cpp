/*
 * Reduces a run of samples to one low and high pair per pixel column.
 */
#include "ui/waveform_columns.h"

#include <algorithm>

namespace vorix {

std::vector<ColumnExtent> WaveformColumns(std::span<const std::int16_t> samples, int columns) {
  std::vector<ColumnExtent> extents;
  if (samples.empty() || columns <= 0) return extents;
  extents.reserve(std::size_t(columns));
  const std::size_t count = samples.size();
  for (std::size_t column = 0; column < std::size_t(columns); ++column) {
    const std::size_t begin = column * count / std::size_t(columns);
    // Keeps at least one sample in the column: 2 samples over 4 columns begin at 0, 0, 1 and 1 and
    // take one each, while 10 samples over 4 columns split into 0-1, 2-4, 5-6 and 7-9.
    const std::size_t end = std::max(begin + 1, (column + 1) * count / std::size_t(columns));
    // Values only, without positions, so that the loop vectorises.
    std::int16_t low = samples[begin];
    std::int16_t high = samples[begin];
    for (std::size_t i = begin + 1; i < end; ++i) {
      low = std::min(low, samples[i]);
      high = std::max(high, samples[i]);
    }
    extents.push_back({low, high});
  }
  return extents;
}

}  // namespace vorix

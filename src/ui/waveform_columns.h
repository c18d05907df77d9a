#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vorix {

// The lowest and highest sample that falls into one pixel column.
struct ColumnExtent {
  std::int16_t low = 0;
  std::int16_t high = 0;
  friend bool operator==(const ColumnExtent&, const ColumnExtent&) = default;
};

// Splits the samples evenly over the columns, each column taking the samples
// from its left edge up to the next column's; a column narrower than one
// sample takes the sample under it. No samples or no columns give none.
std::vector<ColumnExtent> WaveformColumns(std::span<const std::int16_t> samples, int columns);

}  // namespace vorix

#include "ui/waveform_columns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vorix {

// Failure messages show a column as {low, high}.
void PrintTo(const ColumnExtent& extent, std::ostream* out) {
  *out << "{" << extent.low << ", " << extent.high << "}";
}

namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct ColumnsCase {
  const char* name;
  std::vector<std::int16_t> samples;
  int columns;
  std::vector<ColumnExtent> expected;
};

const std::vector<ColumnsCase> kColumnsCases = {
    {"no samples", {}, 4, {}},
    {"no samples and no columns", {}, 0, {}},
    {"zero columns", {1, 2, 3}, 0, {}},
    {"negative columns", {1, 2, 3}, -1, {}},
    {"one sample, one column", {-7}, 1, {{-7, -7}}},
    {"one column takes every sample", {3, -9, 12, 0}, 1, {{-9, 12}}},
    // Fewer samples than columns: each column shows the sample under its
    // left edge, 3 samples over 5 columns giving samples 0, 0, 1, 1, 2.
    {"fewer samples than columns",
     {10, -20, 30},
     5,
     {{10, 10}, {10, 10}, {-20, -20}, {-20, -20}, {30, 30}}},
    {"one sample over many columns", {42}, 4, {{42, 42}, {42, 42}, {42, 42}, {42, 42}}},
    {"as many samples as columns", {4, -4, 0}, 3, {{4, 4}, {-4, -4}, {0, 0}}},
    {"exact division", {1, 5, -3, 2, 7, 7}, 3, {{1, 5}, {-3, 2}, {7, 7}}},
    // 7 samples over 3 columns: samples 0-1, 2-3 and 4-6.
    {"uneven division, the last column wider",
     {5, -5, 10, -10, 20, -20, 30},
     3,
     {{-5, 5}, {-10, 10}, {-20, 30}}},
    // 10 samples over 4 columns: samples 0-1, 2-4, 5-6 and 7-9.
    {"uneven division, alternating widths",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     4,
     {{1, 2}, {3, 5}, {6, 7}, {8, 10}}},
    {"extremes in one column", {0, -32768, 32767, 0}, 1, {{-32768, 32767}}},
    {"extremes in separate columns",
     {-32768, -32768, 32767, 32767},
     2,
     {{-32768, -32768}, {32767, 32767}}},
    {"extremes split over two columns",
     {32767, -32768, -32768, 32767},
     2,
     {{-32768, 32767}, {-32768, 32767}}},
};

TEST(WaveformColumnsTest, GivesTheLowestAndHighestSampleOfEachColumn) {
  for (const ColumnsCase& test : kColumnsCases) {
    EXPECT_THAT(WaveformColumns(test.samples, test.columns), ElementsAreArray(test.expected))
        << test.name;
  }
}

// With distinct rising samples a column's low and high are its first and
// last sample, so the columns show which samples each one took.
TEST(WaveformColumnsTest, EverySampleLandsInExactlyOneColumnWhenThereAreEnough) {
  struct Size {
    int samples;
    int columns;
  };
  std::vector<Size> sizes;
  for (int samples = 1; samples <= 40; ++samples) {
    for (int columns = 1; columns <= samples; ++columns) sizes.push_back({samples, columns});
  }
  // The note picture: 178 columns over long and short notes.
  for (int samples : {178, 179, 1000, 22500, 32767}) sizes.push_back({samples, 178});

  for (const Size& size : sizes) {
    const std::string context =
        std::to_string(size.samples) + " samples over " + std::to_string(size.columns) + " columns";
    std::vector<std::int16_t> ramp(static_cast<std::size_t>(size.samples));
    for (int i = 0; i < size.samples; ++i) ramp[std::size_t(i)] = static_cast<std::int16_t>(i);

    const std::vector<ColumnExtent> columns = WaveformColumns(ramp, size.columns);

    ASSERT_EQ(columns.size(), std::size_t(size.columns)) << context;
    int next = 0;  // the first sample not yet taken
    for (int c = 0; c < size.columns; ++c) {
      const ColumnExtent& column = columns[std::size_t(c)];
      ASSERT_EQ(column.low, next) << context << ", column " << c;
      ASSERT_GE(column.high, column.low) << context << ", column " << c;
      // Evenly split: every column takes the same number of samples, give
      // or take one.
      const int taken = column.high - column.low + 1;
      EXPECT_GE(taken, size.samples / size.columns) << context << ", column " << c;
      EXPECT_LE(taken, (size.samples + size.columns - 1) / size.columns)
          << context << ", column " << c;
      next = column.high + 1;
    }
    EXPECT_EQ(next, size.samples) << context;
  }
}

TEST(WaveformColumnsTest, FewerSamplesThanColumnsStillFillsEveryColumnInOrder) {
  for (int samples = 1; samples <= 12; ++samples) {
    for (int columns = samples + 1; columns <= 30; ++columns) {
      std::vector<std::int16_t> ramp(static_cast<std::size_t>(samples));
      for (int i = 0; i < samples; ++i) ramp[std::size_t(i)] = static_cast<std::int16_t>(i);

      const std::vector<ColumnExtent> result = WaveformColumns(ramp, columns);

      ASSERT_EQ(result.size(), std::size_t(columns)) << samples << " over " << columns;
      // Each column shows a single sample; together they run from the first
      // sample to the last without skipping any or going back.
      EXPECT_EQ(result.front().low, 0) << samples << " over " << columns;
      EXPECT_EQ(result.back().high, samples - 1) << samples << " over " << columns;
      for (int c = 0; c < columns; ++c) {
        const ColumnExtent& column = result[std::size_t(c)];
        EXPECT_EQ(column.low, column.high) << samples << " over " << columns << ", column " << c;
        if (c > 0) {
          const int step = column.low - result[std::size_t(c - 1)].low;
          EXPECT_TRUE(step == 0 || step == 1)
              << samples << " over " << columns << ", column " << c << " steps by " << step;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vorix

/*
 * Renders one note twice from identical starting states, once with RenderNote and once with the
 * literal reference loop, and demands exact equality with no tolerance. Settings() supplies the
 * notes: hand-picked extremes, then single rows. The comparison covers the samples, the factors
 * left behind and the state of the random generator, because a later note starts from all three.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "reference_renderer.h"
#include "synth/renderer.h"

namespace vorix {
namespace {

struct Setting {
  std::string name;
  Patch patch;
  OscTones tones;
  int length = 22500;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Setting;
// failures then print the name, not raw bytes.
void PrintTo(const Setting& setting, std::ostream* os) {
  *os << setting.name;
}

// Rows are (oscillator, row, multiply, divide), with the first two counted from 0. What is not
// listed keeps the start values of Patch.
Patch WithRows(std::initializer_list<std::tuple<int, int, int, int>> rows,
               std::array<std::int32_t, 3> envelope = {0, 0, 0}) {
  Patch patch;
  patch.envelope = envelope;
  for (auto [osc, row, multiply, divide] : rows) patch.rows[osc][row] = {1, multiply, divide};
  return patch;
}

std::vector<Setting> Settings() {
  std::vector<Setting> settings = {
      {"start_values", Patch{}, {98, 98, 98}},
      {"all_rows_on", testing::AllRowsOn(), {98, 86, 131}},
      {"all_rows_on_full_length", testing::AllRowsOn(), {277, 107, 447}, 44100},
      {"all_rows_on_shortest", testing::AllRowsOn(), {1000, 830, 1170}, 100},
      {"zero_and_negative_pitch", testing::AllRowsOn(), {1, 0, -169}},
      {"extreme_rows",
       WithRows({{0, 0, 16, 16}, {0, 4, 16, 1}, {1, 4, 16, 1}, {2, 3, 1, 16}}),
       {1000, 1170, 830},
       44100},
      {"grayed_rows",
       [] {
         Patch patch = testing::AllRowsOn();
         // Only the value 1 counts as on, so a 2 here must render like a row that is off.
         for (auto& rows : patch.rows) rows[1].on = 2;
         return patch;
       }(),
       {164, 150, 180}},
  };
  // Each row alone, so a mix-up between rows cannot hide behind the others.
  for (int osc = 0; osc < 3; ++osc) {
    for (int row = 0; row < 5; ++row) {
      // Oscillator index 1 with row index 2 gives "osc2_row3", multiply 5 and divide 3. The names
      // become test names, so they must be unique and free of punctuation.
      settings.push_back({"osc" + std::to_string(osc + 1) + "_row" + std::to_string(row + 1),
                          WithRows({{osc, row, 3 + row, 2 + osc}}, {300, 750, 1200}),
                          {146, 139, 150},
                          10000});
    }
  }
  return settings;
}

class RendererMatchesReference : public ::testing::TestWithParam<Setting> {};

TEST_P(RendererMatchesReference, SampleForSample) {
  const Setting& setting = GetParam();
  auto fast = std::make_unique<Sounds>();
  fast->tones = setting.tones;
  fast->noteLength = setting.length;
  // The comparison below runs over the whole buffer, so a sample changed past the end of the note
  // differs from this filler.
  for (auto& buffer : fast->sampleBuffers) buffer.fill(123);
  fast->random.Rnd(-0.375);  // a generator that has been used before
  // The copy must come after the whole set-up and before the first render, or the two renderers
  // would start from different states.
  auto literal = std::make_unique<Sounds>(*fast);
  ModFactors fastFactors, literalFactors;
  fastFactors.at(0, 4) = literalFactors.at(0, 4) = 0.75;  // left over

  RenderNote(setting.patch, *fast, fastFactors);
  testing::ReferenceRenderNote(setting.patch, *literal, literalFactors);

  for (int osc = 0; osc < 3; ++osc) {
    for (int i = 0; i < kSampleBufferLength; ++i) {
      ASSERT_EQ(fast->sampleBuffers[osc][i], literal->sampleBuffers[osc][i])
          << "oscillator " << osc + 1 << ", sample " << i;
    }
  }
  EXPECT_EQ(fastFactors, literalFactors);
  EXPECT_EQ(fast->random, literal->random);
}

INSTANTIATE_TEST_SUITE_P(Settings, RendererMatchesReference, ::testing::ValuesIn(Settings()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace vorix

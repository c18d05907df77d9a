// A note rendered block by block, as a plug-in plays it, must be the note
// RenderNote makes to the last bit, however the blocks split it: the random
// row's generator runs over the samples in order, so a split that lost or
// repeated a step of it, or a block that started at the wrong sample, shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "reference_renderer.h"
#include "synth/renderer.h"

namespace vorix {
namespace {

struct StreamCase {
  std::string name;
  Patch patch;
  OscTones tones;
  std::vector<std::int32_t> blocks;  // block sizes, repeated until the note ends
};

void PrintTo(const StreamCase& note, std::ostream* os) {
  *os << note.name;
}

Patch WithRandomRow(Patch patch) {
  patch.rows[1][2] = {1, 3, 5};
  return patch;
}

std::vector<StreamCase> Cases() {
  const Patch heaviest = WithRandomRow(testing::AllRowsOn());
  Patch shortNote = WithRandomRow(Patch{});
  shortNote.noteLength = 100;
  Patch longNote = heaviest;
  longNote.noteLength = 44100;
  return {
      {"start_up_in_64", Patch{}, {98, 98, 98}, {64}},
      {"random_row_sample_by_sample", WithRandomRow(Patch{}), {164, 150, 180}, {1}},
      {"every_row_in_64", heaviest, {277, 107, 447}, {64}},
      {"every_row_in_1024", heaviest, {277, 107, 447}, {1024}},
      {"every_row_uneven", heaviest, {277, 107, 447}, {1, 7, 300, 255, 256, 257, 4099}},
      {"longest_note_in_8192", longNote, {98, 98, 98}, {8192, 13, 1}},
      {"short_note_one_block", shortNote, {220, 233, 98}, {8192}},
      {"negative_pitches_uneven", heaviest, {1, 0, -169}, {3, 1000, 17}},
  };
}

class NoteStreamMatchesWholeNote : public ::testing::TestWithParam<StreamCase> {};

TEST_P(NoteStreamMatchesWholeNote, BitForBit) {
  const StreamCase& note = GetParam();
  Sounds whole;
  whole.tones = note.tones;
  whole.noteLength = note.patch.noteLength;
  ModFactors factors;
  RenderNote(note.patch, whole, factors);

  NoteStream stream;
  stream.Start(note.patch, note.tones, note.patch.noteLength, ModFactors{}, RandomGenerator{});
  const std::int32_t samples = note.patch.noteLength + 1;  // as RenderNote, 0..length
  std::array<std::vector<std::int16_t>, kOscillatorCount> streamed;
  for (auto& samplesOfOsc : streamed) samplesOfOsc.assign(static_cast<std::size_t>(samples), -1);
  std::int32_t from = 0;
  for (std::size_t block = 0; from < samples; ++block) {
    const std::int32_t to = std::min(samples, from + note.blocks[block % note.blocks.size()]);
    NoteBlock out;
    for (std::size_t osc = 0; osc < out.size(); ++osc) {
      out[osc] = std::span(streamed[osc]).subspan(static_cast<std::size_t>(from));
    }
    stream.Render(from, to, out);
    from = to;
  }
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    const std::vector<std::int16_t> expected(whole.sampleBuffers[osc].begin(),
                                             whole.sampleBuffers[osc].begin() + samples);
    EXPECT_EQ(streamed[osc], expected) << "oscillator " << osc + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, NoteStreamMatchesWholeNote, ::testing::ValuesIn(Cases()),
                         [](const auto& test) { return test.param.name; });

// A range that does not follow the last one, back or forward, still gets
// the samples of the whole note: the generator is brought to its start. Its
// state shows only where it runs on unseeded: a negative argument seeds it
// afresh, so a generator left where it was is mended by the first one. The
// random row alone has none until the middle of its first period (sample
// 225 here), and the jump back to sample 100 lands before it.
TEST(NoteStream, RangesOutOfOrderGiveTheWholeNotesSamples) {
  const OscTones tones{164, 150, 180};
  for (const Patch& patch : {WithRandomRow(testing::AllRowsOn()), WithRandomRow(Patch{})}) {
    Sounds whole;
    whole.tones = tones;
    whole.noteLength = patch.noteLength;
    ModFactors factors;
    RenderNote(patch, whole, factors);

    NoteStream stream;
    stream.Start(patch, tones, patch.noteLength, ModFactors{}, RandomGenerator{});
    struct Range {
      std::int32_t from;
      std::int32_t to;
    };
    for (const Range range : {Range{5000, 5100}, Range{100, 164}, Range{20000, 20001}, Range{0, 1},
                              Range{patch.noteLength - 10, patch.noteLength + 1}}) {
      std::array<std::vector<std::int16_t>, kOscillatorCount> got;
      NoteBlock out;
      for (std::size_t osc = 0; osc < out.size(); ++osc) {
        got[osc].assign(static_cast<std::size_t>(range.to - range.from), -1);
        out[osc] = got[osc];
      }
      stream.Render(range.from, range.to, out);
      for (std::size_t osc = 0; osc < out.size(); ++osc) {
        const std::vector<std::int16_t> expected(whole.sampleBuffers[osc].begin() + range.from,
                                                 whole.sampleBuffers[osc].begin() + range.to);
        EXPECT_EQ(got[osc], expected) << "samples " << range.from << ".." << range.to;
      }
    }
  }
}

}  // namespace
}  // namespace vorix

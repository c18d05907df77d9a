// The judge of tools/check-sound-under-load names each loss by its form and
// place: a fault here would blame the wrong part, or pass a damaged note.
#include "sound_differences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace sound_timing {

// Failures show a difference as the check prints it.
void PrintTo(const Difference& difference, std::ostream* out) {
  *out << Describe(difference);
}

namespace {

constexpr std::size_t kNoteFrames = 44100;
constexpr std::size_t kLead = 3;

// A second of sound that never repeats itself exactly, after a few frames of
// silence and with a short quiet gap at 20000..20009.
std::vector<std::int16_t> Note() {
  std::vector<std::int16_t> note(kNoteFrames);
  for (std::size_t i = kLead; i < kNoteFrames; ++i) {
    const auto t = static_cast<double>(i);
    note[i] = static_cast<std::int16_t>(8000 * std::sin(t * 0.0731) + 3000 * std::sin(t * 0.00917) +
                                        static_cast<double>(i % 7));
  }
  for (std::size_t i = 20000; i < 20010; ++i) note[i] = 0;
  return note;
}

// The note as recorded, from its first sound, with the silence after it.
std::vector<Frame> Heard(const std::vector<std::int16_t>& note) {
  std::vector<Frame> heard;
  for (std::size_t i = kLead; i < note.size(); ++i) heard.push_back({note[i], note[i]});
  heard.resize(heard.size() + 4000, Frame{0, 0});
  return heard;
}

// The frame of the recording that carries a frame of the note.
std::ptrdiff_t At(std::size_t noteFrame) {
  return static_cast<std::ptrdiff_t>(noteFrame - kLead);
}

struct Case {
  const char* name;
  std::function<void(std::vector<Frame>&)> damage;
  std::vector<Difference> expected;
};

TEST(SoundDifferences, EachLossIsNamedByItsFormAndPlace) {
  const std::vector<std::int16_t> note = Note();
  const std::vector<Case> cases = {
      {"heard as saved", [](std::vector<Frame>&) {}, {}},
      {"a period of silence put in",
       [](std::vector<Frame>& h) {
         h.insert(h.begin() + At(11520), 256, Frame{0, 0});
       },
       {{DifferenceForm::kSilenceInserted, 11520, 256}}},
      {"a period skipped",
       [](std::vector<Frame>& h) { h.erase(h.begin() + At(5120), h.begin() + At(5376)); },
       {{DifferenceForm::kSkipped, 5120, 256}}},
      // The recording is aligned on its first sound, so frames silenced at
      // the start look like frames skipped; they are told as the start.
      {"the note's start silenced",
       [](std::vector<Frame>& h) { h.erase(h.begin(), h.begin() + At(kLead + 2)); },
       {{DifferenceForm::kStartUnheard, kLead, 2}}},
      {"frames silenced in place",
       [](std::vector<Frame>& h) {
         std::fill(h.begin() + At(3000), h.begin() + At(3100), Frame{0, 0});
       },
       {{DifferenceForm::kSilenced, 3000, 100}}},
      {"silence in place of fewer frames",
       [](std::vector<Frame>& h) {
         h.erase(h.begin() + At(1935), h.begin() + At(2014));
         h.insert(h.begin() + At(1935), 230, Frame{0, 0});
       },
       {{DifferenceForm::kSilenceReplacing, 1935, 230, 79}}},
      {"frames that are not silence put in",
       [](std::vector<Frame>& h) {
         h.insert(h.begin() + At(9000), 128, Frame{5, 5});
       },
       {{DifferenceForm::kInserted, 9000, 128}}},
      // The quiet gap hides where the silence went in; it is placed at its
      // start, where the same shift already explains what was heard.
      {"silence put in where the note is quiet",
       [](std::vector<Frame>& h) {
         h.insert(h.begin() + At(20005), 256, Frame{0, 0});
       },
       {{DifferenceForm::kSilenceInserted, 20000, 256}}},
      {"one channel wrong",
       [](std::vector<Frame>& h) { h[At(7000)].right = 1; },
       {{DifferenceForm::kChanged, 7000, 1}}},
      {"two losses in one note",
       [](std::vector<Frame>& h) {
         h.erase(h.begin() + At(30720), h.begin() + At(30976));
         h.insert(h.begin() + At(2560), 512, Frame{0, 0});
       },
       {{DifferenceForm::kSilenceInserted, 2560, 512}, {DifferenceForm::kSkipped, 30720, 256}}},
      {"the recording ends early",
       [](std::vector<Frame>& h) { h.resize(At(40000)); },
       {{DifferenceForm::kCutShort, 40000, kNoteFrames - 40000}}},
      {"noise from a frame on",
       [](std::vector<Frame>& h) {
         for (auto i = static_cast<std::size_t>(At(12000)); i < h.size(); ++i) {
           h[i] = {static_cast<std::int16_t>(i * 7919 % 3001), static_cast<std::int16_t>(i % 5)};
         }
       },
       {{DifferenceForm::kLost, 12000, Heard(note).size() - static_cast<std::size_t>(At(12000))}}},
  };
  for (const Case& c : cases) {
    std::vector<Frame> heard = Heard(note);
    c.damage(heard);
    EXPECT_EQ(FindDifferences(heard, note, kLead, 10), c.expected) << c.name;
  }
}

TEST(SoundDifferences, ListsNoMoreThanItIsAsked) {
  const std::vector<std::int16_t> note = Note();
  std::vector<Frame> heard = Heard(note);
  for (std::size_t at = 1000; at < 40000; at += 1000) heard[At(at)].left = 0;
  EXPECT_EQ(FindDifferences(heard, note, kLead, 3).size(), 3U);
}

TEST(SoundDifferences, DescribesTheFrameAsAMultipleOfAPowerOfTwo) {
  EXPECT_EQ(Describe({DifferenceForm::kSilenceInserted, 11520, 256}),
            "frame 11520 (45 x 256): 256 frames of silence inserted");
  EXPECT_EQ(Describe({DifferenceForm::kSkipped, 3001, 128}), "frame 3001: 128 frames skipped");
  EXPECT_EQ(Describe({DifferenceForm::kSilenced, 3, 1}), "frame 3: 1 frame silenced in place");
  EXPECT_EQ(Describe({DifferenceForm::kSilenceReplacing, 1935, 230, 79}),
            "frame 1935: 230 frames of silence in place of 79 frames");
}

}  // namespace
}  // namespace sound_timing

// How a recorded note differs from the note that was saved, told by the form
// of each loss rather than by the first sample that differs: silence put in
// (the output or the recorder had nothing in time and the rest came late),
// frames skipped (a period never played), frames silenced or changed in
// place. Part of the judge of tools/check-sound-under-load; it knows nothing
// of the program it judges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sound_timing {

struct Frame {
  std::int16_t left;
  std::int16_t right;
};

enum class DifferenceForm {
  kSilenceInserted,   // frames of silence that are not in the note
  kInserted,          // frames that are not in the note, not silent
  kSkipped,           // frames of the note that were never heard
  kStartUnheard,      // the note's first frames, silenced or never heard
  kSilenced,          // frames heard as silence in their place
  kSilenceReplacing,  // silence heard in place of a different number of frames
  kChanged,           // frames heard changed in their place
  kLost,              // from here on nothing matches within the search
  kCutShort,          // the recording ends before the note does
};

struct Difference {
  DifferenceForm form;
  std::size_t noteFrame;     // where in the note, counted in the saved frames
  std::size_t frames;        // how many frames the form covers
  std::size_t replaced = 0;  // for silence replacing frames: how many of the note's

  bool operator==(const Difference&) const = default;
};

// The differences between `heard`, a note as recorded from its first sound to
// the next note, and `note` followed by silence, the first sound of `note`
// being at `lead`. Every frame must carry the sample on both channels. At most
// `limit` differences are returned.
std::vector<Difference> FindDifferences(const std::vector<Frame>& heard,
                                        const std::vector<std::int16_t>& note, std::size_t lead,
                                        std::size_t limit);

// One line for a difference, e.g. "frame 11520 (a multiple of 256): 256
// frames of silence inserted".
std::string Describe(const Difference& difference);

}  // namespace sound_timing

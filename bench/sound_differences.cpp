#include "sound_differences.h"

#include <algorithm>
#include <iterator>

namespace sound_timing {
namespace {

// After a loss, heard and saved must agree again for this many frames at the
// shift found; fewer than a loss of the shortest period apart would hide the
// second of two losses close together.
constexpr std::size_t kWindow = 128;
// The longest loss looked for: some 190 ms, several periods of any output.
constexpr std::size_t kMaxShift = 8192;
// The largest power of two a frame is shown as a multiple of.
constexpr std::size_t kLargestMultiple = 4096;

// How each form is told, around its number of frames.
struct Wording {
  DifferenceForm form;
  const char* before;
  const char* after;
};
constexpr Wording kWordings[] = {
    {DifferenceForm::kSilenceInserted, "", " of silence inserted"},
    {DifferenceForm::kInserted, "", " inserted that are not in the note"},
    {DifferenceForm::kSkipped, "", " skipped"},
    {DifferenceForm::kStartUnheard, "the note's start unheard: the first sound heard is ",
     " later"},
    {DifferenceForm::kSilenced, "", " silenced in place"},
    {DifferenceForm::kSilenceReplacing, "", " of silence in place of "},
    {DifferenceForm::kChanged, "", " changed in place"},
    {DifferenceForm::kLost, "nothing agrees from here on (", " heard)"},
    {DifferenceForm::kCutShort, "the recording ends, ", " of the note unheard"},
};

bool Silent(const Frame& frame) {
  return frame.left == 0 && frame.right == 0;
}

class Alignment {
 public:
  Alignment(const std::vector<Frame>& heard, const std::vector<std::int16_t>& note)
      : heard_(heard), note_(note) {}

  // The note as it should be heard: its samples, then silence.
  std::int16_t Saved(std::size_t at) const { return at < note_.size() ? note_[at] : 0; }

  bool Same(std::size_t heardAt, std::size_t savedAt) const {
    const std::int16_t want = Saved(savedAt);
    return heard_[heardAt].left == want && heard_[heardAt].right == want;
  }

  // Whether the recording from `heardAt` and the note from `savedAt` agree
  // for a window, or for what is left of the recording.
  bool Agree(std::size_t heardAt, std::size_t savedAt) const {
    if (heardAt >= heard_.size()) return false;
    const std::size_t count = std::min(kWindow, heard_.size() - heardAt);
    for (std::size_t i = 0; i < count; ++i) {
      if (!Same(heardAt + i, savedAt + i)) return false;
    }
    return true;
  }

  // How many silent frames the recording has from `heardAt` on.
  std::size_t SilenceFrom(std::size_t heardAt) const {
    const auto first = heard_.begin() + static_cast<std::ptrdiff_t>(heardAt);
    return static_cast<std::size_t>(
        std::find_if(first, heard_.end(), [](const Frame& f) { return !Silent(f); }) - first);
  }

  bool SilentRun(std::size_t heardAt, std::size_t count) const {
    const auto first = heard_.begin() + static_cast<std::ptrdiff_t>(heardAt);
    return std::all_of(first, first + static_cast<std::ptrdiff_t>(count), Silent);
  }

 private:
  const std::vector<Frame>& heard_;
  const std::vector<std::int16_t>& note_;
};

}  // namespace

std::vector<Difference> FindDifferences(const std::vector<Frame>& heard,
                                        const std::vector<std::int16_t>& note, std::size_t lead,
                                        std::size_t limit) {
  const Alignment alignment(heard, note);
  std::vector<Difference> differences;
  std::size_t heardAt = 0;
  std::size_t savedAt = lead;
  std::size_t agreedFrom = 0;  // where the recording last came back into step
  // A loss that starts in a quiet stretch is seen only at the first frame
  // that differs; it is put at the earliest frame the same shift explains.
  const auto backUp = [&](std::size_t heardShift, std::size_t savedShift) {
    while (heardAt > agreedFrom && savedAt > 0 &&
           alignment.Same(heardAt - 1 + heardShift, savedAt - 1 + savedShift)) {
      --heardAt;
      --savedAt;
    }
  };
  while (heardAt < heard.size() && differences.size() < limit) {
    if (alignment.Same(heardAt, savedAt)) {
      ++heardAt;
      ++savedAt;
      continue;
    }
    // The smallest shift after which the two agree again names the form.
    bool found = false;
    for (std::size_t shift = 1; shift <= kMaxShift && !found; ++shift) {
      found = true;
      if (alignment.Agree(heardAt + shift, savedAt)) {
        backUp(shift, 0);
        const bool silent = alignment.SilentRun(heardAt, shift);
        differences.push_back(
            {silent ? DifferenceForm::kSilenceInserted : DifferenceForm::kInserted, savedAt,
             shift});
        heardAt += shift;
      } else if (alignment.Agree(heardAt, savedAt + shift)) {
        backUp(0, shift);
        // Before anything agreed, the recording is only aligned on the
        // first sound it heard: the note's first frames were silenced or
        // never played, which one cannot be told.
        differences.push_back(
            {heardAt == 0 ? DifferenceForm::kStartUnheard : DifferenceForm::kSkipped, savedAt,
             shift});
        savedAt += shift;
      } else if (alignment.Agree(heardAt + shift, savedAt + shift)) {
        const bool silent = alignment.SilentRun(heardAt, shift);
        differences.push_back(
            {silent ? DifferenceForm::kSilenced : DifferenceForm::kChanged, savedAt, shift});
        heardAt += shift;
        savedAt += shift;
      } else {
        found = false;
      }
    }
    if (!found) {
      // Silence where the note went on for a different length: the output
      // had nothing for a while, then went on at another frame of the note.
      const std::size_t silence = alignment.SilenceFrom(heardAt);
      for (std::size_t shift = 0; silence > 0 && shift <= kMaxShift && !found; ++shift) {
        if (alignment.Agree(heardAt + silence, savedAt + shift)) {
          differences.push_back({DifferenceForm::kSilenceReplacing, savedAt, silence, shift});
          heardAt += silence;
          savedAt += shift;
          found = true;
        }
      }
    }
    if (!found) {
      differences.push_back({DifferenceForm::kLost, savedAt, heard.size() - heardAt});
      break;
    }
    agreedFrom = heardAt;
  }
  if (differences.size() < limit && savedAt < note.size() &&
      (differences.empty() || differences.back().form != DifferenceForm::kLost)) {
    differences.push_back({DifferenceForm::kCutShort, savedAt, note.size() - savedAt});
  }
  return differences;
}

std::string Describe(const Difference& difference) {
  std::string where = "frame " + std::to_string(difference.noteFrame);
  std::size_t multiple = 1;
  while (difference.noteFrame > 0 && multiple < kLargestMultiple &&
         difference.noteFrame % (multiple * 2) == 0) {
    multiple *= 2;
  }
  if (multiple >= 16) {
    where += " (" + std::to_string(difference.noteFrame / multiple) + " x " +
             std::to_string(multiple) + ")";
  }
  const auto wording = std::find_if(std::begin(kWordings), std::end(kWordings),
                                    [&](const Wording& w) { return w.form == difference.form; });
  const auto count = [](std::size_t frames) {
    return std::to_string(frames) + (frames == 1 ? " frame" : " frames");
  };
  std::string told = where + ": " + wording->before + count(difference.frames) + wording->after;
  if (difference.form == DifferenceForm::kSilenceReplacing) told += count(difference.replaced);
  return told;
}

}  // namespace sound_timing

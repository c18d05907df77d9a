#pragma once

#include <string>
#include <string_view>

namespace vorix {

// A reason as the parts of the program word it, split into the program's own
// words and the words of a library it carries ("no sound server answered
// (PulseAudio: Connection refused)", "PipeWire: no server answers (Broken
// pipe)"): the parenthesised pieces, at any depth, and a leading library
// name go to the detail, so that a notice can say the reason plainly and
// give the library's words apart, at its end.
struct ReasonWords {
  std::string words;   // "no sound server answered"
  std::string detail;  // "PulseAudio: Connection refused"; empty when none
};
ReasonWords SplitReason(std::string_view reason);

// A status notice's text, as the notice and the error stream give it: one
// plain sentence, `what` happened, joined by ": " to the reason's own words
// and by "; " to the rest (what it means for the user), and the reason's
// detail after it in one pair of parentheses. Any piece may be empty; the
// sentence starts with a capital and ends with a full stop.
//   "The sound output was lost: the sound server went away; notes are still
//    made. (PulseAudio: Connection terminated)"
std::string NoticeSentence(std::string_view what, std::string_view reason, std::string_view rest);

}  // namespace vorix

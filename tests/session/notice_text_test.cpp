// The status notices' texts: one plain sentence each, the program's own
// words first and a library's words only at the end, never parentheses in
// parentheses.
#include <gtest/gtest.h>

#include "session/notice_text.h"

namespace vorix {
namespace {

TEST(NoticeTextTest, AReasonIsSaidPlainlyAndALibrarysWordsComeLastInOnePairOfParentheses) {
  const struct {
    const char* what;
    const char* reason;
    const char* rest;
    const char* sentence;
  } cases[] = {
      {"The sound output was lost", "the sound server does not answer", "notes are still made",
       "The sound output was lost: the sound server does not answer; notes are still made."},
      {"No sound output could be opened",
       "no sound server answered and no sound card could be opened (OpenAL: Out of Memory)",
       "notes are still made",
       "No sound output could be opened: no sound server answered and no sound card could be "
       "opened; notes are still made. (OpenAL: Out of Memory)"},
      // A library named first gives its name to its words.
      {"No sound output could be opened", "PipeWire: no server answers (Connection refused)", "",
       "No sound output could be opened: no server answers. (PipeWire: Connection refused)"},
      {"No sound output could be opened", "PipeWire: no server answers", "",
       "No sound output could be opened: no server answers. (PipeWire)"},
      // Parentheses inside parentheses become one piece.
      {"The sound output was lost", "it went away (the stream failed (Broken pipe))", "",
       "The sound output was lost: it went away. (the stream failed, Broken pipe)"},
      {"The sound output was lost", "gone (PulseAudio: Timeout) (retried)", "",
       "The sound output was lost: gone. (PulseAudio: Timeout; retried)"},
      // Only a detail: said after what happened.
      {"The JACK server went away", "(JACK server has been closed)", "the letter keys still play",
       "The JACK server went away; the letter keys still play. (JACK server has been closed)"},
      {"The JACK server went away", "()", "", "The JACK server went away."},
      // A reason of one piece is a sentence of its own.
      {"", "no voice buffer to write", "", "No voice buffer to write."},
      // The stops and separators of the pieces do not pile up.
      {"The note could not be played: ", "device gone.", "",
       "The note could not be played: device gone."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(NoticeSentence(c.what, c.reason, c.rest), c.sentence);
  }
}

}  // namespace
}  // namespace vorix

// Which failures the sound output's status notice tells, and the reason the
// notice of no sound output gives, over each of the program's outputs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

#include "audio/default_output.h"
#include "audio/openal_output.h"
#include "audio/pipewire_output.h"
#include "audio/pulseaudio_output.h"
#include "audio/silent_output.h"
#include "openal_silenced.h"
#include "recording_output.h"
#include "scripted_prompter.h"
#include "session/session.h"
#include "temp_folder.h"

namespace vorix {
namespace {

using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::ScriptedPrompter;
using ::testing::StartsWith;

// A failure goes to the sound output's status notice because it is the sound
// output's, whatever its words; any other is a message, even one worded like
// the sound output's. The notice says it as a sentence, with a library's
// words last; the error stream gets the line of each as it is shown.
TEST(SoundOutputNoticeTest, AFailureIsToldByThePartThatFailedNotByItsWords) {
  const struct {
    const char* name;
    Status failure;
    const char* inTheNotice;  // null: a message box tells it as it is
  } cases[] = {
      {"another part's failure worded like a note's",
       Status::Error("The note could not be played back from the file: it is empty"), nullptr},
      {"another part's failure worded like the output's",
       Status::Error(Status::Part::Other, "The sound output could not be opened", "no such file"),
       nullptr},
      {"the sound output's failure in other words",
       Status::Error(Status::Part::SoundOutput, "The voices could not be started", "device gone"),
       "The voices could not be started: device gone."},
      {"an output's own failure to open", OutputOpenFailure("no sound server answered"),
       "Cannot open the sound output: no sound server answered."},
      {"a failure in a library's words",
       Status::Error(Status::Part::SoundOutput, "The note could not be played",
                     "the stream failed (PulseAudio: Bad state (-15))"),
       "The note could not be played: the stream failed. (PulseAudio: Bad state, -15)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingOutput output;
    ScriptedPrompter prompter;
    std::ostringstream errors;
    Session session(output, prompter, errors);

    session.TellOnce(c.failure);

    if (c.inTheNotice != nullptr) {
      EXPECT_EQ(errors.str(), std::string("vorix: ") + c.inTheNotice + "\n");
      EXPECT_THAT(prompter.notices, IsEmpty());
      ASSERT_EQ(prompter.statuses.size(), 1u);
      EXPECT_EQ(prompter.statuses[0].topic, StatusTopic::SoundOutput);
      EXPECT_EQ(prompter.statuses[0].notice.title, "Sound output");
      EXPECT_EQ(prompter.statuses[0].notice.text, c.inTheNotice);
    } else {
      EXPECT_EQ(errors.str(), "vorix: " + c.failure.message() + "\n");
      EXPECT_THAT(prompter.statuses, IsEmpty());
      ASSERT_EQ(prompter.notices.size(), 1u);
      EXPECT_EQ(prompter.notices[0].title, "Sound output");
      EXPECT_EQ(prompter.notices[0].text, c.failure.message());
    }
  }
}

// Every output of the program fails to open here: PulseAudio and PipeWire
// find no server where the test points them, and OpenAL has no backend.
class NoServerAnywhere : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::setenv("PULSE_SERVER", ("unix:" + (folder.path() / "native").string()).c_str(), 1),
              0);
    ASSERT_EQ(::setenv("PIPEWIRE_RUNTIME_DIR", folder.path().c_str(), 1), 0);
    ASSERT_EQ(::unsetenv("PIPEWIRE_REMOTE"), 0);
    ASSERT_TRUE(SilenceOpenAl());
  }
  void TearDown() override {
    ::unsetenv("PULSE_SERVER");
    ::unsetenv("PIPEWIRE_RUNTIME_DIR");
  }

  TempFolder folder;  // holds no server's socket
};

std::unique_ptr<AudioOutput> OrSilence(std::unique_ptr<AudioOutput> preferred) {
  return MakeFallbackOutput(std::move(preferred), MakeSilentOutput());
}

// The notice says that no sound output could be opened, then why, in the
// words of the output that failed without its own opening words (those would
// say the same twice), in one sentence; the words of the library the output
// uses come last, in the one pair of parentheses of the notice.
TEST_F(NoServerAnywhere, TheNoticeOfNoSoundOutputGivesEachOutputsReasonOnce) {
  const struct {
    const char* name;
    std::function<std::unique_ptr<AudioOutput>()> make;
    ::testing::Matcher<std::string> reason;
    ::testing::Matcher<std::string> detail;
  } cases[] = {
      {"PulseAudio", [] { return OrSilence(MakePulseAudioOutput({})); },
       Eq(std::string("no sound server answered")),
       Eq(std::string("PulseAudio: Connection refused"))},
      {"PipeWire", [] { return OrSilence(MakePipeWireOutput({})); },
       Eq(std::string("no server answers")), StartsWith("PipeWire: ")},
      {"OpenAL", [] { return OrSilence(MakeOpenAlOutput()); },
       Eq(std::string("no sound server answered and no sound card could be opened")),
       StartsWith("OpenAL says \"")},
      {"no output at all", [] { return OrSilence(MakeFirstOpeningOutput({})); },
       Eq(std::string("there is none to open")), IsEmpty()},
      // The last one's reason, OpenAL's.
      {"the program's default", [] { return MakeDefaultOutput(); },
       Eq(std::string("no sound server answered and no sound card could be opened")),
       StartsWith("OpenAL says \"")},
      {"an output whose failure has no opening words",
       [] {
         auto server = std::make_unique<RecordingOutput>();
         server->FailCall("OpenDefaultDevice", 1, "no sound server");
         return OrSilence(std::move(server));
       },
       Eq(std::string("no sound server")), IsEmpty()},
  };
  const std::regex sentence(
      "No sound output could be opened: ([^()]*); notes cannot be heard until one appears, but "
      "they are still made and Save \\.Wav still saves them\\.(?: \\(([^()]*)\\))?");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<AudioOutput> output = c.make();
    ScriptedPrompter prompter;
    std::ostringstream errors;
    Session session(*output, prompter, errors);
    ASSERT_TRUE(session.StartUp());

    session.TellAboutSoundOutput();

    ASSERT_THAT(prompter.StatusTitles(), ::testing::ElementsAre("No sound output"));
    const std::string& text = prompter.statuses[0].notice.text;
    EXPECT_EQ(errors.str(), "vorix: " + text + "\n");
    EXPECT_THAT(text, Not(HasSubstr("cannot open the sound output")));
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(text, parts, sentence)) << text;
    EXPECT_THAT(parts.str(1), c.reason);
    EXPECT_THAT(parts.str(2), c.detail);
  }
}

}  // namespace
}  // namespace vorix

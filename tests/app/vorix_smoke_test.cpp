// Starts the real vorix program in its own X server, with its own PulseAudio
// server to play into, and works it as a person would, through the keyboard
// and the mouse: the letter key A makes a note, Save .Wav (answered Yes)
// writes osc1.wav into the program's current folder, and Exit (answered Yes)
// ends the program with status 0. The saved file must be byte for byte the
// one vorix-render writes for the same key.
//
// The program runs as vorix_rig.h sets it up: nothing of the machine's own
// display or sound setup is used or changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "file_helpers.h"
#include "vorix_rig.h"

namespace vorix::testing {
namespace {

using VorixSmokeTest = VorixProgramTest;

TEST_F(VorixSmokeTest, KeyANoteSavedFromTheWindowIsTheRenderersAndExitEndsTheProgram) {
  std::string mainWindow;
  ASSERT_NO_FATAL_FAILURE(StartVorix(mainWindow));
  const std::optional<std::string> window = mainWindow;

  // The program opened the PulseAudio server through OpenAL rather than
  // falling back to silence (which would also show a notice box).
  std::string clients;
  const bool connected = WaitUntil(kServerStartLimit, [&] {
    clients = Run({"pactl", "list", "short", "clients"}).output;
    return clients.find("\tvorix") != std::string::npos || !vorix_->Running();
  });
  ASSERT_TRUE(connected && vorix_->Running())
      << "vorix is not a client of the sound server; its clients:\n"
      << clients;

  // The letter key A makes a note at 98 Hz and enables Save .Wav.
  ASSERT_NO_FATAL_FAILURE(Focus(*window));
  ASSERT_NO_FATAL_FAILURE(PressKey("a"));
  ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(*window, kSaveWavLeft));
  ASSERT_NO_FATAL_FAILURE(AnswerYes(kSaveQuestionTitle));

  const fs::path saved = workDir() / "osc1.wav";
  ASSERT_TRUE(WaitForFile(saved, kWavBytes)) << "osc1.wav was not written in full";

  const ToolRun render =
      Run({VORIX_RENDER_PATH, "--key", "A", "--out", referenceDir().string()}, kRenderLimit);
  ASSERT_EQ(render.exitCode, 0) << render.output;
  const std::string expected = ReadBytes(referenceDir() / "osc1.wav");
  ASSERT_EQ(expected.size(), kWavBytes);
  // Compared whole; a difference is told by its first byte, to keep the message short.
  const std::string actual = ReadBytes(saved);
  if (actual != expected) {
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    ADD_FAILURE() << "osc1.wav differs from vorix-render's from byte " << at << " on ("
                  << actual.size() << " bytes against " << expected.size() << ")";
  }
  // Only oscillator 1 is switched on at the start, and nothing else is left.
  EXPECT_EQ(TempFolder::EntriesOf(workDir()), std::set<std::string>{"osc1.wav"});

  ASSERT_NO_FATAL_FAILURE(ExitVorix(*window));
}

TEST_F(VorixSmokeTest, PresetsSavedAndOpenedThroughTheFileDialogs) {
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartVorix(window));

  // A name typed without extension is saved with ".bob".
  ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(window, kSavePresetLeft));
  ASSERT_NO_FATAL_FAILURE(ChooseFile(kSavePresetTitle, "smoke"));
  const fs::path preset = workDir() / "smoke.bob";
  ASSERT_TRUE(WaitForFile(preset, kStartPresetLine.size())) << "smoke.bob was not written";
  EXPECT_EQ(ReadBytes(preset), kStartPresetLine);

  // Open it again: it makes a note, which enables Save .Wav.
  ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(window, kLoadLeft));
  ASSERT_NO_FATAL_FAILURE(ChooseFile(kOpenPresetTitle, "smoke"));
  ASSERT_TRUE(WaitForWindowGone(kOpenPresetTitle)) << "the Open Preset dialog did not close";
  ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(window, kSaveWavLeft));
  ASSERT_NO_FATAL_FAILURE(AnswerYes(kSaveQuestionTitle));
  ASSERT_TRUE(WaitForFile(workDir() / "osc1.wav", kWavBytes)) << "osc1.wav was not written";

  ASSERT_NO_FATAL_FAILURE(ExitVorix(window));
  // Looked at once vorix has ended: a save tidies up only after its file is in place.
  EXPECT_EQ(TempFolder::EntriesOf(workDir()), (std::set<std::string>{"osc1.wav", "smoke.bob"}));
}

// A preset named on the command line is opened once the window is up, as
// Open Preset opens it: its note plays, so Save .Wav saves that note, the one
// vorix-render makes from the same file.
TEST_F(VorixSmokeTest, APresetNamedOnTheCommandLineIsOpenedAndItsNoteMade) {
  const fs::path preset = workDir() / "named.bob";
  WriteBytes(preset, PresetLine({{1, "3"}, {11, "1"}, {43, "220"}, {46, "9000"}}));
  std::string window;
  ASSERT_NO_FATAL_FAILURE(StartVorix(window, {preset.string()}));

  ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(window, kSaveWavLeft));
  ASSERT_NO_FATAL_FAILURE(AnswerYes(kSaveQuestionTitle));
  const fs::path saved = workDir() / "osc1.wav";
  ASSERT_TRUE(WaitForFile(saved, kWavBytes)) << "osc1.wav was not written in full";

  const ToolRun render =
      Run({VORIX_RENDER_PATH, "--preset", preset.string(), "--out", referenceDir().string()},
          kRenderLimit);
  ASSERT_EQ(render.exitCode, 0) << render.output;
  EXPECT_TRUE(ReadBytes(saved) == ReadBytes(referenceDir() / "osc1.wav"))
      << "the note saved is not the preset's";
  ASSERT_NO_FATAL_FAILURE(ExitVorix(window));
}

}  // namespace
}  // namespace vorix::testing

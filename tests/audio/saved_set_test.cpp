// Save .Wav and vorix-render write their files as one set: every file, or
// when one cannot be written, none, with every old file left as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "audio/voice_mix.h"
#include "file_helpers.h"
#include "session/note_commands.h"
#include "sound_rig.h"
#include "wav_reading.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FileSizeLimit;
using testing::ReadBytes;
using testing::ReadWav;
using ::testing::StartsWith;
using testing::WriteBytes;

// Every entry under the folder, with its permission bits and, for a file,
// its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  // Keys are paths relative to the folder, so a leftover private folder or a missing file shows up
  // as a difference just as changed bytes do.
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // The bits are printed in decimal: a file with mode 0444 that holds "older mix" is stored as
    // "292 older mix". A folder gets its bits and a slash. symlink_status looks at a link itself
    // rather than its target.
    const auto bits = static_cast<unsigned>(entry.symlink_status().permissions());
    found[fs::relative(entry.path(), folder).string()] =
        std::to_string(bits) + (entry.is_regular_file() ? " " + ReadBytes(entry.path()) : "/");
  }
  return found;
}

std::vector<std::int16_t> Samples(std::span<const std::int16_t> samples) {
  // std::span has no equality operator, so the samples are copied into a vector to be compared
  // with those read from a file.
  return {samples.begin(), samples.end()};
}

// Oscillators 1..3 on, a note made, and older osc1.wav..osc3.wav in the folder.
class SavedSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.SwitchOn({0, 1, 2});
    ASSERT_TRUE(rig.device.Initialisesound());
    ASSERT_TRUE(rig.Generate());
    for (int osc = 0; osc < kOscillatorCount; ++osc) {
      // The old contents are plain text rather than WAV data, so a file that was not replaced
      // cannot pass for a saved voice.
      WriteBytes(Osc(osc), "older note " + std::to_string(osc + 1));
    }
    // Drops the entries made while the device was set up and the note generated, so the log a test
    // reads starts with its own save.
    rig.output.ClearCalls();
  }

  fs::path Osc(int osc) const { return rig.folder / VoiceFileName(osc); }
  Status Save(const std::optional<fs::path>& mixFile) {
    return Savesound(rig.patch, rig.sounds, rig.device, rig.folder.path(), mixFile);
  }
  // The voices' saves in the output's log.
  std::vector<std::string> Saves() const {
    std::vector<std::string> saves;
    for (const std::string& call : rig.Log()) {
      // Matching the prefix keeps failed saves too, with their FAILED suffix.
      if (call.starts_with("SaveToFile")) saves.push_back(call);
    }
    return saves;
  }

  SoundRig rig;
};

TEST_F(SavedSetTest, ReplacesEveryFileAndWritesTheMixWithThem) {
  // The mix's folder has to exist beforehand: a save does not create it, and a missing one fails
  // the whole set, as the MixFolderMissing case expects.
  fs::create_directory(rig.folder / "mixes");
  const fs::path mix = rig.folder / "mixes" / "mix.wav";

  ASSERT_TRUE(Save(mix));

  EXPECT_THAT(Saves(), ElementsAre("SaveToFile v0 osc1.wav", "SaveToFile v1 osc2.wav",
                                   "SaveToFile v2 osc3.wav"));
  // Each voice saved itself to a private folder inside the folder.
  for (const RecordedCall& call : rig.output.Calls()) {
    if (call.name != "SaveToFile") continue;
    EXPECT_THAT(call.file.parent_path().filename().string(), StartsWith(".vorix-"));
    EXPECT_EQ(call.file.parent_path().parent_path(), rig.folder.path());
  }
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    const std::optional<testing::WavFile> wav = ReadWav(Osc(osc));
    ASSERT_TRUE(wav) << Osc(osc);
    // The expected samples come from the device's own buffer, so the comparison covers the full
    // buffer and not just the note's length.
    EXPECT_EQ(wav->samples, Samples(rig.device.Voice(osc)->Samples())) << Osc(osc);
  }
  const std::optional<testing::WavFile> mixed = ReadWav(mix);
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->samples, MixVoices(rig.device, rig.patch));
  // Comparing the exact set of entries also proves that the private folder is gone after a
  // successful save.
  EXPECT_EQ(rig.folder.Entries(),
            (std::set<std::string>{"mixes", "osc1.wav", "osc2.wav", "osc3.wav"}));
  // The mix goes to a different folder from the voices, so that one is checked for leftovers
  // separately.
  EXPECT_EQ(TempFolder::EntriesOf(rig.folder / "mixes"), std::set<std::string>{"mix.wav"});
}

// One way for a save to fail, with the error it must report and how far the voices' saves must
// have got. An empty `saves` means the failure has to be found before a single voice is written.
struct SetFailure {
  const char* name;
  // Prepares the folder or the output; returns the mix file to save with the
  // voices, if any. A file-size limit set in `limit` is lifted after the save.
  std::function<std::optional<fs::path>(SoundRig&, std::optional<FileSizeLimit>& limit)> prepare;
  std::string message;             // "<folder>" stands for the rig's folder
  std::vector<std::string> saves;  // the voices' saves that were made
};

void PrintTo(const SetFailure& failure, std::ostream* out) {
  *out << failure.name;
}

class SavedSetFailureTest : public SavedSetTest,
                            public ::testing::WithParamInterface<SetFailure> {};

TEST_P(SavedSetFailureTest, LeavesEveryOldFileAsItWasAndNothingBehind) {
  std::optional<FileSizeLimit> limit;
  const std::optional<fs::path> mix = GetParam().prepare(rig, limit);
  // Taken after the preparation, so that changes made by the case itself, such as a read-only
  // osc2.wav, belong to the state that must survive.
  const std::map<std::string, std::string> before = Snapshot(rig.folder.path());

  const Status status = Save(mix);
  // Lifted before the checks, so that nothing after the save runs under the limit.
  limit.reset();

  std::string message = GetParam().message;
  if (const auto at = message.find("<folder>"); at != std::string::npos) {
    // The 8 is the length of "<folder>". Only the first occurrence is replaced, and a message
    // without it, such as "disk trouble", is compared as it stands.
    message.replace(at, 8, rig.folder.path().string());
  }
  EXPECT_EQ(status.message(), message);
  EXPECT_THAT(Saves(), ElementsAreArray(GetParam().saves));
  EXPECT_EQ(Snapshot(rig.folder.path()), before);
}

std::optional<fs::path> NoMix() {
  return std::nullopt;
}

std::function<std::optional<fs::path>(SoundRig&, std::optional<FileSizeLimit>&)> FailingSave(
    int nth) {
  // `nth` is captured by value because the returned function runs long after FailingSave has
  // ended. As the voices are saved in order, an `nth` of 2 hits voice 1, which is osc2.wav.
  return [nth](SoundRig& rig, std::optional<FileSizeLimit>&) {
    rig.output.FailCall("SaveToFile", nth, "disk trouble");
    return NoMix();
  };
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SavedSetFailureTest,
    ::testing::Values(
        SetFailure{"SecondFileIsReadOnly",
                   [](SoundRig& rig, std::optional<FileSizeLimit>&) {
                     // The set is refused because of its second file, yet no save is expected in
                     // the log: osc1.wav must not be written first.
                     fs::permissions(rig.folder / "osc2.wav", fs::perms(0444));
                     return NoMix();
                   },
                   "cannot write <folder>/osc2.wav: " + std::string(std::strerror(EACCES)),
                   {}},
        SetFailure{"SecondFileIsAFolder",
                   [](SoundRig& rig, std::optional<FileSizeLimit>&) {
                     // The file has to go first, since a folder cannot be created under a name
                     // that a file holds. The entry inside makes the folder non-empty, and the
                     // snapshot checks that it is kept.
                     fs::remove(rig.folder / "osc2.wav");
                     fs::create_directory(rig.folder / "osc2.wav");
                     WriteBytes(rig.folder / "osc2.wav" / "inside", "kept");
                     return NoMix();
                   },
                   "cannot write <folder>/osc2.wav: " + std::string(std::strerror(EISDIR)),
                   {}},
        SetFailure{
            "FirstSaveFails", FailingSave(1), "disk trouble", {"SaveToFile v0 osc1.wav FAILED"}},
        SetFailure{"SecondSaveFails",
                   FailingSave(2),
                   "disk trouble",
                   {"SaveToFile v0 osc1.wav", "SaveToFile v1 osc2.wav FAILED"}},
        SetFailure{
            "ThirdSaveFails",
            FailingSave(3),
            "disk trouble",
            {"SaveToFile v0 osc1.wav", "SaveToFile v1 osc2.wav", "SaveToFile v2 osc3.wav FAILED"}},
        SetFailure{
            "DiskFillsDuringTheThirdFile",
            [](SoundRig& rig, std::optional<FileSizeLimit>& limit) {
              // The limit starts just before the third save does its work, so the first two files
              // are written whole and the set breaks near its end. The call is not failed by a
              // rule here: the real write fails, and Outcome marks the entry. The expected message
              // names the final osc3.wav, not the file in the private folder that was being
              // written. `limit` belongs to the test body, so the captured reference is still
              // valid during the save.
              rig.output.BeforeCall("SaveToFile", 3, [&limit] { limit.emplace(20000); });
              return NoMix();
            },
            "cannot write <folder>/osc3.wav: " + std::string(std::strerror(EFBIG)),
            {"SaveToFile v0 osc1.wav", "SaveToFile v1 osc2.wav", "SaveToFile v2 osc3.wav FAILED"}},
        SetFailure{"MixFolderMissing",
                   [](SoundRig& rig, std::optional<FileSizeLimit>&) {
                     // Nothing is wrong with the voices' files here, but the mix is part of the
                     // set, so they must not be replaced either.
                     return std::optional<fs::path>(rig.folder / "missing" / "mix.wav");
                   },
                   "cannot write <folder>/missing/mix.wav: " + std::string(std::strerror(ENOENT)),
                   {}},
        SetFailure{"MixFileIsReadOnly",
                   [](SoundRig& rig, std::optional<FileSizeLimit>&) {
                     // The older mix is written before its permissions are taken away, and the
                     // snapshot then covers both its bytes and its mode.
                     WriteBytes(rig.folder / "mix.wav", "older mix");
                     fs::permissions(rig.folder / "mix.wav", fs::perms(0444));
                     return std::optional<fs::path>(rig.folder / "mix.wav");
                   },
                   "cannot write <folder>/mix.wav: " + std::string(std::strerror(EACCES)),
                   {}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vorix

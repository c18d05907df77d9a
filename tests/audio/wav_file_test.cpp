/*
 * Saves a generated note and checks the resulting wave files, as raw bytes and through libsndfile.
 * The fixture switches on the first oscillator only and makes a 1000-sample note; the tests then
 * change the note, the switches or the folder before saving. A file holds the voice's whole buffer
 * and not just the note, so its size is 44 header bytes plus 44100 two-byte samples, 88200 bytes,
 * whatever the note length.
 */
#include "audio/wav_file.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "sound_rig.h"
#include "wav_reading.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;
using ::testing::Each;
using testing::LittleEndian;
using testing::ReadBytes;
using testing::WriteBytes;

// Reads from byte 44, just past the header, and drops a lone last byte. A file of 44 bytes or
// fewer gives no samples.
std::vector<std::int16_t> DataSamples(const std::string& wav) {
  std::vector<std::int16_t> samples;
  for (std::size_t at = 44; at + 1 < wav.size(); at += 2) {
    samples.push_back(static_cast<std::int16_t>(LittleEndian(wav, at, 2)));
  }
  return samples;
}

std::vector<std::int16_t> Head(const SampleBuffer& buffer, int length) {
  return {buffer.begin(), buffer.begin() + length};
}

// Takes the samples from `from` up to but not including `to`. Nothing checks the range, so callers
// make sure of the length first.
std::vector<std::int16_t> Slice(const std::vector<std::int16_t>& samples, int from, int to) {
  return {samples.begin() + from, samples.begin() + to};
}

class SavedWavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.SwitchOn({0});
    ASSERT_TRUE(rig.device.Initialisesound());
    ASSERT_TRUE(rig.Generate());
  }

  // Files count from 1 and oscillators from 0: oscillator 0 is saved as osc1.wav.
  fs::path Osc(int n) const { return rig.folder / ("osc" + std::to_string(n) + ".wav"); }

  SoundRig rig;
};

TEST_F(SavedWavTest, IsACanonicalPcmWaveHoldingTheNoteThenTheUnwrittenSilence) {
  ASSERT_TRUE(rig.Save());

  const std::string wav = ReadBytes(Osc(1));
  ASSERT_EQ(wav.size(), 44u + 88200u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the data.
  EXPECT_EQ(LittleEndian(wav, 4, 4), 36u + 88200u);
  EXPECT_EQ(wav.substr(8, 4), "WAVE");
  EXPECT_EQ(wav.substr(12, 4), "fmt ");
  EXPECT_EQ(LittleEndian(wav, 16, 4), 16u);     // format chunk size
  EXPECT_EQ(LittleEndian(wav, 20, 2), 1u);      // PCM
  EXPECT_EQ(LittleEndian(wav, 22, 2), 1u);      // channels
  EXPECT_EQ(LittleEndian(wav, 24, 4), 44100u);  // samples per second
  EXPECT_EQ(LittleEndian(wav, 28, 4), 88200u);  // bytes per second
  EXPECT_EQ(LittleEndian(wav, 32, 2), 2u);      // block align
  EXPECT_EQ(LittleEndian(wav, 34, 2), 16u);     // bits per sample
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(LittleEndian(wav, 40, 4), 88200u);

  const std::vector<std::int16_t> samples = DataSamples(wav);
  EXPECT_EQ(Slice(samples, 0, 1000), Head(rig.sounds.sampleBuffers[0], 1000));
  EXPECT_THAT(Slice(samples, 1000, 44100), Each(0));
}

TEST_F(SavedWavTest, ReadsBackThroughLibsndfileAsTheVoiceBuffer) {
  ASSERT_TRUE(rig.Save());

  SF_INFO info{};
  SNDFILE* file = sf_open(Osc(1).c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  // Room for one frame more than expected, so that a file that is too long reads as 44101 frames
  // and fails the count below.
  std::vector<std::int16_t> samples(44100 + 1);
  const sf_count_t frames = sf_readf_short(file, samples.data(), 44100 + 1);
  sf_close(file);

  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.samplerate, 44100);
  ASSERT_EQ(frames, 44100);
  samples.resize(44100);
  const auto voice = rig.device.Voice(0)->Samples();
  EXPECT_EQ(samples, std::vector<std::int16_t>(voice.begin(), voice.end()));
}

TEST_F(SavedWavTest, AfterAShorterWriteHoldsTheRestOfTheOldNote) {
  rig.sounds.noteLength = 30000;
  ASSERT_TRUE(rig.Generate());
  const std::vector<std::int16_t> oldNote = Head(rig.sounds.sampleBuffers[0], 30000);
  // Inverting the bits changes every sample, 0 to -1 for instance, so the new first 1000 samples
  // can't be mistaken for the old note's. Save copies them into the voice before writing the file,
  // and the voice keeps the old samples 1000 to 29999.
  for (std::int16_t& sample : rig.sounds.sampleBuffers[0])
    sample = static_cast<std::int16_t>(~sample);
  rig.sounds.noteLength = 1000;

  ASSERT_TRUE(rig.Save());

  const std::vector<std::int16_t> samples = DataSamples(ReadBytes(Osc(1)));
  ASSERT_EQ(samples.size(), 44100u);
  EXPECT_EQ(Slice(samples, 0, 1000), Head(rig.sounds.sampleBuffers[0], 1000));
  EXPECT_EQ(Slice(samples, 1000, 30000), Slice(oldNote, 1000, 30000));
  EXPECT_THAT(Slice(samples, 30000, 44100), Each(0));
}

TEST_F(SavedWavTest, ReplacesAnExistingFileAndKeepsItsPermissions) {
  WriteBytes(Osc(1), "an older file");
  // A umask of 022 would give a new file 0644, so 0640 shows that the old file's permissions were
  // carried over.
  fs::permissions(Osc(1), fs::perms(0640));

  ASSERT_TRUE(rig.Save());

  EXPECT_EQ(ReadBytes(Osc(1)).size(), 44u + 88200u);
  EXPECT_EQ(fs::status(Osc(1)).permissions(), fs::perms(0640));
  // Nothing else may stay in the folder, such as a temporary file.
  EXPECT_EQ(rig.folder.Entries(), std::set<std::string>{"osc1.wav"});
}

TEST_F(SavedWavTest, ANewFileGetsThePermissionsTheUmaskAllows) {
  // The umask belongs to the whole process, so it is put back before the assertion, which may
  // leave the test early. With 027, 0666 becomes 0640.
  const mode_t previous = ::umask(027);
  const Status status = rig.Save();
  ::umask(previous);

  ASSERT_TRUE(status) << status.message();
  EXPECT_EQ(fs::status(Osc(1)).permissions(), fs::perms(0640));
}

TEST_F(SavedWavTest, FilesOfSwitchedOffOscillatorsAreLeftUntouched) {
  WriteBytes(Osc(2), "oscillator 2's old file");
  rig.SwitchOn({0, 2});

  ASSERT_TRUE(rig.Save());

  EXPECT_EQ(ReadBytes(Osc(2)), "oscillator 2's old file");
  EXPECT_EQ(ReadBytes(Osc(3)).size(), 44u + 88200u);
}

TEST_F(SavedWavTest, ThroughASymbolicLinkReplacesTheFileItNames) {
  fs::create_directory(rig.folder / "kept");
  WriteBytes(rig.folder / "kept" / "note.wav", "old");
  // A relative target is resolved from the link's own folder, so this leads to note.wav in the
  // kept folder.
  fs::create_symlink("kept/note.wav", Osc(1));

  ASSERT_TRUE(rig.Save());

  // Looks at the link itself without following it, so a save that put a plain file in its place
  // would fail here.
  EXPECT_TRUE(fs::is_symlink(Osc(1)));
  EXPECT_EQ(ReadBytes(rig.folder / "kept" / "note.wav").size(), 44u + 88200u);
}

}  // namespace
}  // namespace vorix

// The export forms read back with libsndfile: every format holds the note's
// own values (exactly, or for Ogg Vorbis close to them), and every rate keeps
// its pitch and length.

#include "audio/sound_export.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "audio/wav_file.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

// A second of a 441 Hz sine: 441 whole periods, pitch easy to count.
constexpr double kPitch = 441.0;
constexpr double kAmplitude = 20000.0;

std::vector<std::int16_t> Sine() {
  std::vector<std::int16_t> samples(SampleRate);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const double phase = 2.0 * std::numbers::pi * kPitch * static_cast<double>(k) / SampleRate;
    samples[k] = static_cast<std::int16_t>(std::lround(kAmplitude * std::sin(phase)));
  }
  return samples;
}

struct ReadBack {
  SF_INFO info{};
  std::vector<int> ints;      // full scale 2^31, as libsndfile widens integers
  std::vector<float> floats;  // full scale 1.0
};

std::optional<ReadBack> Read(const fs::path& file) {
  ReadBack read;
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &read.info);
  if (sound == nullptr) return std::nullopt;
  const auto frames = static_cast<std::size_t>(read.info.frames);
  read.ints.resize(frames);
  read.floats.resize(frames);
  sf_readf_int(sound, read.ints.data(), read.info.frames);
  sf_seek(sound, 0, SEEK_SET);
  sf_readf_float(sound, read.floats.data(), read.info.frames);
  sf_close(sound);
  return read;
}

// Rising zero crossings per second of the samples, taken at the rate.
double Pitch(const std::vector<float>& samples, int rate) {
  int crossings = 0;
  for (std::size_t k = 1; k < samples.size(); ++k) {
    if (samples[k - 1] < 0.0F && samples[k] >= 0.0F) ++crossings;
  }
  return crossings * static_cast<double>(rate) / static_cast<double>(samples.size());
}

// How far the samples are from the 16-bit values, as a signal-to-noise ratio.
double SnrDb(const std::vector<float>& samples, const std::vector<std::int16_t>& values) {
  double signal = 0.0;
  double noise = 0.0;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const double value = values[k] / 32768.0;
    const double got = k < samples.size() ? samples[k] : 0.0;
    signal += value * value;
    noise += (got - value) * (got - value);
  }
  return 10.0 * std::log10(signal / noise);
}

struct FormatCase {
  ExportFormat format;
  int sndfileFormat;
};
constexpr FormatCase kFormats[] = {
    {ExportFormat::Wav16, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    {ExportFormat::Wav24, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
    {ExportFormat::WavFloat, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
    {ExportFormat::Flac16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    {ExportFormat::Flac24, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    {ExportFormat::Ogg, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
};

// Vorbis is lossy; at its default quality a loud sine comes back this close.
constexpr double kOggSnrDb = 35.0;  // 41 dB here

// At the note's own rate the integer formats hold the 16-bit values exactly
// (24-bit ones as value x 256, which libsndfile widens to value x 65536 as it
// does 16-bit ones), float ones value / 32768, and Vorbis close to them.
TEST(SoundExportTest, EveryFormatHoldsTheNotesValues) {
  const std::vector<std::int16_t> note = Sine();
  TempFolder folder;
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.sndfileFormat);
    const fs::path file = folder.path() / ("note" + std::string(ExportExtension(c.format)));
    ASSERT_TRUE(WriteSoundFileDirectly(file, note, {c.format, SampleRate}));
    const std::optional<ReadBack> read = Read(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->info.format, c.sndfileFormat);
    EXPECT_EQ(read->info.channels, 1);
    EXPECT_EQ(read->info.samplerate, SampleRate);
    ASSERT_EQ(read->info.frames, static_cast<sf_count_t>(note.size()));
    if (c.format == ExportFormat::Ogg) {
      EXPECT_GT(SnrDb(read->floats, note), kOggSnrDb);
      continue;
    }
    for (std::size_t k = 0; k < note.size(); ++k) {
      if (c.format == ExportFormat::WavFloat) {
        ASSERT_EQ(read->floats[k], static_cast<float>(note[k]) / 32768.0F) << "sample " << k;
      } else {
        ASSERT_EQ(read->ints[k], static_cast<int>(static_cast<unsigned>(note[k]) << 16U))
            << "sample " << k;
      }
    }
    if (c.format == ExportFormat::Wav24) {
      // The 24-bit values themselves, little-endian after the 44-byte header.
      const std::string bytes = ReadBytes(file);
      ASSERT_GE(bytes.size(), 44 + 3 * note.size());
      for (std::size_t k = 0; k < note.size(); ++k) {
        const std::uint32_t raw = testing::LittleEndian(bytes, 44 + 3 * k, 3);
        const std::int32_t value = static_cast<std::int32_t>(raw << 8U) >> 8;
        ASSERT_EQ(value, note[k] * 256) << "sample " << k;
      }
    }
  }
}

// Every rate in every format: the note lasts as long (its second, with the
// converter's tail, at the new rate) and keeps its pitch.
TEST(SoundExportTest, EveryRateKeepsTheNotesLengthAndPitch) {
  const std::vector<std::int16_t> note = Sine();
  TempFolder folder;
  for (const FormatCase& c : kFormats) {
    for (const int rate : kExportRates) {
      SCOPED_TRACE(std::to_string(c.sndfileFormat) + " at " + std::to_string(rate));
      const fs::path file =
          folder.path() / ("note" + std::to_string(rate) + std::string(ExportExtension(c.format)));
      ASSERT_TRUE(WriteSoundFileDirectly(file, note, {c.format, rate}));
      const std::optional<ReadBack> read = Read(file);
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(read->info.samplerate, rate);
      EXPECT_EQ(read->info.frames, rate);  // one second
      EXPECT_NEAR(Pitch(read->floats, rate), kPitch, 1.0);
    }
  }
}

// The converted note, sample by sample, against the sine at the new rate:
// the medium sinc converter leaves little beside the note, even at its ends.
TEST(SoundExportTest, ConvertedNoteIsTheSameSineAtTheNewRate) {
  const std::vector<std::int16_t> note = Sine();
  for (const int rate : kExportRates) {
    SCOPED_TRACE(rate);
    const std::vector<float> converted = ConvertRate(note, rate);
    ASSERT_EQ(converted.size(), static_cast<std::size_t>(rate));
    std::vector<std::int16_t> expected(converted.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const double phase = 2.0 * std::numbers::pi * kPitch * static_cast<double>(k) / rate;
      expected[k] = static_cast<std::int16_t>(std::lround(kAmplitude * std::sin(phase)));
    }
    EXPECT_GT(SnrDb(converted, expected), 70.0);  // 78 to 91 dB here
  }
}

// At 44,100 Hz, 16-bit WAV is what Save .Wav writes, byte for byte.
TEST(SoundExportTest, PlainWavIsTheSavedWavByteForByte) {
  const std::vector<std::int16_t> note = Sine();
  TempFolder folder;
  ASSERT_TRUE(WriteWavFileDirectly(folder.path() / "saved.wav", note));
  ASSERT_TRUE(WriteSoundFileDirectly(folder.path() / "export.wav", note, {}));
  EXPECT_EQ(ReadBytes(folder.path() / "export.wav"), ReadBytes(folder.path() / "saved.wav"));
}

TEST(SoundExportTest, ARateNotOfferedIsRefusedAndNamesTheFile) {
  TempFolder folder;
  const fs::path file = folder.path() / "note.flac";
  const Status status = WriteSoundFileDirectly(file, Sine(), {ExportFormat::Flac16, 32000});
  EXPECT_FALSE(status);
  EXPECT_NE(status.message().find(file.string()), std::string::npos) << status.message();
}

}  // namespace
}  // namespace vorix

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "synth/sample_rate.h"
#include "synth/status.h"

namespace vorix {

// The file formats a note can be exported in, every one mono.
enum class ExportFormat { Wav16, Wav24, WavFloat, Flac16, Flac24, Ogg };

// The rates a note can be exported at; the note is made at SampleRate.
inline constexpr int kExportRates[] = {22050, 44100, 48000, 96000};

// How a note's files are written. The default is what Save .Wav writes.
struct ExportForm {
  ExportFormat format = ExportFormat::Wav16;
  int rate = SampleRate;

  bool IsPlainWav() const { return format == ExportFormat::Wav16 && rate == SampleRate; }
  friend bool operator==(const ExportForm&, const ExportForm&) = default;
};

// The formats by the names the command line takes and the extensions their
// files get, in the order --help lists them.
struct ExportFormatName {
  ExportFormat format;
  std::string_view name;       // "flac24"
  std::string_view extension;  // ".flac"
  std::string_view what;       // "24-bit FLAC"
};
inline constexpr ExportFormatName kExportFormats[] = {
    {ExportFormat::Wav16, "wav16", ".wav", "16-bit WAV"},
    {ExportFormat::Wav24, "wav24", ".wav", "24-bit WAV"},
    {ExportFormat::WavFloat, "wavfloat", ".wav", "32-bit float WAV"},
    {ExportFormat::Flac16, "flac", ".flac", "16-bit FLAC"},
    {ExportFormat::Flac24, "flac24", ".flac", "24-bit FLAC"},
    {ExportFormat::Ogg, "ogg", ".ogg", "Ogg Vorbis"},
};

std::optional<ExportFormat> ExportFormatNamed(std::string_view name);
std::string_view ExportExtension(ExportFormat format);
bool IsExportRate(int rate);

// The form a file name asks for by its extension, in either case: ".flac"
// 16-bit FLAC, ".ogg" Ogg Vorbis, anything else plain WAV; all at SampleRate.
ExportForm ExportFormOfFile(const std::filesystem::path& file);

// The note's samples, made at SampleRate, at another rate: libsamplerate's
// medium sinc converter takes the whole note at once and gives its tail too,
// so the note ends as it does at SampleRate. Full scale is 1.0.
std::vector<float> ConvertRate(std::span<const std::int16_t> samples, int rate);

// Writes the samples straight to the path in the form, as WriteWavFileDirectly
// does (the path is one a file set has put aside). At SampleRate the 16-bit
// values are written as they are (24-bit: value x 256, float: value / 32768);
// at another rate the converted ones, clipped at full scale. The plain form
// writes exactly what WriteWavFileDirectly writes. A failure names the path.
Status WriteSoundFileDirectly(const std::filesystem::path& file,
                              std::span<const std::int16_t> samples, const ExportForm& form);

}  // namespace vorix

// Every file the program writes goes through the same safe replace, so every
// writer fails the same way: it names the file and the reason, and leaves
// what stood there exactly as it was.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "audio/sound_export.h"
#include "audio/wav_file.h"
#include "failed_write.h"
#include "file_helpers.h"
#include "files/file_set.h"
#include "presets/preset_file.h"
#include "presets/preset_writer.h"
#include "temp_folder.h"

namespace vorix {
namespace {

namespace fs = std::filesystem;
using testing::CanCreateIn;
using testing::ExpectFailedWriteChangesNothing;
using testing::FileWriting;
using testing::WriteBytes;
using testing::WriteFailure;

// A second of noise from a fixed seed, written through a file set of its own.
std::string WriteExport(const fs::path& file, const ExportForm& form) {
  std::vector<std::int16_t> samples(44100);
  std::uint32_t state = 1;
  for (std::int16_t& sample : samples) {
    // The unsigned arithmetic wraps at 32 bits, so every run and every machine gets the same
    // samples. From state 1 the first step gives 1015568748, whose upper half is the sample 15496.
    state = state * 1664525U + 1013904223U;
    // The upper half is used because the low bits of such a generator repeat after few steps; the
    // lowest one merely alternates. Halves of 32768 and more become negative samples.
    sample = static_cast<std::int16_t>(state >> 16U);
  }
  // The sound goes to the path that ReplaceFile hands in, not to `file` itself, so a failed write
  // has not touched what stands at `file`.
  return ReplaceFile(
             file,
             [&](const fs::path& aside) { return WriteSoundFileDirectly(aside, samples, form); })
      .message();
}

// Two rows write the same file name, osc1.wav, so the first string of a row is what tells its
// tests apart and must stay unique.
const FileWriting kWritings[] = {
    {"Wav", "osc1.wav",
     [](const fs::path& file) {
       const std::vector<std::int16_t> samples(44100, 1234);
       return WriteWavFile(file, samples).message();
     },
     20000},
    // The exports, of a note that does not compress to nothing.
    {"Flac", "osc1.flac",
     [](const fs::path& file) {
       return WriteExport(file, {ExportFormat::Flac24, 48000});
     },
     2000},
    {"Ogg", "osc1.ogg",
     [](const fs::path& file) {
       return WriteExport(file, {ExportFormat::Ogg, 44100});
     },
     2000},
    {"WavFloat", "osc1.wav",
     [](const fs::path& file) {
       return WriteExport(file, {ExportFormat::WavFloat, 96000});
     },
     20000},
    {"Preset", "a.bob",
     [](const fs::path& file) {
       PresetRecord record = StartPresetRecord();
       Element(record, kToneSetting) = std::int32_t{440};
       return WritePreset(file, record).message();
     },
     10},
};

// Returns the path it was given, so that a row can create the file and use it in one expression.
fs::path OldFile(const fs::path& file) {
  WriteBytes(file, "an older file");
  return file;
}

// Each row prepares the folder, returns the path to write to and gives the reason expected. Taking
// system reasons from strerror keeps them in the platform's own wording.
const WriteFailure kFailures[] = {
    {"FolderMissing",
     [](const TempFolder& folder, const std::string& name) { return folder / "missing" / name; },
     std::strerror(ENOENT)},
    {"FolderIsAFile",
     [](const TempFolder& folder, const std::string& name) {
       WriteBytes(folder / "plain", "a file");
       return folder / "plain" / name;
     },
     std::strerror(ENOTDIR)},
    {"FolderIsReadOnly",
     [](const TempFolder& folder, const std::string& name) {
       fs::create_directory(folder / "locked");
       // The old file has to be made before the folder loses its write permission. Mode 0555 still
       // lets the folder be listed and entered, and the row's last function gives the permission
       // back, without which the file could not be deleted.
       const fs::path file = OldFile(folder / "locked" / name);
       fs::permissions(folder / "locked", fs::perms(0555));
       // Root writes in it anyway.
       return CanCreateIn(folder / "locked") ? fs::path() : file;
     },
     std::strerror(EACCES), false,
     [](const TempFolder& folder) { fs::permissions(folder / "locked", fs::perms(0755)); }},
    {"FileIsReadOnly",
     [](const TempFolder& folder, const std::string& name) {
       fs::path file = OldFile(folder / name);
       // The folder stays writable, and a rename over the file would need no more than that, so
       // the refusal has to come from the file's own mode.
       fs::permissions(file, fs::perms(0444));
       return file;
     },
     std::strerror(EACCES)},
    {"LinkToAReadOnlyFile",
     [](const TempFolder& folder, const std::string& name) {
       fs::permissions(OldFile(folder / "kept"), fs::perms(0444));
       // The link's target is relative and resolves from the folder that holds the link, which is
       // where "kept" lies.
       fs::create_symlink("kept", folder / name);
       return folder / name;
     },
     std::strerror(EACCES)},
    {"TargetIsAFolder",
     [](const TempFolder& folder, const std::string& name) {
       fs::create_directory(folder / name);
       WriteBytes(folder / name / "inside", "kept");
       return folder / name;
     },
     std::strerror(EISDIR)},
    {"TargetIsAPipe",
     [](const TempFolder& folder, const std::string& name) {
       ::mkfifo((folder / name).c_str(), 0644);
       // Nothing reads from the pipe, so a writer that simply opened it for writing would block
       // instead of failing.
       return folder / name;
     },
     "not a regular file"},
    {"TargetIsADevice", [](const TempFolder&, const std::string&) { return fs::path("/dev/full"); },
     "not a regular file"},
    {"WriteCutShort",
     [](const TempFolder& folder, const std::string& name) { return OldFile(folder / name); },
     std::strerror(EFBIG), true},
};

class WriteFailureTest : public ::testing::TestWithParam<std::tuple<FileWriting, WriteFailure>> {};

TEST_P(WriteFailureTest, ReportsTheFileAndLeavesWhatStoodThereAsItWas) {
  ExpectFailedWriteChangesNothing(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

// Combine pairs each of the 5 writings with each of the 9 failures, 45 tests in all; a new row in
// either table is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, WriteFailureTest,
                         ::testing::Combine(::testing::ValuesIn(kWritings),
                                            ::testing::ValuesIn(kFailures)),
                         [](const auto& test) {
                           // Gives names such as Flac_TargetIsAPipe. GoogleTest accepts only
                           // letters, digits and underscores here, so the names in both tables
                           // must keep to them.
                           return std::string(std::get<0>(test.param).name) + "_" +
                                  std::get<1>(test.param).name;
                         });

}  // namespace
}  // namespace vorix

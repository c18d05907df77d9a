// The measuring half of tools/measure-key-latency and tools/check-sound-under-load:
// it presses keys, records what a sound server's monitor hears and compares
// the two. The scripts start the servers and the program; this only counts.
//
//   sound_timing press KEYS.txt KEY COUNT INTERVAL_MS
//       Runs "xdotool key KEY" COUNT times, INTERVAL_MS apart, and writes the
//       clock just before each xdotool starts to KEYS.txt, one line a press.
//   sound_timing record RECORDING.raw STAMPS.txt
//       Copies 16-bit stereo frames from standard input (parec --raw) to
//       RECORDING.raw and, after every read, the frames received so far and
//       the clock, to STAMPS.txt. Ends at the end of its input.
//   sound_timing latency RECORDING.raw STAMPS.txt KEYS.txt
//       For every press, the time from the press to the arrival of the first
//       sample of the note that followed it; prints each, then the median and
//       the worst. Exit status 1 when a press has no note.
//   sound_timing compare RECORDING.raw NOTE_FOLDER...
//       The notes heard, in order, against the osc1.wav..osc3.wav files saved
//       for them (their saturating sum, as the sound output plays them): every
//       frame of each second, both channels, and silence up to the next note.
//       Prints one line for the notes, then one line for each difference, by
//       its form: silence inserted, frames skipped, silenced or changed in
//       place, with the note and the frame of it where it starts (see
//       sound_differences.h). Exit status 1 on any difference, a note missing
//       or one too many.
//
// The clock is CLOCK_MONOTONIC in nanoseconds, shared by every process on
// the machine.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sound_differences.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr std::size_t kVoiceFrames = kRate;  // every note plays one second
// A note starts after at least this much silence; a note's own quiet passages
// are shorter, and a note is followed by the rest of its second anyway.
constexpr std::size_t kSilenceBeforeNote = kRate / 20;

using sound_timing::Frame;

// Differences listed for one note; a recording out of step for good would
// list many more.
constexpr std::size_t kDifferencesPerNote = 10;

std::int64_t Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Frame> ReadFrames(const fs::path& file) {
  const std::string bytes = ReadAll(file);
  std::vector<Frame> frames(bytes.size() / sizeof(Frame));
  std::memcpy(frames.data(), bytes.data(), frames.size() * sizeof(Frame));
  return frames;
}

std::vector<std::int64_t> ReadNumbers(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::int64_t> numbers;
  for (std::int64_t n = 0; in >> n;) numbers.push_back(n);
  return numbers;
}

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// The samples of a 16-bit mono WAV file, read chunk by chunk.
std::optional<std::vector<std::int16_t>> ReadWavSamples(const fs::path& file) {
  const std::string bytes = ReadAll(file);
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    return std::nullopt;
  }
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = LittleEndian(bytes, at + 4, 4);
    if (bytes.compare(at, 4, "data") == 0) {
      const std::size_t count = std::min<std::size_t>(size, bytes.size() - at - 8) / 2;
      std::vector<std::int16_t> samples(count);
      std::memcpy(samples.data(), bytes.data() + at + 8, count * 2);
      return samples;
    }
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

bool Silent(const Frame& frame) {
  return frame.left == 0 && frame.right == 0;
}

// Where each note starts: the first sound after a stretch of silence. A note
// found is skipped whole, so its own quiet passages start nothing.
std::vector<std::size_t> NoteStarts(const std::vector<Frame>& frames) {
  std::vector<std::size_t> starts;
  std::size_t silence = kSilenceBeforeNote;  // the recording starts in silence
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (Silent(frames[i])) {
      ++silence;
      continue;
    }
    if (silence >= kSilenceBeforeNote) {
      starts.push_back(i);
      i += kVoiceFrames / 2;
    }
    silence = 0;
  }
  return starts;
}

int Press(const fs::path& keysFile, const std::string& key, int count, int intervalMs) {
  std::ofstream keys(keysFile);
  for (int press = 0; press < count; ++press) {
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(intervalMs);
    std::string program = "xdotool";
    std::string verb = "key";
    std::string name = key;
    char* args[] = {program.data(), verb.data(), name.data(), nullptr};
    const std::int64_t pressed = Now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, args, environ) != 0) {
      std::cerr << "sound_timing: xdotool could not be started\n";
      return 1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::cerr << "sound_timing: xdotool key " << key << " failed\n";
      return 1;
    }
    keys << pressed << '\n' << std::flush;
    std::this_thread::sleep_until(due);
  }
  return 0;
}

int Record(const fs::path& recordingFile, const fs::path& stampsFile) {
  std::ofstream recording(recordingFile, std::ios::binary);
  std::vector<std::int64_t> stamps;  // frames so far, clock; written at the end
  std::vector<char> buffer(1 << 14);
  std::size_t bytes = 0;
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const std::int64_t arrived = Now();
    recording.write(buffer.data(), got);
    bytes += static_cast<std::size_t>(got);
    stamps.push_back(static_cast<std::int64_t>(bytes / sizeof(Frame)));
    stamps.push_back(arrived);
  }
  recording.flush();
  std::ofstream out(stampsFile);
  for (std::size_t i = 0; i + 1 < stamps.size(); i += 2) {
    out << stamps[i] << ' ' << stamps[i + 1] << '\n';
  }
  return recording && out ? 0 : 1;
}

int Latency(const fs::path& recordingFile, const fs::path& stampsFile, const fs::path& keysFile) {
  const std::vector<Frame> frames = ReadFrames(recordingFile);
  const std::vector<std::int64_t> stampNumbers = ReadNumbers(stampsFile);
  const std::vector<std::int64_t> keys = ReadNumbers(keysFile);
  // The clock at which each recorded frame had arrived: that of the first
  // read that brought it.
  const auto arrival = [&](std::size_t frame) -> std::optional<std::int64_t> {
    for (std::size_t i = 0; i + 1 < stampNumbers.size(); i += 2) {
      if (static_cast<std::size_t>(stampNumbers[i]) > frame) return stampNumbers[i + 1];
    }
    return std::nullopt;
  };
  std::vector<std::int64_t> heard;
  for (std::size_t start : NoteStarts(frames)) {
    if (const std::optional<std::int64_t> at = arrival(start)) heard.push_back(*at);
  }

  std::vector<double> latencies;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const std::int64_t next = k + 1 < keys.size() ? keys[k + 1] : INT64_MAX;
    const auto note = std::find_if(heard.begin(), heard.end(),
                                   [&](std::int64_t at) { return at >= keys[k] && at < next; });
    if (note == heard.end()) {
      std::cerr << "sound_timing: press " << k + 1 << " was not heard\n";
      return 1;
    }
    latencies.push_back(static_cast<double>(*note - keys[k]) / 1e6);
  }
  if (latencies.empty()) {
    std::cerr << "sound_timing: no presses\n";
    return 1;
  }
  std::cout << "presses:";
  for (double ms : latencies) std::printf(" %.1f", ms);
  std::cout << " ms\n";
  std::vector<double> sorted = latencies;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  std::printf("median %.1f ms, worst %.1f ms over %zu presses\n", median, sorted.back(), n);
  return 0;
}

// The one second a note plays: the sum of its switched-on oscillators'
// files, saturated as the 16-bit output saturates.
std::optional<std::vector<std::int16_t>> ExpectedNote(const fs::path& folder) {
  std::vector<int> sum(kVoiceFrames, 0);
  bool any = false;
  for (const char* name : {"osc1.wav", "osc2.wav", "osc3.wav"}) {
    if (!fs::exists(folder / name)) continue;
    const std::optional<std::vector<std::int16_t>> samples = ReadWavSamples(folder / name);
    if (!samples || samples->size() != kVoiceFrames) {
      std::cerr << "sound_timing: " << (folder / name).string() << " is not one second\n";
      return std::nullopt;
    }
    for (std::size_t i = 0; i < kVoiceFrames; ++i) sum[i] += (*samples)[i];
    any = true;
  }
  if (!any) {
    std::cerr << "sound_timing: no osc*.wav in " << folder.string() << '\n';
    return std::nullopt;
  }
  std::vector<std::int16_t> note(kVoiceFrames);
  std::transform(sum.begin(), sum.end(), note.begin(),
                 [](int s) { return static_cast<std::int16_t>(std::clamp(s, -32768, 32767)); });
  return note;
}

int Compare(const fs::path& recordingFile, const std::vector<fs::path>& folders) {
  const std::vector<Frame> frames = ReadFrames(recordingFile);
  const std::vector<std::size_t> starts = NoteStarts(frames);
  if (starts.size() != folders.size()) {
    std::cout << starts.size() << " notes heard, " << folders.size() << " played\n";
    return 1;
  }
  std::vector<std::string> lines;
  std::size_t damaged = 0;
  for (std::size_t n = 0; n < folders.size(); ++n) {
    const std::optional<std::vector<std::int16_t>> note = ExpectedNote(folders[n]);
    if (!note) return 1;
    const auto first = std::find_if(note->begin(), note->end(), [](std::int16_t s) { return s; });
    if (first == note->end()) {
      std::cerr << "sound_timing: note " << n + 1 << " is silent\n";
      return 1;
    }
    // The recording is aligned on the note's first sound.
    const std::size_t lead = static_cast<std::size_t>(first - note->begin());
    const std::size_t end = n + 1 < starts.size() ? starts[n + 1] : frames.size();
    const std::vector<Frame> heard(frames.begin() + static_cast<std::ptrdiff_t>(starts[n]),
                                   frames.begin() + static_cast<std::ptrdiff_t>(end));
    const std::vector<sound_timing::Difference> differences =
        sound_timing::FindDifferences(heard, *note, lead, kDifferencesPerNote);
    if (!differences.empty()) ++damaged;
    for (const sound_timing::Difference& difference : differences) {
      lines.push_back("  note " + std::to_string(n + 1) + ", " +
                      sound_timing::Describe(difference));
    }
    if (differences.size() == kDifferencesPerNote) {
      lines.push_back("  note " + std::to_string(n + 1) + ": further differences not listed");
    }
  }
  if (damaged == 0) {
    std::cout << folders.size() << " notes heard exactly as saved\n";
    return 0;
  }
  std::cout << damaged << " of " << folders.size() << " notes differ from what was saved\n";
  for (const std::string& line : lines) std::cout << line << '\n';
  return 1;
}

int Usage() {
  std::cerr << "usage: sound_timing press KEYS.txt KEY COUNT INTERVAL_MS\n"
               "       sound_timing record RECORDING.raw STAMPS.txt\n"
               "       sound_timing latency RECORDING.raw STAMPS.txt KEYS.txt\n"
               "       sound_timing compare RECORDING.raw NOTE_FOLDER...\n";
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 5 && args[0] == "press") {
    return Press(args[1], args[2], std::stoi(args[3]), std::stoi(args[4]));
  }
  if (args.size() == 3 && args[0] == "record") return Record(args[1], args[2]);
  if (args.size() == 4 && args[0] == "latency") return Latency(args[1], args[2], args[3]);
  if (args.size() >= 2 && args[0] == "compare") {
    return Compare(args[1], std::vector<fs::path>(args.begin() + 2, args.end()));
  }
  return Usage();
}

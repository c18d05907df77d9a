#include "app/render_note.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "audio/silent_output.h"
#include "session/no_prompter.h"
#include "session/session.h"

namespace vorix {

Status RenderToFiles(const RenderRequest& request) {
  const std::unique_ptr<AudioOutput> output = MakeSilentOutput();
  NoPrompter prompter;
  Session session(*output, prompter, std::cerr);
  // The main window opens the device as the last step of starting up, before
  // any setting can be touched.
  if (Status status = session.StartUp(); !status) return status;

  // Every setting but the tone, as the user would set them on the windows
  // before making the note; the order of the commands' apply step.
  for (SettingId id : kPresetOrder) {
    if (id != kToneSetting) session.SetSetting(id, request.settings[id]);
  }
  if (request.keyCode) {
    if (Status status = session.PressKey(*request.keyCode); !status) return status;
  } else {
    session.SetSetting(kToneSetting, request.settings[kToneSetting]);
    if (Status status = session.Generate(); !status) return status;
  }
  return session.SaveNoteFiles(request.outDir, request.mixFile, request.form);
}

namespace {

std::string Replaced(std::string text, std::string_view field, std::string_view value) {
  for (std::size_t at = text.find(field); at != std::string::npos;
       at = text.find(field, at + value.size())) {
    text.replace(at, field.size(), value);
  }
  return text;
}

// A private folder for the oscillator files a note's session writes beside
// its mix, which a batch does not keep.
std::optional<std::filesystem::path> MakeScratchFolder() {
  std::error_code error;
  std::string name = (std::filesystem::temp_directory_path(error) / "vorix-render-XXXXXX").string();
  if (error || mkdtemp(name.data()) == nullptr) return std::nullopt;
  return std::filesystem::path(name);
}

Status RenderBatchSound(const RenderRequest& request, int n) {
  const BatchRequest& batch = *request.batch;
  const std::uint64_t seed = batch.firstSeed + static_cast<std::uint64_t>(n);
  RenderRequest one;
  one.settings = batch.mutate ? Mutate(request.settings, batch.locks, seed, batch.amount)
                              : Randomise(request.settings, batch.locks, seed);
  one.keyCode = request.keyCode;
  one.form = request.form;
  const std::optional<std::filesystem::path> scratch = MakeScratchFolder();
  if (!scratch) return Status::Error("cannot make a temporary folder");
  one.outDir = *scratch;
  one.mixFile = request.outDir / BatchFileName(request, n, seed);
  Status status = RenderToFiles(one);
  std::error_code ignored;  // a scratch folder left behind loses nothing
  std::filesystem::remove_all(*scratch, ignored);
  return status;
}

}  // namespace

std::string BatchFileName(const RenderRequest& request, int n, std::uint64_t seed) {
  const BatchRequest& batch = *request.batch;
  // Numbers as wide as the last, so that the files sort in order.
  std::string number = std::to_string(n + 1);
  number.insert(0, std::to_string(batch.count).size() - number.size(), '0');
  const std::string key = request.keyCode ? std::string(1, static_cast<char>(*request.keyCode))
                                          : std::to_string(request.settings[kToneSetting]);
  std::string name = batch.pattern;
  name = Replaced(name, "{n}", number);
  name = Replaced(name, "{seed}", std::to_string(seed));
  name = Replaced(name, "{key}", key);
  name = Replaced(name, "{preset}", batch.presetName);
  const std::string_view extension = ExportExtension(request.form.format);
  if (!name.ends_with(extension)) name += extension;
  return name;
}

BatchOutcome RenderBatch(const RenderRequest& request, const BatchProgressFn& progress) {
  const int count = request.batch->count;
  std::vector<std::optional<std::string>> failures(static_cast<std::size_t>(count));
  std::atomic<int> next{0};
  std::mutex doneLock;
  int done = 0;
  const auto work = [&] {
    for (int n = next++; n < count; n = next++) {
      const Status status = RenderBatchSound(request, n);
      if (!status) failures[static_cast<std::size_t>(n)] = status.message();
      const std::lock_guard<std::mutex> hold(doneLock);
      ++done;
      if (progress) progress(done, count);
    }
  };
  const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, count);
  {
    std::vector<std::jthread> workers;
    for (int k = 1; k < threads; ++k) workers.emplace_back(work);
    work();
  }
  BatchOutcome outcome;
  for (const std::optional<std::string>& failure : failures) {
    if (failure) {
      outcome.failures.push_back(*failure);
    } else {
      ++outcome.made;
    }
  }
  return outcome;
}

}  // namespace vorix

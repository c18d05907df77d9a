// What the Generate button costs on the main window, next to the same note
// made without a window and to the render alone, for three settings: the
// start-up ones, a full-length note of all three oscillators with every row
// off, and a full-length note of all three oscillators with all fifteen rows
// on. The window runs on the offscreen platform over the silent output, with
// a prompter that answers No; the last lines printed give the window's time
// over the two others for each setting.
//
// Unless the command line says otherwise, each benchmark runs five times for
// at least a second, the repetitions of all benchmarks shuffled together, and
// only the mean, median, deviation and variation are reported.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/silent_output.h"
#include "audio/sound_device.h"
#include "session/no_prompter.h"
#include "session/note_commands.h"
#include "session/session.h"
#include "synth/patch.h"
#include "synth/program_state.h"
#include "synth/renderer.h"
#include "synth/settings.h"
#include "synth/tone_model.h"
#include "ui/main_window.h"

namespace vorix {
namespace {

// The window may add at most this much to the render's time.
constexpr double kOverheadGoalPercent = 20;

struct Setup {
  std::string name;
  Patch patch;
};

// Full length, all three oscillators, the envelopes of the renderer benchmark
// and detunes that give it its pitches 98, 86 and 131.
Patch FullLengthNote() {
  Patch patch;
  patch.noteLength = 44100;
  patch.oscOn = {1, 1, 1};
  patch.detune2 = -12;
  patch.detune3 = 33;
  patch.envelope = {200, 900, 1500};
  return patch;
}

// As above with all fifteen rows on and the renderer benchmark's varied
// Multiply and Divide.
Patch AllRowsOnNote() {
  Patch patch = FullLengthNote();
  for (int osc = 0; osc < kOscillatorCount; ++osc) {
    for (int row = 0; row < kRowsPerOscillator; ++row) {
      patch.rows[osc][row] = {1, 1 + (osc * 5 + row * 3) % 16, 1 + (osc * 7 + row * 5 + 3) % 16};
    }
  }
  return patch;
}

// The three settings; a default Patch holds the start-up ones: 22,500
// samples, oscillator 1 alone, every row off.
const std::vector<Setup>& Setups() {
  static const std::vector<Setup> setups = {
      {"StartUp", Patch{}},
      {"FullLengthRowsOff", FullLengthNote()},
      {"FullLengthAllRowsOn", AllRowsOnNote()},
  };
  return setups;
}

// The synthesis state of a program that has taken the setup's settings.
std::unique_ptr<Sounds> SoundsFor(const Patch& patch) {
  auto sounds = std::make_unique<Sounds>();  // too large for the stack
  sounds->noteLength = patch.noteLength;
  sounds->tones.tone1 = static_cast<std::int16_t>(patch.tone);
  NoteStartTones(sounds->tones, patch);
  return sounds;
}

void WindowGenerate(benchmark::State& state, const Patch& patch) {
  const std::unique_ptr<AudioOutput> output = MakeSilentOutput();
  NoPrompter prompter;
  const auto session = std::make_unique<Session>(*output, prompter, std::cerr);
  const Sounds* sounds = &session->state().sounds;
  {
    MainWindow window(*session, [] {});
    // In setting order, so that the detunes follow the tone. Switching
    // oscillator 2 or 3 on shows its panel, as it does for the user.
    for (SettingId id = 0; id < kSettingCount; ++id) {
      window.SetControlValue(id, GetSetting(patch, id));
    }
    window.show();
    QApplication::processEvents();
    if (!(window.CurrentPatch() == patch)) {
      state.SkipWithError("the window's controls do not hold the setup's settings");
      return;
    }
    auto* play = window.findChild<QAbstractButton*>(QStringLiteral("Play"));
    auto* saveWav = window.findChild<QAbstractButton*>(QStringLiteral("cmdSavWav"));
    if (play == nullptr || saveWav == nullptr || saveWav->isEnabled()) {
      state.SkipWithError("the main window is not as it starts up");
      return;
    }

    for (auto _ : state) {
      QTest::mouseClick(play, Qt::LeftButton);
      benchmark::DoNotOptimize(sounds->sampleBuffers);
      // The repaints the note asked for happen before the next click.
      state.PauseTiming();
      QApplication::processEvents();
      state.ResumeTiming();
    }

    if (!saveWav->isEnabled() || sounds->noteLength != patch.noteLength) {
      state.SkipWithError("the click did not make a note");
    }
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void CoreGeneratesound(benchmark::State& state, const Patch& patch) {
  const std::unique_ptr<AudioOutput> output = MakeSilentOutput();
  SoundDevice device(*output);
  if (!device.Initialisesound()) {
    state.SkipWithError("the silent output did not open");
    return;
  }
  const std::unique_ptr<Sounds> sounds = SoundsFor(patch);
  ModFactors factors;
  NoProgramView view;
  for (auto _ : state) {
    const Status status = Generatesound(patch, *sounds, factors, device, view);
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(sounds->sampleBuffers);
  }
}

void RendererRenderNote(benchmark::State& state, const Patch& patch) {
  const std::unique_ptr<Sounds> sounds = SoundsFor(patch);
  ModFactors factors;
  for (auto _ : state) {
    RenderNote(patch, *sounds, factors);
    benchmark::DoNotOptimize(sounds->sampleBuffers);
  }
}

void RegisterBenchmarks() {
  const std::pair<const char*, void (*)(benchmark::State&, const Patch&)> kinds[] = {
      {"Window/Generate/", WindowGenerate},
      {"Core/Generatesound/", CoreGeneratesound},
      {"Renderer/RenderNote/", RendererRenderNote},
  };
  for (const auto& [prefix, function] : kinds) {
    for (const Setup& setup : Setups()) {
      benchmark::RegisterBenchmark((prefix + setup.name).c_str(), function, setup.patch)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

// The console output, followed by the window's overhead for each setup,
// from the medians of the repetitions (or the mean of the runs when there is
// no median).
class OverheadReporter final : public benchmark::ConsoleReporter {
 public:
  OverheadReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      Times& times = times_[name];
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") times.median = run.GetAdjustedRealTime();
      } else {
        times.sum += run.GetAdjustedRealTime();
        ++times.runs;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf(
        "\nWindow overhead, from median real times (goal: at most +%.0f %% over the render)\n",
        kOverheadGoalPercent);
    for (const Setup& setup : Setups()) {
      const double window = Time("Window/Generate/" + setup.name);
      const double core = Time("Core/Generatesound/" + setup.name);
      const double render = Time("Renderer/RenderNote/" + setup.name);
      if (window <= 0 || core <= 0 || render <= 0) continue;
      const double overRender = (window / render - 1) * 100;
      std::printf(
          "  %-20s window %8.3f ms  core %8.3f ms  render %8.3f ms  "
          "window/core %+6.1f %%  window/render %+6.1f %% (%+.3f ms)  %s\n",
          setup.name.c_str(), window, core, render, (window / core - 1) * 100, overRender,
          window - render, overRender <= kOverheadGoalPercent ? "goal met" : "GOAL MISSED");
    }
    std::fflush(stdout);
  }

 private:
  struct Times {
    double median = 0;
    double sum = 0;
    int runs = 0;
  };

  // In milliseconds, the unit every benchmark here reports in.
  double Time(const std::string& name) const {
    const auto found = times_.find(name);
    if (found == times_.end()) return 0;
    const Times& times = found->second;
    if (times.median > 0) return times.median;
    return times.runs > 0 ? times.sum / times.runs : 0;
  }

  std::map<std::string, Times> times_;
};

}  // namespace
}  // namespace vorix

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  // The offscreen platform cannot raise the panels that switching
  // oscillators 2 and 3 on shows; its warning each time would bury the table.
  static const QtMessageHandler previousHandler = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message == QLatin1String("This plugin does not support raise()")) return;
        if (previousHandler != nullptr) previousHandler(type, context, message);
      });

  // The defaults come first, so that the command line overrides them. The
  // repetitions of all benchmarks run shuffled together, so that a machine
  // that slows down or speeds up for a while does so for every benchmark
  // alike and the overheads compare like with like.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5";
  std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
  std::string minTime = "--benchmark_min_time=1";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1,
              {repetitions.data(), aggregatesOnly.data(), minTime.data(), interleaving.data()});
  // The overheads follow the console table; another format asked for on the
  // command line comes without them.
  bool console = true;
  for (const std::string arg : args) {
    if (arg.rfind("--benchmark_format=", 0) == 0) console = arg == "--benchmark_format=console";
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  vorix::RegisterBenchmarks();
  if (console) {
    vorix::OverheadReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}

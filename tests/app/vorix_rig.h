// The vorix program run for real, for the tests that work it as a person
// would: in its own X server, with its own PulseAudio server to play into,
// through the keyboard and the mouse (xdotool).
//
// Nothing of the machine's own display or sound setup is used or changed:
// the X server, its cookie, the sound server, its socket and every
// configuration file live in one temporary folder. No window manager runs, so
// windows are given the keyboard focus directly.
#pragma once

#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "preset_lines.h"
#include "private_sound_server.h"
#include "server_limits.h"
#include "temp_folder.h"
#include "wav_reading.h"

namespace vorix::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Args = std::vector<std::string>;

// Each limit only bounds a hang; no step is timed against it. Together
// they stay well inside the test's CTest timeout, so the children are always
// ended here rather than left behind by a killed test.
constexpr auto kWindowLimit = 30s;
constexpr auto kToolLimit = 20s;
constexpr auto kListLimit = 5s;
constexpr auto kFileLimit = 20s;
constexpr auto kRenderLimit = 30s;
constexpr auto kExitLimit = 20s;

// The main window and the buttons used here, in twips as the program lays
// them out.
constexpr double kWindowWidthTwips = 7215;
constexpr int kToolbarTop = 120;
constexpr int kToolbarSize = 375;
constexpr int kLoadLeft = 600;
constexpr int kSavePresetLeft = 960;
constexpr int kSaveWavLeft = 1320;
constexpr int kExitLeft = 6600;

// One second of 16-bit mono PCM at 44100 samples per second, with its header.
constexpr std::uintmax_t kWavBytes = 44 + 44100 * 2;

constexpr const char* kMainTitle = "^Drubek  Vorix1\\.1$";
constexpr const char* kSaveQuestionTitle = "^this will save as \\.wav$";
constexpr const char* kExitQuestionTitle = "^Quit$";
constexpr const char* kSavePresetTitle = "^Save Preset$";
constexpr const char* kOpenPresetTitle = "^Open Preset$";

// The first line of the output that is a whole number: xdotool's window id.
inline std::optional<std::string> WindowId(const std::string& output) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
  }
  return std::nullopt;
}

// The value of NAME=VALUE in xdotool's --shell output.
inline std::optional<int> ShellValue(const std::string& output, const std::string& name) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(name + "=", 0) == 0) return std::stoi(line.substr(name.size() + 1));
  }
  return std::nullopt;
}

// An X authority file whose one cookie holds for any display on this
// machine, so it can be written before the server has chosen its display.
inline void WriteAuthority(const fs::path& file) {
  const auto counted = [](std::ofstream& out, const std::string& bytes) {
    out.put(static_cast<char>(bytes.size() >> 8)).put(static_cast<char>(bytes.size() & 0xff));
    out << bytes;
  };
  std::random_device random;
  std::string cookie;
  for (int i = 0; i < 16; ++i) cookie.push_back(static_cast<char>(random() & 0xff));
  std::ofstream out(file, std::ios::binary);
  out.put(static_cast<char>(0xff)).put(static_cast<char>(0xff));  // any address
  counted(out, "");                                               // any display
  counted(out, "");
  counted(out, "MIT-MAGIC-COOKIE-1");
  counted(out, cookie);
}

class VorixProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    started_ = Clock::now();
    if (const auto missing = FirstMissing({"Xvfb", "xdotool", "pulseaudio", "pactl"})) {
      GTEST_SKIP() << *missing << " is not installed; the smoke test needs an X server "
                   << "without a screen, xdotool and PulseAudio (packages xvfb, xdotool, "
                   << "pulseaudio and pulseaudio-utils)";
    }
    fs::create_directory(workDir());
    fs::create_directory(referenceDir());
    SetEnvironment();
    ASSERT_NO_FATAL_FAILURE(StartSoundServer());
    ASSERT_NO_FATAL_FAILURE(StartXServer());
  }

  // The program goes first, then the X server, then the sound server; the
  // logs are shown once all of them have ended and written their last words.
  void TearDown() override {
    if (vorix_ && vorix_->Running()) Note("ending vorix, still running");
    vorix_.reset();
    xserver_.reset();
    soundServer_.Stop();
    Note("done");
    if (HasFailure()) {
      std::vector<fs::path> logs = {folder / "steps.log", folder / "vorix.log", folder / "xvfb.log",
                                    soundServer_.serverLog(), soundServer_.queryLog()};
      logs.insert(logs.end(), moreLogs_.begin(), moreLogs_.end());
      for (const fs::path& log : logs) {
        std::cerr << "----- " << log.filename().string() << " -----\n" << ReadBytes(log) << '\n';
      }
    }
  }

  fs::path workDir() const { return folder / "work"; }
  fs::path referenceDir() const { return folder / "reference"; }

  // Every child started here finds these servers and settings only, and none
  // of the desktop's: no session manager, input method, theme or scaling, and
  // a configuration folder of its own, so that the folder the file dialogs
  // remember is the test's and never the user's. Starting the sound server
  // sets what leads to it.
  void SetEnvironment() {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    for (const char* name :
         {"WAYLAND_DISPLAY", "SESSION_MANAGER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
          "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_IM_MODULE", "XMODIFIERS",
          "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
          "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI", "QT_USE_PHYSICAL_DPI"}) {
      ::unsetenv(name);
    }
  }

  void StartSoundServer() {
    const SoundServerStart started = soundServer_.Start();
    ASSERT_TRUE(started) << started.reason;
    Note("sound server up");
  }

  // The server picks a free display itself and writes its number once it
  // takes connections, so parallel runs never race for a display. It listens
  // on no network port and lets in only holders of the cookie.
  void StartXServer() {
    const fs::path authority = folder / "xauthority";
    const fs::path displayFile = folder / "display";
    WriteAuthority(authority);
    const std::string script =
        "exec Xvfb -displayfd 3 -nolisten tcp -noreset -auth \"$1\" "
        "-screen 0 1280x1024x24 -dpi 96 3>\"$2\"";
    xserver_.emplace(Args{"sh", "-c", script, "sh", authority.string(), displayFile.string()},
                     folder / "xvfb.log");
    ASSERT_TRUE(xserver_->started()) << "sh did not start for Xvfb";
    std::string display;
    const bool ready = WaitUntil(kServerStartLimit, [&] {
      const std::string text = ReadBytes(displayFile);
      if (text.find('\n') == std::string::npos) return !xserver_->Running();
      display = ":" + text.substr(0, text.find('\n'));
      return true;
    });
    ASSERT_TRUE(ready && !display.empty() && xserver_->Running()) << "Xvfb did not come up";
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("XAUTHORITY", authority.c_str(), 1);
    Note("X server up on display " + display);
  }

  // Adds a line to steps.log, with the time since the test started.
  void Note(const std::string& text) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count();
    std::ofstream(folder / "steps.log", std::ios::app) << "[" << ms << " ms] " << text << '\n';
  }

  struct ToolRun {
    int exitCode = -1;  // -1 when it could not start, did not exit normally, or was stopped
    std::string output;
  };

  // Runs a command to its end, or stops it at the limit; its output, errors
  // included, goes to steps.log too.
  ToolRun Run(const Args& args, Clock::duration limit = kToolLimit) {
    const fs::path out = folder / "tool.out";
    std::error_code ignored;
    fs::remove(out, ignored);
    std::string line = "$";
    for (const std::string& arg : args) line += " '" + arg + "'";
    Note(line);
    ToolRun run;
    {
      ChildProcess tool(args, out);
      if (!tool.started()) {
        Note("  could not start");
        return run;
      }
      const bool ended = WaitUntil(limit, [&] { return !tool.Running(); });
      run.exitCode = tool.WaitForExit(0ms);
      if (!ended) Note("  stopped at the time limit");
    }
    run.output = ReadBytes(out);
    Note("  exit " + std::to_string(run.exitCode) + (run.output.empty() ? "" : ", said:\n") +
         run.output);
    return run;
  }

  // The id of the shown window whose title matches, waiting for it to be
  // mapped; nothing when it does not come, or the program ends first.
  std::optional<std::string> FindWindow(const std::string& titlePattern) {
    const fs::path out = folder / "search.out";
    std::error_code ignored;
    fs::remove(out, ignored);
    Note("waiting for a window named " + titlePattern);
    std::optional<std::string> id;
    {
      ChildProcess search(
          {"xdotool", "search", "--sync", "--onlyvisible", "--limit", "1", "--name", titlePattern},
          out);
      if (!search.started()) {
        Note("  xdotool could not start");
        return std::nullopt;
      }
      WaitUntil(kWindowLimit, [&] { return !search.Running() || !vorix_->Running(); });
      if (search.WaitForExit(0ms) == 0) id = WindowId(ReadBytes(out));
    }
    if (id) {
      Note("  found " + *id);
    } else {
      Note(vorix_->Running()
               ? "  not found in time"
               : "  vorix ended, exit status " + std::to_string(vorix_->WaitForExit(0ms)));
      ListWindows();
    }
    return id;
  }

  // For the log: every window there is, with its title; given up on as soon
  // as the X server stops answering.
  void ListWindows() {
    const ToolRun ids = Run({"xdotool", "search", "--name", ".*"}, kListLimit);
    std::istringstream lines(ids.output);
    for (std::string id; ids.exitCode == 0 && std::getline(lines, id);) {
      if (WindowId(id) && Run({"xdotool", "getwindowname", id}, kListLimit).exitCode != 0) return;
    }
  }

  // Gives the window the keyboard focus and checks that it has it.
  void Focus(const std::string& window) {
    ASSERT_EQ(Run({"xdotool", "windowfocus", "--sync", window}).exitCode, 0);
    const ToolRun focused = Run({"xdotool", "getwindowfocus"});
    ASSERT_EQ(focused.exitCode, 0);
    ASSERT_EQ(WindowId(focused.output), window) << "the window did not get the keyboard focus";
  }

  void PressKey(const std::string& key) {
    ASSERT_EQ(Run({"xdotool", "key", key}).exitCode, 0) << "xdotool could not press " << key;
  }

  // Clicks the middle of a toolbar button, converting its twips at the
  // scale the window was laid out at.
  void ClickToolbarButton(const std::string& window, int leftTwips) {
    const auto pixels = [&](int twips) {
      return static_cast<int>(std::lround(twips * pixelsPerTwip_));
    };
    const int x = (pixels(leftTwips) + pixels(leftTwips + kToolbarSize)) / 2;
    const int y = (pixels(kToolbarTop) + pixels(kToolbarTop + kToolbarSize)) / 2;
    ASSERT_EQ(Run({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y),
                   "click", "1"})
                  .exitCode,
              0)
        << "xdotool could not click at " << x << "," << y;
  }

  // Starts vorix in a folder of its own, which it saves into, with these
  // arguments, and waits for its main window.
  void StartVorix(std::string& window, const Args& args = {}) {
    Args command = {"env", "--chdir=" + workDir().string(), VORIX_APP_PATH};
    command.insert(command.end(), args.begin(), args.end());
    vorix_.emplace(command, folder / "vorix.log");
    ASSERT_TRUE(vorix_->started()) << "env did not start for vorix";
    Note("vorix started");

    const std::optional<std::string> found = FindWindow(kMainTitle);
    ASSERT_TRUE(found) << "the main window did not come up";
    window = *found;

    // The window is laid out in twips at the screen's resolution; its width
    // tells the scale, 15 twips to the pixel at 96 dpi.
    const ToolRun geometry = Run({"xdotool", "getwindowgeometry", "--shell", window});
    const std::optional<int> width = ShellValue(geometry.output, "WIDTH");
    ASSERT_TRUE(width && *width > 0) << "no geometry for the main window";
    pixelsPerTwip_ = *width / kWindowWidthTwips;
  }

  // Types a file name into the file dialog with this title, when it comes,
  // and presses Return.
  void ChooseFile(const std::string& titlePattern, const std::string& name) {
    const std::optional<std::string> dialog = FindWindow(titlePattern);
    ASSERT_TRUE(dialog) << "no file dialog named " << titlePattern << " came";
    ASSERT_NO_FATAL_FAILURE(Focus(*dialog));
    // The name field has the focus when the dialog opens.
    ASSERT_EQ(Run({"xdotool", "type", "--delay", "20", name}).exitCode, 0);
    ASSERT_NO_FATAL_FAILURE(PressKey("Return"));
  }

  // Waits until no window has this title, shown or hidden. A dialog's window
  // is hidden while its event loop still runs and takes the input that has
  // come meanwhile, before its command goes on; it is destroyed only once the
  // dialog has returned to the command, which then runs to its end before
  // any further input is handled. So a click sent once the window is gone
  // comes after the command, say after the note Open Preset makes, which
  // enables Save .Wav; one sent when the window is merely hidden may reach
  // the main window before the note and find Save .Wav still disabled.
  bool WaitForWindowGone(const std::string& titlePattern) {
    Note("waiting for " + titlePattern + " to be destroyed");
    return WaitUntil(kWindowLimit, [&] {
      return Run({"xdotool", "search", "--name", titlePattern}, kListLimit).exitCode != 0 ||
             !vorix_->Running();
    });
  }

  bool WaitForFile(const fs::path& file, std::uintmax_t bytes) {
    std::error_code error;
    const bool written = WaitUntil(
        kFileLimit, [&] { return fs::file_size(file, error) == bytes || !vorix_->Running(); });
    Note(file.filename().string() + ": " +
         (error ? error.message() : std::to_string(fs::file_size(file, error))));
    return written && vorix_->Running();
  }

  void ExitVorix(const std::string& window) {
    ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(window, kExitLeft));
    ASSERT_NO_FATAL_FAILURE(AnswerYes(kExitQuestionTitle));
    const int status = vorix_->WaitForExit(kExitLimit);
    Note("vorix exit status " + std::to_string(status));
    EXPECT_EQ(status, 0) << "vorix did not end with status 0 after Exit was confirmed";
  }

  // Answers Yes in the question box with this title, when it comes.
  void AnswerYes(const std::string& titlePattern) {
    const std::optional<std::string> box = FindWindow(titlePattern);
    ASSERT_TRUE(box) << "no question box named " << titlePattern << " came";
    ASSERT_NO_FATAL_FAILURE(Focus(*box));
    // The underlined letter of a message box's button presses it.
    ASSERT_NO_FATAL_FAILURE(PressKey("y"));
  }

  TempFolder folder;
  Clock::time_point started_;
  double pixelsPerTwip_ = 1.0 / 15;
  PrivateSoundServer soundServer_{folder.path()};
  std::optional<ChildProcess> xserver_;
  std::optional<ChildProcess> vorix_;
  // The logs of servers a test adds, shown with the others when it fails.
  std::vector<fs::path> moreLogs_;
};

}  // namespace vorix::testing

// vorix: the program with its windows.
#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/vorix_options.h"
#include "app/vorix_usage.h"
#include "app/vorix_version.h"
#include "audio/default_output.h"
#include "audio/openal_settings.h"
#include "midi/midi_keeper.h"
#include "midi/midi_systems.h"
#include "session/session.h"
#include "session/start_presets.h"
#include "ui/desktop_notifications.h"
#include "ui/main_window.h"
#include "ui/message_box_prompter.h"
#include "ui/midi_note_relay.h"

namespace {

constexpr int kExitNoMidi = 1;
constexpr int kExitUsage = 2;

void Say(const std::string& line) {
  std::cerr << "vorix: " << line << '\n';
}

// The MIDI system to use: the one VORIX_MIDI_API names, or either.
std::optional<vorix::OpenedMidi> OpenMidi() {
  std::optional<vorix::MidiApi> api;
  if (vorix::Status chosen = vorix::ParseMidiApiChoice(std::getenv("VORIX_MIDI_API"), api);
      !chosen) {
    Say("no MIDI input: " + chosen.message());
    return std::nullopt;
  }
  vorix::OpenedMidi opened = vorix::OpenMidiSystem(api);
  if (!opened.system) {
    Say("no MIDI input: " + opened.status.message());
    return std::nullopt;
  }
  return opened;
}

// --list-midi: one input a line.
int ListMidiInputs() {
  std::optional<vorix::OpenedMidi> opened = OpenMidi();
  if (!opened) return kExitNoMidi;
  const vorix::MidiInputs inputs = opened->system->Inputs();
  for (const std::string& name : inputs.names) std::cout << name << '\n';
  if (!inputs.status) {
    Say("the MIDI inputs could not be listed: " + inputs.status.message());
    return kExitNoMidi;
  }
  return 0;
}

// The program's port and the inputs the options ask for, kept connected as
// they come and go; a MIDI system that cannot be had leaves the program as it
// is without one.
std::unique_ptr<vorix::MidiKeeper> StartMidi(const vorix::VorixOptions& options,
                                             vorix::MidiNoteRelay& relay) {
  if (options.midi == vorix::VorixOptions::Midi::None) return nullptr;
  std::optional<vorix::OpenedMidi> opened = OpenMidi();
  if (!opened) return nullptr;
  std::optional<std::string> only;
  if (options.midi == vorix::VorixOptions::Midi::One) only = options.midiInput;
  auto keeper =
      std::make_unique<vorix::MidiKeeper>(std::move(opened->system), only, relay.Receiver(),
                                          vorix::MidiKeeper::Hooks{&Say, relay.NewsReceiver()});
  const vorix::MidiConnections connections = keeper->Start();
  for (const std::string& problem : connections.problems) Say(problem);
  return keeper;
}

}  // namespace

int main(int argc, char* argv[]) {
  vorix::UseProgramOpenAlSettings();  // before any OpenAL call or thread
  // Read before Qt starts, so that a mistyped option or --list-midi needs no
  // display.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const vorix::ParsedVorixCommandLine parsed = vorix::ParseVorixArguments(args);
  if (const auto* error = std::get_if<vorix::UsageError>(&parsed)) {
    Say(error->message);
    return kExitUsage;
  }
  const auto& options = *std::get_if<vorix::VorixOptions>(&parsed);
  if (options.help) {
    std::cout << vorix::VorixUsage();
    return 0;
  }
  if (options.version) {
    std::cout << vorix::VorixVersionText();
    return 0;
  }
  if (options.listMidiInputs) return ListMidiInputs();
  if (options.listOutputs) {
    std::cout << vorix::OutputListText();
    return 0;
  }
  // The default output, or the one the command line names; a name that
  // does not exist is a bad command line.
  std::unique_ptr<vorix::AudioOutput> output;
  if (vorix::Status chosen = vorix::ChooseOutput(options.output, output, options.latency);
      !chosen) {
    Say(chosen.message());
    return kExitUsage;
  }

  // Qt sees the program's name only: the options are read, and Qt's own
  // come from its environment variables (QT_QPA_PLATFORM and the rest).
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  // The one setting kept between runs, the folder of the last preset, is
  // kept under these names in the user's configuration folder; the desktop
  // finds the program's entry and icon under its application id.
  QApplication::setOrganizationName(QStringLiteral("Vorix"));
  QApplication::setApplicationName(QStringLiteral("Vorix"));
  QApplication::setApplicationVersion(QString::fromUtf8(vorix::kVorixVersion));
  QApplication::setDesktopFileName(QString::fromUtf8(vorix::kVorixAppId));
  // The panels and the help window come and go; only Exit ends the program.
  QApplication::setQuitOnLastWindowClosed(false);

  vorix::MessageBoxPrompter prompter;
  vorix::Session session(*output, prompter, std::cerr);

  vorix::MainWindow window(session, [] { QApplication::exit(0); });
  prompter.ShowStatusBy(window);
  prompter.ShowStatusOnDesktop(vorix::SessionBusAddress());
  vorix::MidiNoteRelay relay(window, session);
  // Declared after the relay, so that its ports close and its thread ends
  // before the relay goes.
  const std::unique_ptr<vorix::MidiKeeper> midi = StartMidi(options, relay);
  window.show();
  window.activateWindow();
  if (!options.presetFiles.empty()) {
    // Once the window is up, so that the note, its panels and any message
    // come over it.
    QTimer::singleShot(0, &window, [&session, &options] {
      vorix::OpenPresetsAtStart(session, options.presetFiles);
    });
  }
  return QApplication::exec();
}

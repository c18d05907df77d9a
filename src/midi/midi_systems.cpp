/*
 * Turns the text of a setting into an optional choice of MIDI API and opens a system accordingly:
 * the chosen API alone, or without a choice ALSA and then JACK. The first one that yields a system
 * ends the search. Each one that fails adds its reason, and the reasons are joined into a single
 * error when nothing opened.
 */
#include "midi/midi_systems.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "midi/alsa_midi_system.h"
#include "midi/jack_midi_system.h"

namespace vorix {
namespace {

constexpr const char* kSequencerDevice = "/dev/snd/seq";

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " and ") + part;
  return text;
}

}  // namespace

Status ParseMidiApiChoice(const char* value, std::optional<MidiApi>& api) {
  const std::string_view text = value == nullptr ? "" : value;
  if (text.empty()) {
    api.reset();
  } else if (text == "alsa") {
    api = MidiApi::Alsa;
  } else if (text == "jack") {
    api = MidiApi::Jack;
  } else {
    // A refused value leaves api as it was.
    return Status::Error("VORIX_MIDI_API is \"" + std::string(text) + "\"; it takes alsa or jack");
  }
  return Status::Ok();
}

bool AlsaSequencerPresent() {
  // With an error code passed, exists does not throw; a look that fails answers false, as if the
  // device were absent.
  std::error_code error;
  return std::filesystem::exists(kSequencerDevice, error);
}

OpenedMidi OpenMidiSystem(std::optional<MidiApi> asked) {
  const bool sequencer = AlsaSequencerPresent();
  std::vector<std::string> reasons;
  const std::vector<MidiApi> apis =
      asked ? std::vector{*asked} : std::vector{MidiApi::Alsa, MidiApi::Jack};
  for (MidiApi api : apis) {
    if (api == MidiApi::Alsa && !sequencer) {
      reasons.push_back("no ALSA sequencer (" + std::string(kSequencerDevice) + ")");
      continue;
    }
    Status status = Status::Ok();
    std::unique_ptr<MidiSystem> system =
        api == MidiApi::Alsa ? OpenAlsaMidi(status) : OpenJackMidi(status);
    if (system) return {std::move(system), Status::Ok()};
    reasons.push_back(status.message());
  }
  return {nullptr, Status::Error(Joined(reasons))};
}

}  // namespace vorix

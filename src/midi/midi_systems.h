#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "midi/midi_system.h"
#include "synth/status.h"

namespace vorix {

// The MIDI systems the program speaks: the ALSA sequencer (through RtMidi)
// and JACK (through libjack).
enum class MidiApi { Alsa, Jack };

// The API that VORIX_MIDI_API asks for: "alsa" or "jack"; nothing (either,
// as the machine has them) when unset or empty. Another value is refused.
Status ParseMidiApiChoice(const char* value, std::optional<MidiApi>& api);

// Whether this machine has the ALSA sequencer.
bool AlsaSequencerPresent();

// The MIDI system asked for, or else the first that opens of ALSA, where the
// machine has the ALSA sequencer, and JACK, where a JACK server runs; or why
// none did ("no ALSA sequencer (/dev/snd/seq) and no JACK server running").
// Opening JACK never starts a JACK server.
struct OpenedMidi {
  std::unique_ptr<MidiSystem> system;
  Status status = Status::Ok();
};
OpenedMidi OpenMidiSystem(std::optional<MidiApi> asked);

}  // namespace vorix

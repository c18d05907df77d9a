// The LV2 face of the instrument: ports, MIDI events and the descriptor.
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/core/lv2_util.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

#include "plugin/instrument.h"
#include "plugin/plugin_ports.h"

namespace vorix {
namespace {

struct Plugin {
  explicit Plugin(double rate) : instrument(rate) {}

  Instrument instrument;
  LV2_URID midiEvent = 0;
  const LV2_Atom_Sequence* midiIn = nullptr;
  float* out = nullptr;
  std::array<const float*, kControlCount> controls{};
};

// The settings as the control ports hold them; a port the host has not
// connected holds its default.
SettingValues Settings(const Plugin& plugin) {
  SettingValues values = StartValues();
  for (std::size_t control = 0; control < plugin.controls.size(); ++control) {
    const SettingId id = kControlSettings[control];
    const float* port = plugin.controls[control];
    values[id] = port != nullptr ? SettingFromPort(id, *port) : PortDefault(id);
  }
  return values;
}

LV2_Handle Instantiate(const LV2_Descriptor*, double rate, const char*,
                       const LV2_Feature* const* features) {
  const auto* map = static_cast<const LV2_URID_Map*>(lv2_features_data(features, LV2_URID__map));
  if (map == nullptr) return nullptr;
  auto* plugin = new (std::nothrow) Plugin(rate);
  if (plugin == nullptr) return nullptr;
  if (!plugin->instrument.Ready()) {
    delete plugin;
    return nullptr;
  }
  plugin->midiEvent = map->map(map->handle, LV2_MIDI__MidiEvent);
  return plugin;
}

void ConnectPort(LV2_Handle handle, std::uint32_t port, void* data) {
  auto& plugin = *static_cast<Plugin*>(handle);
  if (port == kMidiInPort) {
    plugin.midiIn = static_cast<const LV2_Atom_Sequence*>(data);
  } else if (port == kAudioOutPort) {
    plugin.out = static_cast<float*>(data);
  } else if (port >= kFirstControlPort && port < kPortCount) {
    plugin.controls[port - kFirstControlPort] = static_cast<const float*>(data);
  }
}

// The note a MIDI message starts, or -1: a note-on of velocity above 0.
int NoteOnOf(const LV2_Atom_Event& event) {
  if (event.body.size < 3) return -1;
  const auto* message = reinterpret_cast<const std::uint8_t*>(&event + 1);
  const bool noteOn = (message[0] & 0xF0) == LV2_MIDI_MSG_NOTE_ON;
  if (!noteOn || message[2] == 0) return -1;
  return message[1] & 0x7F;
}

// Renders up to each note-on's frame, then starts its note there.
void Run(LV2_Handle handle, std::uint32_t frames) {
  auto& plugin = *static_cast<Plugin*>(handle);
  if (plugin.out == nullptr) return;
  std::uint32_t done = 0;
  if (plugin.midiIn != nullptr) {
    LV2_ATOM_SEQUENCE_FOREACH(plugin.midiIn, event) {
      if (event->body.type != plugin.midiEvent) continue;
      const int note = NoteOnOf(*event);
      if (note < 0) continue;
      const auto frame =
          static_cast<std::uint32_t>(std::clamp<std::int64_t>(event->time.frames, done, frames));
      plugin.instrument.Render(plugin.out + done, frame - done);
      done = frame;
      plugin.instrument.NoteOn(note, Settings(plugin));
    }
  }
  plugin.instrument.Render(plugin.out + done, frames - done);
}

void Cleanup(LV2_Handle handle) {
  delete static_cast<Plugin*>(handle);
}

const void* ExtensionData(const char*) {
  return nullptr;
}

// The URI is a literal, so its view ends in a null character.
const LV2_Descriptor kDescriptor = {
    kPluginUri.data(), Instantiate, ConnectPort, nullptr, Run, nullptr, Cleanup, ExtensionData,
};

}  // namespace
}  // namespace vorix

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
  return index == 0 ? &vorix::kDescriptor : nullptr;
}

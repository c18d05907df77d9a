// The LV2 face of the instrument: ports, MIDI events and the descriptor.
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/core/lv2_util.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

#include "plugin/instrument.h"
#include "plugin/plugin_controls.h"
#include "plugin/plugin_ports.h"

namespace vorix {
namespace {

struct Plugin {
  explicit Plugin(double rate) : instrument(rate) {}

  Instrument instrument;
  LV2_URID midiEvent = 0;
  LV2_URID atomObject = 0;
  LV2_URID atomBlank = 0;
  LV2_URID atomFloat = 0;
  LV2_URID atomDouble = 0;
  LV2_URID timePosition = 0;
  LV2_URID timeSpeed = 0;
  const LV2_Atom_Sequence* midiIn = nullptr;
  float* out = nullptr;
  std::array<const float*, kControlCount> controls{};
  std::array<const float*, kPlayControlCount> playControls{};
  bool rolling = false;  // the host's transport, as its last position said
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

PlayValues PlayControls(const Plugin& plugin) {
  PlayValues values = DefaultPlayValues();
  for (int control = 0; control < kPlayControlCount; ++control) {
    const auto at = static_cast<std::size_t>(control);
    if (plugin.playControls[at] != nullptr) {
      values[at] = PlayControlFromPort(static_cast<PlayControl>(control), *plugin.playControls[at]);
    }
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
  plugin->atomObject = map->map(map->handle, LV2_ATOM__Object);
  plugin->atomBlank = map->map(map->handle, LV2_ATOM__Blank);
  plugin->atomFloat = map->map(map->handle, LV2_ATOM__Float);
  plugin->atomDouble = map->map(map->handle, LV2_ATOM__Double);
  plugin->timePosition = map->map(map->handle, LV2_TIME__Position);
  plugin->timeSpeed = map->map(map->handle, LV2_TIME__speed);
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
  } else if (port >= kFirstPlayPort && port < kAllPortCount) {
    plugin.playControls[port - kFirstPlayPort] = static_cast<const float*>(data);
  }
}

// LV2 has activate() reset all that depends on what was played before: the
// host calls it after a bypass or a change of block size.
void Activate(LV2_Handle handle) {
  auto& plugin = *static_cast<Plugin*>(handle);
  plugin.instrument.Reset();
  plugin.rolling = false;
}

// What a MIDI message of the event does to the instrument: note-on and
// note-off, All Sound Off and All Notes Off, and the bend wheel; anything
// else is let pass.
void Play(Plugin& plugin, const LV2_Atom_Event& event) {
  if (event.body.size < 3) return;
  const auto* message = reinterpret_cast<const std::uint8_t*>(&event + 1);
  const int data1 = message[1] & 0x7F;  // the note, the controller, the bend's low bits
  const int data2 = message[2] & 0x7F;  // the velocity, the value, the bend's high bits
  switch (message[0] & 0xF0) {
    case LV2_MIDI_MSG_NOTE_ON:
      if (data2 > 0) {
        plugin.instrument.NoteOn(data1, data2, Settings(plugin));
      } else {
        plugin.instrument.NoteOff(data1);
      }
      break;
    case LV2_MIDI_MSG_NOTE_OFF:
      plugin.instrument.NoteOff(data1);
      break;
    case LV2_MIDI_MSG_CONTROLLER:
      if (data1 == LV2_MIDI_CTL_ALL_SOUNDS_OFF) plugin.instrument.AllSoundOff();
      if (data1 == LV2_MIDI_CTL_ALL_NOTES_OFF) plugin.instrument.AllNotesOff();
      break;
    case LV2_MIDI_MSG_BENDER:
      plugin.instrument.PitchBend(data1 | (data2 << 7));
      break;
    default:
      break;
  }
}

// A transport that stops ends the notes as a note-off does.
void FollowTransport(Plugin& plugin, const LV2_Atom_Event& event) {
  const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event.body);
  if (object->body.otype != plugin.timePosition) return;
  const LV2_Atom* speed = nullptr;
  lv2_atom_object_get(object, plugin.timeSpeed, &speed, 0);
  if (speed == nullptr) return;
  double value = 0.0;
  if (speed->type == plugin.atomFloat) {
    value = reinterpret_cast<const LV2_Atom_Float*>(speed)->body;
  } else if (speed->type == plugin.atomDouble) {
    value = reinterpret_cast<const LV2_Atom_Double*>(speed)->body;
  } else {
    return;
  }
  const bool rolling = value != 0.0;
  if (plugin.rolling && !rolling) plugin.instrument.AllNotesOff();
  plugin.rolling = rolling;
}

// Renders up to each event's frame, then plays it there.
void Run(LV2_Handle handle, std::uint32_t frames) {
  auto& plugin = *static_cast<Plugin*>(handle);
  if (plugin.out == nullptr) return;
  plugin.instrument.SetPlayValues(PlayControls(plugin));
  std::uint32_t done = 0;
  if (plugin.midiIn != nullptr) {
    LV2_ATOM_SEQUENCE_FOREACH(plugin.midiIn, event) {
      const bool midi = event->body.type == plugin.midiEvent;
      const bool object =
          event->body.type == plugin.atomObject || event->body.type == plugin.atomBlank;
      if (!midi && !object) continue;
      const auto frame =
          static_cast<std::uint32_t>(std::clamp<std::int64_t>(event->time.frames, done, frames));
      plugin.instrument.Render(plugin.out + done, frame - done);
      done = frame;
      if (midi) {
        Play(plugin, *event);
      } else {
        FollowTransport(plugin, *event);
      }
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
    kPluginUri.data(), Instantiate, ConnectPort, Activate, Run, nullptr, Cleanup, ExtensionData,
};

}  // namespace
}  // namespace vorix

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
  return index == 0 ? &vorix::kDescriptor : nullptr;
}

/*
 * Loads the instrument's LV2 bundle through lilv and runs it offline, as a small host for tests.
 * The world keeps the lilv data and one URI table, which its instances use both for the map
 * features they hand to the plug-in and for the atoms they write. An instance binds each port once
 * to memory it owns; after that, setting a control or restoring state only changes that memory,
 * and the plug-in sees it on its next run. Playing fills the event buffer, runs one block and
 * copies the output, block after block. The world must outlive its instances.
 */
#include "lv2_host.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vorix::testing {
namespace {

constexpr const char* kInstrumentUri = "https://vorix.example.org/lv2/instrument";
// The sequence header and the events of one block must fit in this; a three-byte MIDI message
// takes 24 bytes.
constexpr std::size_t kSequenceBytes = 8192;
// The output buffer's length in frames, so no block size given to Play may be larger.
constexpr std::uint32_t kMaxBlock = 8192;

}  // namespace

// The path must be set before the bundles are loaded, since loading is what reads it. The plug-in
// found belongs to the world and is not freed separately; it is null when no bundle has the URI.
Lv2World::Lv2World(const std::string& lv2Path) : world_(lilv_world_new()) {
  LilvNode* path = lilv_new_string(world_, lv2Path.c_str());
  lilv_world_set_option(world_, LILV_OPTION_LV2_PATH, path);
  lilv_node_free(path);
  lilv_world_load_all(world_);
  LilvNode* uri = lilv_new_uri(world_, kInstrumentUri);
  plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
  lilv_node_free(uri);
}

Lv2World::~Lv2World() {
  lilv_world_free(world_);
}

// Gives a URI its number on first use and the same one ever after, as entries are never removed.
// Numbers start at 1 because LV2 reserves 0 for no URID.
LV2_URID Lv2World::Urid(std::string_view uri) {
  const auto found = std::find(uris_.begin(), uris_.end(), uri);
  if (found != uris_.end()) return static_cast<LV2_URID>(found - uris_.begin() + 1);
  uris_.emplace_back(uri);
  return static_cast<LV2_URID>(uris_.size());
}

// The text belongs to the node, so it is copied before the node is freed.
std::string Lv2World::FileUri(const std::string& path) const {
  LilvNode* node = lilv_new_file_uri(world_, nullptr, path.c_str());
  std::string uri = lilv_node_as_uri(node);
  lilv_node_free(node);
  return uri;
}

LV2_URID Lv2World::MapUri(LV2_URID_Map_Handle handle, const char* uri) {
  return static_cast<Lv2World*>(handle)->Urid(uri);
}

// 0 and numbers not yet given out yield null.
const char* Lv2World::UnmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
  const auto& uris = static_cast<Lv2World*>(handle)->uris_;
  return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

// Either early return leaves instance_ null, which ok() reports and the destructor checks.
Lv2Instance::Lv2Instance(Lv2World& world, double rate)
    : world_(world), sequence_(kSequenceBytes / sizeof(std::uint64_t)), out_(kMaxBlock) {
  const LilvPlugin* plugin = world.Plugin();
  if (plugin == nullptr) return;
  const LV2_Feature mapFeature{LV2_URID__map, world.Map()};
  const LV2_Feature unmapFeature{LV2_URID__unmap, world.Unmap()};
  const LV2_Feature* features[] = {&mapFeature, &unmapFeature, nullptr};
  instance_ = lilv_plugin_instantiate(plugin, rate, features);
  if (instance_ == nullptr) return;
  const std::uint32_t ports = lilv_plugin_get_num_ports(plugin);
  // Sized once, before any address is taken: the plug-in keeps pointers to these elements, so a
  // later resize would leave it with stale ones.
  controls_.assign(ports, 0.0f);
  std::vector<float> defaults(ports, 0.0f);
  lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
  LilvNode* control = lilv_new_uri(world.world(), LV2_CORE__ControlPort);
  LilvNode* atom = lilv_new_uri(world.world(), LV2_ATOM__AtomPort);
  for (std::uint32_t i = 0; i < ports; ++i) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
    portOf_.emplace(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), i);
    if (lilv_port_is_a(plugin, port, control)) {
      controls_[i] = defaults[i];
      lilv_instance_connect_port(instance_, i, &controls_[i]);
    } else if (lilv_port_is_a(plugin, port, atom)) {
      // Atom ports get the one event buffer, and ports that are neither control nor atom share the
      // one output buffer.
      lilv_instance_connect_port(instance_, i, sequence_.data());
    } else {
      lilv_instance_connect_port(instance_, i, out_.data());
    }
  }
  lilv_node_free(control);
  lilv_node_free(atom);
  // Activation comes last, when each port has its buffer.
  lilv_instance_activate(instance_);
}

Lv2Instance::~Lv2Instance() {
  if (instance_ == nullptr) return;
  lilv_instance_deactivate(instance_);
  lilv_instance_free(instance_);
}

// Writes straight into the float the port is connected to. An unknown symbol throws, so a misspelt
// one cannot pass unnoticed.
void Lv2Instance::SetControl(std::string_view symbol, float value) {
  const auto found = portOf_.find(symbol);
  if (found == portOf_.end()) throw std::invalid_argument("no port " + std::string(symbol));
  controls_[found->second] = value;
}

float Lv2Instance::Control(std::string_view symbol) const {
  const auto found = portOf_.find(symbol);
  if (found == portOf_.end()) throw std::invalid_argument("no port " + std::string(symbol));
  return controls_[found->second];
}

// Cuts the run into blocks, cycling through the sizes and shortening the last: 1300 frames with
// {3, 255, 1000} run as 3, 255, 1000, 3 and 39. The list must not be empty and its sizes must be
// above 0. Messages and transport positions must each be in frame order, because events are
// written in the order given.
std::vector<float> Lv2Instance::Play(std::int64_t frames, const std::vector<MidiAt>& messages,
                                     const std::vector<std::uint32_t>& blocks) {
  std::vector<float> played;
  const LV2_URID sequenceType = world_.Urid(LV2_ATOM__Sequence);
  const LV2_URID midiType = world_.Urid(LV2_MIDI__MidiEvent);
  std::int64_t at = 0;
  for (std::size_t block = 0; at < frames; ++block) {
    const std::uint32_t size = static_cast<std::uint32_t>(
        std::min<std::int64_t>(blocks[block % blocks.size()], frames - at));
    // The block's MIDI input: a sequence of atoms, each padded to 8 bytes.
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(sequence_.data());
    sequence->atom.type = sequenceType;
    // The size leaves out the atom's own header, so an empty sequence counts 8 bytes, and the
    // body's address plus the size is where the next event goes.
    sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
    // Unit 0 means that event times are in frames.
    sequence->body.unit = 0;
    sequence->body.pad = 0;
    std::size_t nextPosition = 0;
    // Merges the transport into the messages: writes the positions not yet written up to the given
    // frame. The index starts over in each block, so positions of earlier blocks are skipped here.
    const auto sendPositionsUpTo = [&](std::int64_t frame) {
      for (; nextPosition < transport_.size(); ++nextPosition) {
        const TransportAt& position = transport_[nextPosition];
        if (position.frame > frame) break;
        if (position.frame < at || position.frame >= at + size) continue;
        auto* event = reinterpret_cast<LV2_Atom_Event*>(
            reinterpret_cast<std::uint8_t*>(&sequence->body) + sequence->atom.size);
        event->time.frames = position.frame - at;
        // An object of type time:Position with its one property, time:speed.
        auto* object = reinterpret_cast<LV2_Atom_Object*>(&event->body);
        object->atom.type = world_.Urid(LV2_ATOM__Object);
        // 8 bytes of object body, 16 of property and 4 of float make 28; with the 16-byte event
        // header that is 44, padded to 48.
        object->atom.size = sizeof(LV2_Atom_Object_Body) + sizeof(LV2_Atom_Property_Body) +
                            sizeof(LV2_Atom_Float::body);
        object->body.id = 0;
        object->body.otype = world_.Urid(LV2_TIME__Position);
        auto* property = reinterpret_cast<LV2_Atom_Property_Body*>(&object->body + 1);
        property->key = world_.Urid(LV2_TIME__speed);
        property->context = 0;
        auto* speed = reinterpret_cast<LV2_Atom_Float*>(&property->value);
        speed->atom.type = world_.Urid(LV2_ATOM__Float);
        speed->atom.size = sizeof(float);
        speed->body = position.speed;
        sequence->atom.size += lv2_atom_pad_size(sizeof(LV2_Atom_Event) + object->atom.size);
      }
    };
    for (const MidiAt& message : messages) {
      if (message.frame < at || message.frame >= at + size) continue;
      // Stops one frame short, so that a position on the message's own frame is written after it,
      // and after other messages on that frame.
      sendPositionsUpTo(message.frame - 1);
      auto* event = reinterpret_cast<LV2_Atom_Event*>(
          reinterpret_cast<std::uint8_t*>(&sequence->body) + sequence->atom.size);
      // Event times count from the block's start: a note at frame 5000 in a block that starts at
      // 4725 gets 275.
      event->time.frames = message.frame - at;
      event->body.type = midiType;
      event->body.size = 3;
      auto* bytes = reinterpret_cast<std::uint8_t*>(event + 1);
      bytes[0] = message.status;
      bytes[1] = message.data1;
      bytes[2] = message.data2;
      sequence->atom.size += lv2_atom_pad_size(sizeof(LV2_Atom_Event) + 3);
    }
    // Writes the positions left in this block, including those on or after the last message's
    // frame.
    sendPositionsUpTo(at + size - 1);
    // The hooks enclose run() alone; building the events and growing the result stay outside them.
    if (beforeRun_ != nullptr) beforeRun_();
    lilv_instance_run(instance_, size);
    if (afterRun_ != nullptr) afterRun_();
    // Copied now, since the next block overwrites the buffer.
    played.insert(played.end(), out_.begin(), out_.begin() + size);
    at += size;
  }
  return played;
}

// Needs an instance that was made. The port connections and control values are left as they are.
void Lv2Instance::Reactivate() {
  lilv_instance_deactivate(instance_);
  lilv_instance_activate(instance_);
}

// Called by lilv while it saves a state; hands out a pointer into the live control values, not a
// copy.
const void* Lv2Instance::PortValue(const char* symbol, void* host, std::uint32_t* size,
                                   std::uint32_t* type) {
  auto& self = *static_cast<Lv2Instance*>(host);
  const auto found = self.portOf_.find(std::string_view(symbol));
  if (found == self.portOf_.end()) return nullptr;
  *size = sizeof(float);
  *type = self.world_.Urid(LV2_ATOM__Float);
  return &self.controls_[found->second];
}

// Called by lilv for each port value of a state. The type can be compared by number because the
// state was read with this same world's map.
void Lv2Instance::SetPortValue(const char* symbol, void* host, const void* value,
                               std::uint32_t size, std::uint32_t type) {
  auto& self = *static_cast<Lv2Instance*>(host);
  const auto found = self.portOf_.find(std::string_view(symbol));
  if (found == self.portOf_.end() || size != sizeof(float) ||
      type != self.world_.Urid(LV2_ATOM__Float)) {
    throw std::invalid_argument(std::string("a state value for ") + symbol + " that is no float");
  }
  std::memcpy(&self.controls_[found->second], value, sizeof(float));
}

std::string Lv2Instance::SavedState() {
  LilvState* state =
      lilv_state_new_from_instance(world_.Plugin(), instance_, world_.Map(), nullptr, nullptr,
                                   nullptr, nullptr, &Lv2Instance::PortValue, this, 0, nullptr);
  // The string is the caller's to free, so it is copied first and then released with lilv's own
  // function.
  char* text = lilv_state_to_string(world_.world(), world_.Map(), world_.Unmap(), state,
                                    "urn:vorix:test-state", nullptr);
  std::string saved = text;
  lilv_free(text);
  lilv_state_free(state);
  return saved;
}

// Port values arrive through SetPortValue, so Control reads them at once, without a run.
void Lv2Instance::RestoreState(const std::string& saved) {
  LilvState* state = lilv_state_new_from_string(world_.world(), world_.Map(), saved.c_str());
  if (state == nullptr) throw std::invalid_argument("lilv cannot read the saved state");
  lilv_state_restore(state, instance_, &Lv2Instance::SetPortValue, this, 0, nullptr);
  lilv_state_free(state);
}

// Returns false, with the controls untouched, when the world has no state under the URI.
bool Lv2Instance::RestorePreset(std::string_view uri) {
  LilvNode* node = lilv_new_uri(world_.world(), std::string(uri).c_str());
  lilv_world_load_resource(world_.world(), node);  // its values are in a file of their own
  LilvState* state = lilv_state_new_from_world(world_.world(), world_.Map(), node);
  lilv_node_free(node);
  if (state == nullptr) return false;
  lilv_state_restore(state, instance_, &Lv2Instance::SetPortValue, this, 0, nullptr);
  lilv_state_free(state);
  return true;
}

}  // namespace vorix::testing

#pragma once

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorix::testing {

// A MIDI message the host sends at a frame of the run.
struct MidiAt {
  std::int64_t frame;
  std::uint8_t status;
  std::uint8_t data1;
  std::uint8_t data2;
};
inline MidiAt NoteOnAt(std::int64_t frame, int note, int velocity = 100) {
  return {frame, 0x90, static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(velocity)};
}

// A position of the host's transport, sent at a frame of the run: only its
// speed, 0 when it stands.
struct TransportAt {
  std::int64_t frame;
  float speed;
};

// The world of the LV2 bundles in the folders of an LV2 path (as LV2_PATH
// names them), and the map of URIs every instance shares.
class Lv2World {
 public:
  explicit Lv2World(const std::string& lv2Path = VORIX_LV2_PATH);
  Lv2World(const Lv2World&) = delete;
  Lv2World& operator=(const Lv2World&) = delete;
  ~Lv2World();

  LilvWorld* world() const { return world_; }
  const LilvPlugin* Plugin() const { return plugin_; }  // the instrument, or null
  LV2_URID_Map* Map() { return &map_; }
  LV2_URID_Unmap* Unmap() { return &unmap_; }
  LV2_URID Urid(std::string_view uri);
  // The URI of a file, as lilv spells it.
  std::string FileUri(const std::string& path) const;

 private:
  static LV2_URID MapUri(LV2_URID_Map_Handle handle, const char* uri);
  static const char* UnmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID urid);

  LilvWorld* world_;
  const LilvPlugin* plugin_ = nullptr;
  std::vector<std::string> uris_;  // URID n is uris_[n - 1]
  LV2_URID_Map map_{this, &Lv2World::MapUri};
  LV2_URID_Unmap unmap_{this, &Lv2World::UnmapUrid};
};

// One instance of the instrument at a sample rate, its ports connected to
// buffers of the host's.
class Lv2Instance {
 public:
  Lv2Instance(Lv2World& world, double rate);
  Lv2Instance(const Lv2Instance&) = delete;
  Lv2Instance& operator=(const Lv2Instance&) = delete;
  ~Lv2Instance();

  bool ok() const { return instance_ != nullptr; }

  void SetControl(std::string_view symbol, float value);
  float Control(std::string_view symbol) const;

  // Runs the instance for the given number of frames, in blocks of the sizes
  // given (repeated), sending each message in the block its frame falls in,
  // and returns what it played.
  std::vector<float> Play(std::int64_t frames, const std::vector<MidiAt>& messages,
                          const std::vector<std::uint32_t>& blocks);

  // The transport positions the next Play sends, after the MIDI messages of
  // the same frame.
  void SetTransport(std::vector<TransportAt> positions) { transport_ = std::move(positions); }

  // Deactivates and activates the instance, as a host does on a bypass.
  void Reactivate();

  // Called right before and after each run() of the instance.
  void SetRunHooks(void (*before)(), void (*after)()) {
    beforeRun_ = before;
    afterRun_ = after;
  }

  // The instance's state as lilv saves it with a song, and restored from it.
  std::string SavedState();
  void RestoreState(const std::string& saved);
  // Restores a preset the world knows, by its URI.
  bool RestorePreset(std::string_view uri);

 private:
  static const void* PortValue(const char* symbol, void* host, std::uint32_t* size,
                               std::uint32_t* type);
  static void SetPortValue(const char* symbol, void* host, const void* value, std::uint32_t size,
                           std::uint32_t type);

  Lv2World& world_;
  LilvInstance* instance_ = nullptr;
  std::vector<float> controls_;  // by port index
  std::map<std::string, std::uint32_t, std::less<>> portOf_;
  std::vector<std::uint64_t> sequence_;  // the MIDI input, aligned as atoms need
  std::vector<float> out_;
  std::vector<TransportAt> transport_;
  void (*beforeRun_)() = nullptr;
  void (*afterRun_)() = nullptr;
};

}  // namespace vorix::testing

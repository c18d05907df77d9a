// run() is called on the host's real-time thread: it must not allocate,
// whatever the rate, the patch or the messages in its block: single notes,
// chords past the voice limit, note-offs that fade, All Sound Off and All
// Notes Off, and a bend wheel that moves, at 44,100 Hz too, where a bend
// starts the note's converter mid-note. Every
// allocation through operator new in this process is counted while run()
// runs; the plug-in's module shares this process's operator new.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "lv2_host.h"
#include "plugin/plugin_controls.h"
#include "plugin/plugin_ports.h"
#include "rendered_mix.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

void StartCounting() {
  counting = true;
}
void StopCounting() {
  counting = false;
}

}  // namespace

// Not inlined, so that the compiler sees no free() of what new returned.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (counting.load()) ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
  if (counting.load()) ++allocations;
  std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
  operator delete(memory);
}

namespace vorix {
namespace {

using testing::Lv2Instance;
using testing::Lv2World;
using testing::NoteOnAt;

class PluginRealTime : public ::testing::TestWithParam<double> {};

std::vector<testing::MidiAt> SingleNotes() {
  return {NoteOnAt(10, 57), NoteOnAt(20000, 30), NoteOnAt(20001, 80)};
}

// Twenty notes in chords, more than the voices, some ended by note-offs,
// the wheel moving up and down over them, then both controllers that end
// every note.
std::vector<testing::MidiAt> ChordsAndBends() {
  std::vector<testing::MidiAt> messages;
  for (int n = 0; n < 20; ++n) {
    messages.push_back(NoteOnAt(10 + 500 * (n / 4), 36 + 2 * n));
    if (n % 3 == 0)
      messages.push_back({20000 + 10 * n, 0x80, static_cast<std::uint8_t>(36 + 2 * n), 0});
  }
  for (int step = 0; step < 200; ++step) {
    const int wheel = 8192 + static_cast<int>(8000 * std::sin(step * 0.1));
    messages.push_back({3000 + 300 * step, 0xE0, static_cast<std::uint8_t>(wheel & 0x7F),
                        static_cast<std::uint8_t>(wheel >> 7)});
  }
  messages.push_back({70000, 0xB0, 123, 0});
  messages.push_back({80000, 0xB0, 120, 0});
  std::sort(messages.begin(), messages.end(),
            [](const auto& a, const auto& b) { return a.frame < b.frame; });
  return messages;
}

TEST_P(PluginRealTime, RunAllocatesNothing) {
  Lv2World world;
  ASSERT_NE(world.Plugin(), nullptr);
  const SettingValues settings = testing::HeaviestSettings();
  for (const auto& messages : {SingleNotes(), ChordsAndBends()}) {
    Lv2Instance instance(world, GetParam());
    ASSERT_TRUE(instance.ok());
    for (const SettingId id : kControlSettings) {
      instance.SetControl(PortSymbol(id), static_cast<float>(settings[id]));
    }
    instance.SetControl(PlayControlOf(PlayControl::NoteOff).symbol, 1.0f);
    instance.SetControl(PlayControlOf(PlayControl::Level).symbol, -6.0f);
    instance.SetRunHooks(&StartCounting, &StopCounting);
    allocations = 0;
    instance.Play(std::int64_t{3} * 44100, messages, {64, 1, 4096});
    EXPECT_EQ(allocations.load(), 0) << messages.size() << " messages";
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, PluginRealTime, ::testing::Values(44100.0, 48000.0, 96000.0),
                         [](const auto& test) {
                           return std::to_string(static_cast<int>(test.param));
                         });

}  // namespace
}  // namespace vorix

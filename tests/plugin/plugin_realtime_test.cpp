// run() is called on the host's real-time thread: it must not allocate,
// whatever the rate, the patch or the note-ons in its block. Every
// allocation through operator new in this process is counted while run()
// runs; the plug-in's module shares this process's operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "lv2_host.h"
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

TEST_P(PluginRealTime, RunAllocatesNothing) {
  Lv2World world;
  ASSERT_NE(world.Plugin(), nullptr);
  Lv2Instance instance(world, GetParam());
  ASSERT_TRUE(instance.ok());
  const SettingValues settings = testing::HeaviestSettings();
  for (const SettingId id : kControlSettings) {
    instance.SetControl(PortSymbol(id), static_cast<float>(settings[id]));
  }
  instance.SetRunHooks(&StartCounting, &StopCounting);
  allocations = 0;
  instance.Play(std::int64_t{3} * 44100,
                {NoteOnAt(10, 57), NoteOnAt(20000, 30), NoteOnAt(20001, 80)}, {64, 1, 4096});
  EXPECT_EQ(allocations.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rates, PluginRealTime, ::testing::Values(44100.0, 48000.0, 96000.0),
                         [](const auto& test) {
                           return std::to_string(static_cast<int>(test.param));
                         });

}  // namespace
}  // namespace vorix

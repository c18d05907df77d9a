// The PipeWire output where no PipeWire server runs: it refuses to open, so
// that the default output goes on to OpenAL. Playing through a real server
// is checked by tools/check-sound-under-load, sample for sample.
#include "audio/pipewire_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "temp_folder.h"

namespace vorix {
namespace {

using ::testing::HasSubstr;

TEST(PipeWireOutputTest, WithoutAServerOpeningFailsAndSaysSo) {
  TempFolder empty;  // a runtime folder with no server's socket in it
  ASSERT_EQ(setenv("PIPEWIRE_RUNTIME_DIR", empty.path().c_str(), 1), 0);
  ASSERT_EQ(unsetenv("PIPEWIRE_REMOTE"), 0);
  const auto output = MakePipeWireOutput({});
  std::unique_ptr<AudioDevice> device;

  const Status opened = output->OpenDefaultDevice(device);

  EXPECT_FALSE(opened);
  EXPECT_THAT(opened.message(), HasSubstr("cannot open the sound output: PipeWire"));
  EXPECT_EQ(device, nullptr);
  ASSERT_EQ(unsetenv("PIPEWIRE_RUNTIME_DIR"), 0);
}

}  // namespace
}  // namespace vorix

#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "audio/openal_output.h"
#include "audio/voice_buffer.h"

namespace vorix {

// Gives OpenAL no backend at all (it knows none of that name), so that
// whatever reaches a sink came through the program's own stream and not
// through OpenAL's. OpenAL reads this when it is first used, which this
// does; it fails when OpenAL can still play.
inline ::testing::AssertionResult SilenceOpenAl() {
  if (::setenv("ALSOFT_DRIVERS", "none", 1) != 0) {
    return ::testing::AssertionFailure() << "ALSOFT_DRIVERS cannot be set";
  }
  std::unique_ptr<AudioDevice> openAl;
  if (MakeOpenAlOutput()->OpenDefaultDevice(openAl)) {
    return ::testing::AssertionFailure() << "OpenAL can still play here";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace vorix

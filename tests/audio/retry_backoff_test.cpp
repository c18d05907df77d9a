#include "audio/retry_backoff.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace vorix {
namespace {

using namespace std::chrono_literals;
using Clock = RetryBackoff::Clock;

// A backoff on a clock and desktop of the test's own: time passes and
// outputs change only when the test says.
struct BackoffRig {
  Clock::time_point now{};
  std::string outputs = "pipewire-0 -\n";
  RetryBackoff backoff{{.now = [this] { return now; }, .outputs = [this] { return outputs; }}};
};

TEST(RetryBackoffTest, WaitsHalfASecondThenTwiceAsLongAfterEachFailureUpToEightSeconds) {
  BackoffRig rig;
  EXPECT_TRUE(rig.backoff.Due()) << "nothing has failed yet";
  const std::chrono::milliseconds waits[] = {500ms, 1s, 2s, 4s, 8s, 8s, 8s};
  for (const std::chrono::milliseconds wait : waits) {
    SCOPED_TRACE(std::to_string(wait.count()) + " ms");
    rig.backoff.Failed();
    EXPECT_EQ(rig.backoff.Wait(), wait);
    rig.now += wait - 1ms;
    EXPECT_FALSE(rig.backoff.Due());
    rig.now += 1ms;
    EXPECT_TRUE(rig.backoff.Due());
  }
}

TEST(RetryBackoffTest, ASuccessStartsTheWaitsAgainFromTheFirst) {
  BackoffRig rig;
  for (int failure = 0; failure < 4; ++failure) rig.backoff.Failed();
  ASSERT_EQ(rig.backoff.Wait(), 4s);

  rig.backoff.Succeeded();
  EXPECT_TRUE(rig.backoff.Due());
  rig.backoff.Failed();
  EXPECT_EQ(rig.backoff.Wait(), 500ms);
  EXPECT_FALSE(rig.backoff.Due());
}

// A server that starts (its socket appears) or starts again (a new socket)
// is tried at once, whatever the wait, and a try that fails then waits the
// first wait only: the server may still be starting.
TEST(RetryBackoffTest, ChangedOutputsMakeATryDueAtOnceAndTheWaitsStartAgain) {
  BackoffRig rig;
  for (int failure = 0; failure < 5; ++failure) rig.backoff.Failed();
  ASSERT_EQ(rig.backoff.Wait(), 8s);
  rig.now += 1s;
  ASSERT_FALSE(rig.backoff.Due());

  rig.outputs = "pipewire-0 2049:17:100.5\n";
  EXPECT_TRUE(rig.backoff.Due());
  rig.backoff.Failed();
  EXPECT_EQ(rig.backoff.Wait(), 500ms);
  EXPECT_FALSE(rig.backoff.Due()) << "the outputs are those of the last failure now";
  rig.backoff.Failed();
  EXPECT_EQ(rig.backoff.Wait(), 1s);
}

}  // namespace
}  // namespace vorix

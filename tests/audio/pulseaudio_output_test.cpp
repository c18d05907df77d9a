// The PulseAudio output without a real server: how its buffering grows, what
// its failures tell a player, and that opening ends where no server answers,
// or one takes the connection and never answers. Playing through a real
// server is in pulseaudio_playback_test.cpp.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pulse/def.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/pulseaudio_buffering.h"
#include "audio/pulseaudio_failure.h"
#include "audio/pulseaudio_output.h"
#include "temp_folder.h"

namespace vorix {
namespace {

TEST(PulseAudioBufferingTest, UnnamedItStartsShortAndGrowsOneStepAtEachUnderflowUpToTheLast) {
  PulseAudioBuffering buffering(OutputLatency{});
  EXPECT_TRUE(buffering.adapts());
  EXPECT_EQ(buffering.targetFrames(), 768u);

  std::vector<std::uint32_t> taken;
  for (int underflow = 0; underflow < 6; ++underflow) {
    if (const std::optional<std::uint32_t> next = buffering.AfterUnderflow()) {
      EXPECT_EQ(*next, buffering.targetFrames());
      taken.push_back(*next);
    }
  }

  EXPECT_EQ(taken, (std::vector<std::uint32_t>{1536, 3072}));
  EXPECT_EQ(buffering.targetFrames(), 3072u);
}

TEST(PulseAudioBufferingTest, ANamedLatencyIsKeptAsNamedWithinWhatAServerCanPlay) {
  const struct {
    double milliseconds;
    std::uint32_t frames;
  } cases[] = {
      {10, 441},
      {23.2, 1023},
      {2, 88},
      {0.5, 88},
      {0, 88},
      {-3, 88},
      {std::numeric_limits<double>::quiet_NaN(), 88},
      {1000, 44100},
      {60000, 44100},
  };
  for (const auto& c : cases) {
    PulseAudioBuffering buffering(OutputLatency{c.milliseconds});
    EXPECT_FALSE(buffering.adapts()) << c.milliseconds;
    EXPECT_EQ(buffering.targetFrames(), c.frames) << c.milliseconds;
    EXPECT_EQ(buffering.AfterUnderflow(), std::nullopt) << c.milliseconds;
    EXPECT_EQ(buffering.targetFrames(), c.frames) << c.milliseconds;
  }
}

// The target is asked of the server as a request's worth (an eighth) and a
// queue (the rest), so that the whole stays what was chosen or named.
TEST(PulseAudioBufferingTest, ATargetIsAnEighthInRequestsAndTheRestQueued) {
  const struct {
    std::uint32_t target, request, queue;
  } cases[] = {{768, 96, 672}, {1536, 192, 1344}, {3072, 384, 2688},
               {441, 55, 386}, {88, 11, 77},      {44100, 5512, 38588}};
  for (const auto& c : cases) {
    const PulseAudioQueue queue = PulseAudioQueueFor(c.target);
    EXPECT_EQ(queue.requestFrames, c.request) << c.target;
    EXPECT_EQ(queue.queueFrames, c.queue) << c.target;
  }
}

// The server asks for what is missing from its queue; a request for half of
// it or more came late. Filling up does not count.
TEST(NearMissWatchTest, ARequestForHalfTheQueueIsANearMissOnceTheQueueIsFull) {
  NearMissWatch watch;
  watch.Restart(512);
  EXPECT_FALSE(watch.Request(500)) << "filling up at the start";
  EXPECT_FALSE(watch.Request(12)) << "filling up at the start";
  const struct {
    std::uint32_t frames;
    bool nearMiss;
  } requests[] = {{64, false}, {128, false}, {255, false}, {256, true}, {512, true}, {130, false}};
  for (const auto& r : requests) EXPECT_EQ(watch.Request(r.frames), r.nearMiss) << r.frames;

  watch.Restart(896);
  EXPECT_FALSE(watch.Request(800)) << "filling up to the new length";
  EXPECT_FALSE(watch.Request(500)) << "the rest of the filling, then an ordinary request";
  EXPECT_FALSE(watch.Request(447));
  EXPECT_TRUE(watch.Request(448));
}

TEST(PulseAudioBufferingTest, AChangeIsToldWithBothFigures) {
  EXPECT_EQ(PulseAudioLatencyChangeText(1024, 2048),
            "the machine was late to feed the sound server, so the sound output now keeps "
            "46.4 ms (2048 frames) queued instead of 23.2 ms; a key is heard that much later");
}

TEST(PulseAudioFailureTest, WhatHappenedComesFirstAndPulseAudiosOwnWordsAfterIt) {
  const struct {
    int error;
    const char* detail;
    const char* text;
  } cases[] = {
      {PA_ERR_CONNECTIONREFUSED, "", "no sound server answered (PulseAudio: Connection refused)"},
      {PA_ERR_INVALIDSERVER, "", "no sound server answered (PulseAudio: Invalid server)"},
      {PA_ERR_TIMEOUT, "no answer within 2 s",
       "the sound server did not answer (PulseAudio: no answer within 2 s)"},
      {PA_ERR_NOENTITY, "", "the sound server has no output (PulseAudio: No such entity)"},
      {PA_ERR_BUSY, "", "the sound device is busy (PulseAudio: Device or resource busy)"},
      {PA_ERR_ACCESS, "",
       "the sound server does not let the program play (PulseAudio: Access denied)"},
      {PA_ERR_CONNECTIONTERMINATED, "",
       "the sound server went away (PulseAudio: Connection terminated)"},
      {PA_ERR_KILLED, "",
       "the sound server ended the program's stream (PulseAudio: Entity killed)"},
      {PA_ERR_INTERNAL, "no thread", "the sound server failed (PulseAudio: no thread)"},
      {PA_ERR_MAX + 7, "", "the sound server failed (PulseAudio: error 34)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PulseAudioFailureText(c.error, c.detail), c.text) << c.error;
  }
  EXPECT_EQ(PulseAudioOpenFailure(PA_ERR_CONNECTIONREFUSED).message(),
            "cannot open the sound output: no sound server answered (PulseAudio: Connection "
            "refused)");
}

// Points PulseAudio's clients at a socket in a folder of the test's own for
// as long as it lives.
class PulseAudioServerAt {
 public:
  explicit PulseAudioServerAt(const std::string& socket) {
    ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
  }
  PulseAudioServerAt(const PulseAudioServerAt&) = delete;
  PulseAudioServerAt& operator=(const PulseAudioServerAt&) = delete;
  ~PulseAudioServerAt() { ::unsetenv("PULSE_SERVER"); }
};

// A socket that takes connections and never answers, as a stopped server's
// does (the system queues them); closed when it goes.
class SilentServerSocket {
 public:
  explicit SilentServerSocket(const std::string& path)
      : socket_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socket_ < 0 || path.size() >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    listening_ =
        ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(socket_, 4) == 0;
  }
  SilentServerSocket(const SilentServerSocket&) = delete;
  SilentServerSocket& operator=(const SilentServerSocket&) = delete;
  ~SilentServerSocket() {
    if (socket_ >= 0) ::close(socket_);
  }
  bool listening() const { return listening_; }

 private:
  int socket_;
  bool listening_ = false;
};

// Opening ends by itself and says why, whether nothing is at the server's
// address or something there never answers.
TEST(PulseAudioOutputTest, WhereNoServerAnswersOpeningFailsAndSaysSo) {
  const struct {
    bool listening;
    const char* message;
  } cases[] = {
      {false,
       "cannot open the sound output: no sound server answered (PulseAudio: Connection refused)"},
      {true,
       "cannot open the sound output: the sound server did not answer (PulseAudio: no answer "
       "within 2 s)"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string path = (folder.path() / "native").string();
    std::optional<SilentServerSocket> server;
    if (c.listening) {
      server.emplace(path);
      ASSERT_TRUE(server->listening()) << std::strerror(errno);
    }
    const PulseAudioServerAt address(path);
    std::unique_ptr<AudioDevice> device;

    const Status opened = MakePulseAudioOutput(OutputLatency{})->OpenDefaultDevice(device);

    EXPECT_EQ(opened.message(), c.message);
    EXPECT_EQ(device, nullptr);
  }
}

}  // namespace
}  // namespace vorix

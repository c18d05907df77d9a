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

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/pulseaudio_buffering.h"
#include "audio/pulseaudio_failure.h"
#include "audio/pulseaudio_output.h"
#include "temp_folder.h"

namespace vorix {
namespace {

using namespace std::chrono_literals;

TEST(PulseAudioBufferingTest, UnnamedItStartsShortAndStepsUpToTheLastThenBack) {
  BufferingCourse course = PulseAudioCourse(OutputLatency{});
  EXPECT_TRUE(course.adapts());
  EXPECT_EQ(course.frames(), 768u);
  // A stall is a wait longer than the last step: 69.7 ms.
  EXPECT_EQ(course.stallAfter(), 69'659'863ns);

  std::vector<std::uint32_t> taken;
  BufferingCourse::Duration now = 0s;
  for (int late = 0; late < 6; ++late, now += 1s) {
    const BufferingCourse::Decision decision = course.Late(now, 10ms);
    if (decision.kind == BufferingCourse::Decision::Kind::Grow) taken.push_back(decision.toFrames);
  }
  EXPECT_EQ(taken, (std::vector<std::uint32_t>{1536, 3072}));
  EXPECT_EQ(course.frames(), 3072u);
  for (int look = 0; look < 3; ++look) {
    now += course.calmNeeded();
    course.Look(now);
  }
  EXPECT_EQ(course.frames(), 768u);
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
    BufferingCourse course = PulseAudioCourse(OutputLatency{c.milliseconds});
    EXPECT_FALSE(course.adapts()) << c.milliseconds;
    EXPECT_EQ(course.frames(), c.frames) << c.milliseconds;
    EXPECT_EQ(course.Late(1s, 1ms).kind, BufferingCourse::Decision::Kind::None) << c.milliseconds;
    EXPECT_EQ(course.Look(1h).kind, BufferingCourse::Decision::Kind::None) << c.milliseconds;
    EXPECT_EQ(course.frames(), c.frames) << c.milliseconds;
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

// In bytes of 16-bit stereo, as the server takes them; the rest is the
// server's to choose (-1): a maximum length of its own, playing once the
// queue is full, no recording.
TEST(PulseAudioBufferingTest, TheQueueIsAskedInBytesAndTheRestLeftToTheServer) {
  const pa_buffer_attr attributes =
      PulseAudioBufferAttributes({.requestFrames = 96, .queueFrames = 672});
  EXPECT_EQ(attributes.tlength, 672u * 4);
  EXPECT_EQ(attributes.minreq, 96u * 4);
  EXPECT_EQ(attributes.maxlength, std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(attributes.prebuf, std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(attributes.fragsize, std::numeric_limits<std::uint32_t>::max());
}

// A request's size as the server gives it: 16-bit stereo frames in bytes.
constexpr std::size_t Bytes(std::size_t frames) {
  return frames * 4;
}

// The server asks for what is missing from its queue, in bytes; a request
// for half of it or more came late, and says how long since the request
// before. Filling up does not count.
TEST(PulseAudioRequestWatchTest, ARequestForHalfTheQueueIsANearMissOnceTheQueueIsFull) {
  PulseAudioRequestWatch watch;
  watch.Restart(512, 0ms);
  EXPECT_EQ(watch.Request(Bytes(500), 1ms), std::nullopt) << "filling up at the start";
  EXPECT_EQ(watch.Request(Bytes(12), 2ms), std::nullopt) << "filling up at the start";
  const struct {
    std::size_t frames;
    std::chrono::milliseconds at;
    std::optional<std::chrono::milliseconds> waited;
  } requests[] = {{64, 4ms, std::nullopt}, {128, 7ms, std::nullopt}, {255, 10ms, std::nullopt},
                  {256, 20ms, 10ms},       {512, 50ms, 30ms},        {130, 51ms, std::nullopt}};
  for (const auto& r : requests) {
    const std::optional<BufferingCourse::Duration> waited = watch.Request(r.frames * 4, r.at);
    EXPECT_EQ(waited, r.waited) << r.frames;
  }
  EXPECT_EQ(watch.Underflow(351ms), 300ms) << "since the last request";
  // A byte short of a frame is no frame.
  EXPECT_EQ(watch.Request(Bytes(256) - 1, 352ms), std::nullopt);

  watch.Restart(896, 400ms);
  EXPECT_EQ(watch.Underflow(401ms), 1ms) << "since the restart";
  EXPECT_EQ(watch.Request(Bytes(800), 410ms), std::nullopt) << "filling up to the new length";
  EXPECT_EQ(watch.Request(Bytes(500), 420ms), std::nullopt)
      << "the rest of the filling, then an ordinary request";
  EXPECT_EQ(watch.Request(Bytes(447), 430ms), std::nullopt);
  EXPECT_EQ(watch.Request(Bytes(448), 440ms), BufferingCourse::Duration(10ms));
}

// A server that runs again after a stop may ask for a little first and
// report the underflow a moment later: the stop is still the wait.
TEST(PulseAudioRequestWatchTest, TheLongestGapBetweenRequestsLatelyIsTheWait) {
  PulseAudioRequestWatch watch;
  watch.Restart(672, 0ms);
  EXPECT_EQ(watch.Request(Bytes(672), 1ms), std::nullopt) << "filling up";
  EXPECT_EQ(watch.Request(Bytes(96), 3ms), std::nullopt);
  // Stopped for 2 s.
  EXPECT_EQ(watch.Request(Bytes(96), 2003ms), std::nullopt);
  EXPECT_EQ(watch.Underflow(2004ms), 2s);
  EXPECT_EQ(watch.Request(Bytes(96), 2010ms), std::nullopt);
  EXPECT_EQ(watch.Request(Bytes(672), 2012ms), BufferingCourse::Duration(2s));
  EXPECT_EQ(watch.Underflow(2103ms), 2s) << "100 ms after the gap ended";
  EXPECT_EQ(watch.Underflow(2104ms), 92ms) << "long after it: since the last request";
  // A gap after that is a gap of its own.
  EXPECT_EQ(watch.Request(Bytes(400), 2142ms), BufferingCourse::Duration(130ms));
}

TEST(PulseAudioBufferingTest, AChangeOrAStallIsToldWithItsFigures) {
  EXPECT_EQ(PulseAudioLatencyChangeText(1024, 2048),
            "the machine was late to feed the sound server, so the sound output now keeps "
            "46.4 ms (2048 frames) queued instead of 23.2 ms; a key is heard that much later");
  EXPECT_EQ(PulseAudioLatencyChangeText(1536, 768),
            "the machine has fed the sound server in time for a while, so the sound output keeps "
            "17.4 ms (768 frames) queued again instead of 34.8 ms; a key is heard that much "
            "sooner");
  EXPECT_EQ(PulseAudioStallText(300ms, 768),
            "the sound output stalled for at least 0.3 s (the sound server or the machine stopped, "
            "longer "
            "than any buffering covers), so it keeps 17.4 ms buffered as before");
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
  int fd() const { return socket_; }

 private:
  int socket_;
  bool listening_ = false;
};

// A socket that takes each connection and closes it at once, as a server
// that refuses the program after it connected; closed when it goes.
class ClosingServerSocket {
 public:
  explicit ClosingServerSocket(const std::string& path) : listening_(path) {
    if (!listening_.listening()) return;
    closer_ = std::thread([this] {
      while (true) {
        const int connection = ::accept(listening_.fd(), nullptr, nullptr);
        if (connection < 0) return;  // the socket was shut down
        ::close(connection);
      }
    });
  }
  ClosingServerSocket(const ClosingServerSocket&) = delete;
  ClosingServerSocket& operator=(const ClosingServerSocket&) = delete;
  ~ClosingServerSocket() {
    ::shutdown(listening_.fd(), SHUT_RDWR);
    if (closer_.joinable()) closer_.join();
  }
  bool listening() const { return listening_.listening(); }

 private:
  SilentServerSocket listening_;
  std::thread closer_;
};

// Opening ends by itself and says why, whether nothing is at the server's
// address, something there never answers (opening waits its whole time
// for it, as a busy server may answer late), or something there closes the
// connection it took (opening ends at once, not at the end of its time).
TEST(PulseAudioOutputTest, WhereNoServerAnswersOpeningFailsAndSaysSo) {
  enum class Server { None, Silent, Closing };
  const struct {
    Server server;
    const char* message;
  } cases[] = {
      {Server::None,
       "cannot open the sound output: no sound server answered (PulseAudio: Connection refused)"},
      {Server::Silent,
       "cannot open the sound output: the sound server did not answer (PulseAudio: no answer "
       "within 2 s)"},
      {Server::Closing,
       "cannot open the sound output: the sound server went away (PulseAudio: Connection "
       "terminated)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempFolder folder;
    const std::string path = (folder.path() / "native").string();
    std::optional<SilentServerSocket> silent;
    std::optional<ClosingServerSocket> closing;
    if (c.server == Server::Silent) {
      silent.emplace(path);
      ASSERT_TRUE(silent->listening()) << std::strerror(errno);
    }
    if (c.server == Server::Closing) {
      closing.emplace(path);
      ASSERT_TRUE(closing->listening()) << std::strerror(errno);
    }
    const PulseAudioServerAt address(path);
    std::unique_ptr<AudioDevice> device;

    const auto start = std::chrono::steady_clock::now();
    const Status opened = MakePulseAudioOutput(OutputLatency{})->OpenDefaultDevice(device);
    const auto waited = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(opened.message(), c.message);
    EXPECT_EQ(device, nullptr);
    // Only a server that never answers is waited for, its whole time: the
    // wait can end no sooner (the time it takes is no figure here).
    if (c.server == Server::Silent) {
      EXPECT_GE(waited, 2s);
    }
  }
}

}  // namespace
}  // namespace vorix

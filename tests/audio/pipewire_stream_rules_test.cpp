// What the PipeWire output decides from what its server tells it, tried
// without a server: which nodes are outputs, which errors lose the stream
// and which reason is told, when a cycle was missed, which period follows
// and which period each stream of the run asks for.
#include "audio/pipewire_stream_rules.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace vorix {
namespace {

using namespace std::chrono_literals;

TEST(PipeWireStreamRules, SinksAndDuplexNodesAreOutputs) {
  const struct {
    const char* mediaClass;
    bool output;
  } cases[] = {
      {"Audio/Sink", true},    {"Audio/Duplex", true},
      {"Audio/Source", false}, {"Audio/Source/Virtual", false},
      {"Video/Source", false}, {"Stream/Output/Audio", false},
      {"audio/sink", false},   {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAudioOutputClass(c.mediaClass), c.output) << c.mediaClass;
  }
}

TEST(PipeWireStreamRules, OnlyErrorsOfTheConnectionLoseIt) {
  const struct {
    std::uint32_t id;
    int result;
    const char* message;
    std::optional<std::string> loss;
  } cases[] = {
      {PW_ID_CORE, -EPIPE, "connection error", "the server went away"},
      {PW_ID_CORE, -EIO, "the server broke", "the server broke"},
      {PW_ID_CORE, -ENOMEM, nullptr, std::strerror(ENOMEM)},
      {PW_ID_CORE, -ECONNRESET, nullptr, std::strerror(ECONNRESET)},
      // An error of one request, for a proxy of the connection, leaves it.
      {7, -EPIPE, "connection error", std::nullopt},
      {7, -EINVAL, "no such node", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("id ") + std::to_string(c.id) + ", " + std::strerror(-c.result));
    EXPECT_EQ(CoreErrorLoss(c.id, c.result, c.message), c.loss);
  }
}

TEST(PipeWireStreamRules, AStreamIsLostWhenItFailsOrIsDisconnected) {
  const struct {
    pw_stream_state state;
    const char* error;
    std::optional<std::string> loss;
  } cases[] = {
      {PW_STREAM_STATE_ERROR, "no target node", "no target node"},
      {PW_STREAM_STATE_ERROR, nullptr, "the stream failed"},
      {PW_STREAM_STATE_UNCONNECTED, nullptr, "the stream was disconnected"},
      {PW_STREAM_STATE_CONNECTING, nullptr, std::nullopt},
      {PW_STREAM_STATE_PAUSED, nullptr, std::nullopt},
      {PW_STREAM_STATE_STREAMING, nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pw_stream_state_as_string(c.state));
    EXPECT_EQ(StreamStateLoss(c.state, c.error), c.loss);
  }
}

TEST(PipeWireStreamRules, TheFirstReasonForALossIsKept) {
  StreamLoss loss{"PipeWire: "};
  EXPECT_FALSE(loss.lost());
  EXPECT_TRUE(loss.Connection());

  loss.Lose("the server went away");
  loss.Lose("the stream was disconnected");  // what follows the server's going

  EXPECT_TRUE(loss.lost());
  EXPECT_EQ(loss.reason(), "the server went away");
  EXPECT_FALSE(loss.Connection());
  EXPECT_EQ(loss.Connection().message(), "PipeWire: the server went away");
}

// The clock at the start of each cycle, and whether the watch is to say
// that cycles were missed before it.
struct Cycle {
  std::uint32_t clockId;
  std::uint64_t position;
  std::uint64_t duration;
  bool missed;
};

TEST(PipeWireStreamRules, AStepOfTheClockLongerThanTheLastCycleIsAMissedCycle) {
  const struct {
    const char* what;
    std::vector<Cycle> cycles;
  } cases[] = {
      {"one cycle after the other",
       {{1, 1000, 256, false}, {1, 1256, 256, false}, {1, 1512, 256, false}}},
      {"a cycle missed",
       {{1, 1000, 256, false}, {1, 1256, 256, false}, {1, 1768, 256, true}, {1, 2024, 256, false}}},
      {"three cycles missed", {{1, 0, 256, false}, {1, 1024, 256, true}}},
      {"a missed cycle at a longer period",
       {{1, 0, 1024, false}, {1, 1024, 1024, false}, {1, 3072, 1024, true}}},
      {"the graph takes a longer period",
       {{1, 0, 256, false}, {1, 256, 512, false}, {1, 768, 512, false}, {1, 1280, 512, false}}},
      {"the graph takes a shorter period",
       {{1, 0, 512, false}, {1, 512, 256, false}, {1, 768, 256, false}}},
      {"a cycle missed as the graph takes a longer period",
       {{1, 0, 256, false}, {1, 768, 512, true}}},
      {"the same cycle again", {{1, 0, 256, false}, {1, 0, 256, false}, {1, 256, 256, false}}},
      {"the first cycle seen", {{1, 500'000, 256, false}}},
      {"another driver", {{1, 0, 256, false}, {2, 90'000, 256, false}, {2, 90'256, 256, false}}},
      {"a clock that goes back",
       {{1, 9000, 256, false}, {1, 100, 256, false}, {1, 356, 256, false}}},
      {"a graph suspended for two seconds",
       {{1, 0, 256, false}, {1, 88'200, 256, false}, {1, 88'456, 256, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CycleWatch watch;
    for (std::size_t i = 0; i < c.cycles.size(); ++i) {
      const Cycle& cycle = c.cycles[i];
      EXPECT_EQ(watch.Missed(cycle.clockId, cycle.position, cycle.duration), cycle.missed)
          << "cycle " << i << " at " << cycle.position;
    }
  }
}

// How long the stream waited: the cycles that went by without it, or how
// late it started in its cycle, whichever is longer.
TEST(PipeWireStreamRules, AMissedOrLateCycleSaysHowLongTheStreamWaited) {
  CycleWatch watch;
  EXPECT_FALSE(watch.Missed(1, 0, 256));
  EXPECT_TRUE(watch.Missed(1, 1024, 256));
  EXPECT_EQ(watch.missedFrames(), 768u);
  EXPECT_FALSE(watch.Missed(1, 1280, 256));
  EXPECT_EQ(watch.missedFrames(), 0u);

  constexpr std::uint64_t kStart = 5'000'000'000;
  const struct {
    bool late;
    std::uint64_t now;
    std::uint64_t missedFrames;
    std::uint32_t rate;
    std::uint64_t waited;
  } cases[] = {
      {true, kStart + 300'000'000, 0, 44100, 300'000'000},
      {false, kStart + 300'000'000, 0, 44100, 0},
      {false, kStart, 44100, 44100, 1'000'000'000},
      {true, kStart + 3'000'000, 4800, 48000, 100'000'000},
      {true, kStart + 200'000'000, 4800, 48000, 200'000'000},
      {true, kStart - 1, 0, 44100, 0},
      {false, kStart, 441, 0, 10'000'000},  // no rate told: the stream's own
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CycleWaitNanoseconds(c.late, kStart, c.now, c.missedFrames, c.rate), c.waited)
        << c.now - kStart << " ns, " << c.missedFrames << " frames";
  }
}

// The server lists its objects with their type and properties; only a node
// with the class of an output is one, whatever else it says.
TEST(PipeWireStreamRules, OnlyANodeOfAnOutputsClassIsAnOutput) {
  const auto dict = [](const char* mediaClass) {
    return std::vector<spa_dict_item>{{PW_KEY_NODE_NAME, "a node"},
                                      {PW_KEY_MEDIA_CLASS, mediaClass}};
  };
  const struct {
    const char* type;
    std::vector<spa_dict_item> items;
    bool output;
  } cases[] = {
      {PW_TYPE_INTERFACE_Node, dict("Audio/Sink"), true},
      {PW_TYPE_INTERFACE_Node, dict("Audio/Duplex"), true},
      {PW_TYPE_INTERFACE_Node, dict("Audio/Source"), false},
      {PW_TYPE_INTERFACE_Node, dict("Stream/Output/Audio"), false},
      {PW_TYPE_INTERFACE_Node, {{PW_KEY_NODE_NAME, "no class"}}, false},
      {PW_TYPE_INTERFACE_Port, dict("Audio/Sink"), false},
      {PW_TYPE_INTERFACE_Device, dict("Audio/Sink"), false},
  };
  for (const auto& c : cases) {
    const spa_dict properties =
        SPA_DICT_INIT(c.items.data(), static_cast<std::uint32_t>(c.items.size()));
    EXPECT_EQ(IsAudioOutputNode(c.type, &properties), c.output)
        << c.type << " " << spa_dict_lookup(&properties, PW_KEY_MEDIA_CLASS);
  }
  EXPECT_FALSE(IsAudioOutputNode(PW_TYPE_INTERFACE_Node, nullptr));
  EXPECT_FALSE(IsAudioOutputNode(nullptr, nullptr));
}

// The open waits for its stream to play; a stream the server took and has
// not linked yet is open once the time is up, one it never took is not.
TEST(PipeWireStreamRules, TheOpenWaitsUntilTheStreamPlaysFailsOrItsTimeIsUp) {
  const struct {
    pw_stream_state state;
    bool lost;
    bool timeUp;
    StreamOpenStep step;
  } cases[] = {
      {PW_STREAM_STATE_STREAMING, false, false, StreamOpenStep::Open},
      {PW_STREAM_STATE_STREAMING, false, true, StreamOpenStep::Open},
      {PW_STREAM_STATE_PAUSED, false, false, StreamOpenStep::Wait},
      {PW_STREAM_STATE_PAUSED, false, true, StreamOpenStep::Open},
      {PW_STREAM_STATE_CONNECTING, false, false, StreamOpenStep::Wait},
      {PW_STREAM_STATE_CONNECTING, false, true, StreamOpenStep::Untaken},
      {PW_STREAM_STATE_UNCONNECTED, false, true, StreamOpenStep::Untaken},
      {PW_STREAM_STATE_ERROR, false, false, StreamOpenStep::Failed},
      {PW_STREAM_STATE_CONNECTING, true, false, StreamOpenStep::Failed},
      {PW_STREAM_STATE_PAUSED, true, true, StreamOpenStep::Failed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StreamOpenStepFor(c.state, c.lost, c.timeUp), c.step)
        << pw_stream_state_as_string(c.state) << (c.lost ? ", lost" : "")
        << (c.timeUp ? ", time up" : "");
  }
}

TEST(PipeWireStreamRules, ACycleStartedAfterHalfItsTimeIsLate) {
  constexpr std::uint64_t kStart = 5'000'000'000;  // nanoseconds
  const struct {
    std::uint64_t start;
    std::uint64_t now;
    std::uint64_t duration;
    std::uint32_t rate;
    bool late;
  } cases[] = {
      {kStart, kStart + 100'000, 256, 44100, false},     // 0.1 ms into 5.8 ms
      {kStart, kStart + 2'902'000, 256, 44100, false},   // just under half
      {kStart, kStart + 2'903'000, 256, 44100, true},    // just over half
      {kStart, kStart + 9'000'000, 256, 44100, true},    // into the next cycle
      {kStart, kStart + 5'000'000, 1024, 44100, false},  // a longer cycle
      {kStart, kStart + 12'000'000, 1024, 44100, true},
      {kStart, kStart + 2'000'000, 256, 48000, false},
      {kStart, kStart + 3'000'000, 256, 48000, true},
      // A clock that says nothing of this cycle.
      {kStart, kStart, 256, 44100, false},
      {kStart, kStart - 1'000'000, 256, 44100, false},
      {0, kStart, 256, 44100, false},
      {kStart, kStart + 2'000'000'000, 256, 44100, false},
      {kStart, kStart + 9'000'000, 256, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.now - c.start) + " ns into " + std::to_string(c.duration) +
                 " frames at " + std::to_string(c.rate));
    EXPECT_EQ(CycleWatch::Late(c.start, c.now, c.duration, c.rate), c.late);
  }
}

TEST(PipeWireStreamRules, PeriodsAndTheirWords) {
  EXPECT_EQ(NextPeriodFrames(256), 512);
  EXPECT_EQ(NextPeriodFrames(512), 1024);
  EXPECT_EQ(NextPeriodFrames(1024), 2048);
  EXPECT_EQ(NextPeriodFrames(2048), 2048);

  EXPECT_EQ(PeriodText(256), "256 frames (5.8 ms)");
  EXPECT_EQ(PeriodText(512), "512 frames (11.6 ms)");
  EXPECT_EQ(PeriodText(2048), "2048 frames (46.4 ms)");
  EXPECT_EQ(PeriodText(441), "441 frames (10.0 ms)");
}

constexpr std::uint64_t kLate = 3'000'000;  // nanoseconds waited

TEST(PipeWireStreamRules, APeriodGrowsAtTheFirstLateCycleUpToTheLargestAndIsToldOnce) {
  AdaptivePeriod period(OutputLatency{});
  EXPECT_TRUE(period.adapts());
  EXPECT_EQ(period.frames(), kPipeWirePeriodFrames);
  EXPECT_FALSE(period.forced());
  EXPECT_EQ(period.Check(1s), std::nullopt);  // nothing late
  EXPECT_EQ(period.TakeChange(), "");

  period.NoteLateCycle(256, kLate);
  period.NoteLateCycle(256, kLate);
  EXPECT_EQ(period.Check(1s), 512);
  EXPECT_EQ(period.Check(1s + 100ms), std::nullopt);  // the same misses, taken
  EXPECT_TRUE(period.forced());
  EXPECT_EQ(period.TakeChange(),
            "the sound output was late for a period; it now buffers 512 frames (11.6 ms)");
  EXPECT_EQ(period.TakeChange(), "");

  // Late before the graph ran at the period asked for: asking again would
  // not help.
  period.NoteLateCycle(256, kLate);
  EXPECT_EQ(period.Check(2s), std::nullopt);
  EXPECT_EQ(period.frames(), 512);

  // Two growths before the program looks: it is told the last figure.
  period.NoteLateCycle(512, kLate);
  EXPECT_EQ(period.Check(3s), 1024);
  period.NoteLateCycle(256, kLate);
  period.NoteLateCycle(1024, kLate);
  EXPECT_EQ(period.Check(4s), 2048);
  EXPECT_EQ(period.TakeChange(),
            "the sound output was late for a period; it now buffers 2048 frames (46.4 ms)");

  period.NoteLateCycle(2048, kLate);
  EXPECT_EQ(period.Check(5s), std::nullopt);
  EXPECT_EQ(period.frames(), kPipeWireLargestPeriodFrames);
  EXPECT_EQ(period.TakeChange(), "");
}

// One late moment is one step: its cycles, checked one after the other
// within an episode, take no other.
TEST(PipeWireStreamRules, TheCyclesOfOneLateMomentTakeOneStep) {
  AdaptivePeriod period(OutputLatency{});
  period.NoteLateCycle(256, kLate);
  EXPECT_EQ(period.Check(1s), 512);
  period.NoteLateCycle(512, kLate);
  EXPECT_EQ(period.Check(1s + 100ms), std::nullopt);
  period.NoteLateCycle(512, kLate);
  EXPECT_EQ(period.Check(1s + 200ms), std::nullopt);
  EXPECT_EQ(period.frames(), 512);
  period.NoteLateCycle(512, kLate);
  EXPECT_EQ(period.Check(1s + 300ms), 1024) << "late again after the episode";
}

// A stopped server: the graph's cycles catch up, each far later than its
// time. That is a stall, told once; the period stays, and comes back as
// ever after a calm stretch from the last lateness.
TEST(PipeWireStreamRules, ACycleLateByMoreThanTheLargestPeriodIsAStallThatKeepsThePeriod) {
  AdaptivePeriod period(OutputLatency{});
  period.NoteLateCycle(256, 300'000'000);
  period.NoteLateCycle(256, 100'000'000);
  EXPECT_EQ(period.Check(1s), std::nullopt);
  period.NoteLateCycle(256, kLate);  // the last of the catching up
  EXPECT_EQ(period.Check(1s + 100ms), std::nullopt);
  EXPECT_EQ(period.frames(), 256);
  EXPECT_FALSE(period.forced());
  EXPECT_EQ(period.TakeChange(),
            "the sound output stalled for at least 0.3 s (the sound server or the machine stopped, "
            "longer "
            "than any buffering covers), so it keeps 256 frames (5.8 ms) buffered as before");
  EXPECT_EQ(period.TakeChange(), "");

  // Just short of the largest period (46.4 ms), lateness; as long, a stall.
  period.NoteLateCycle(256, 46'000'000);
  EXPECT_EQ(period.Check(2s), std::nullopt) << "still catching up, less than a second after";
  period.NoteLateCycle(256, 46'000'000);
  EXPECT_EQ(period.Check(3s), 512);
  period.NoteLateCycle(256, 46'500'000);
  EXPECT_EQ(period.Check(4s), std::nullopt);
  EXPECT_EQ(period.TakeChange(),
            "the sound output stalled for at least 46 ms (the sound server or the machine stopped, "
            "longer "
            "than any buffering covers), so it keeps 512 frames (11.6 ms) buffered as before; "
            "then the sound output was late for a period; it now buffers 512 frames (11.6 ms)");
}

TEST(PipeWireStreamRules, AfterACalmStretchThePeriodComesBackAStepAtATime) {
  const BufferingCourse::Figures figures{.episode = 250ms, .calm = 30s, .longestCalm = 120s};
  AdaptivePeriod period(OutputLatency{}, figures);
  period.NoteLateCycle(256, kLate);
  EXPECT_EQ(period.Check(0s), 512);
  period.NoteLateCycle(512, kLate);
  EXPECT_EQ(period.Check(1s), 1024);
  EXPECT_EQ(period.TakeChange(),
            "the sound output was late for a period; it now buffers 1024 frames (23.2 ms)");

  EXPECT_EQ(period.Check(30s), std::nullopt);
  EXPECT_EQ(period.Check(31s), 512);
  EXPECT_EQ(period.TakeChange(),
            "the sound output has been on time for a while; it buffers 512 frames (11.6 ms) again");
  EXPECT_EQ(period.Check(61s), 256);
  EXPECT_EQ(period.TakeChange(),
            "the sound output has been on time for a while; it buffers 256 frames (5.8 ms) again");
  EXPECT_FALSE(period.forced()) << "back at the start, the graph is free again";
  EXPECT_EQ(period.Check(2h), std::nullopt);

  // Late soon after coming back: the next calm stretch is twice as long;
  // grown and back before the program looked is nothing to tell.
  period.NoteLateCycle(256, kLate);
  EXPECT_EQ(period.Check(70s), 512);
  EXPECT_EQ(period.Check(129s), std::nullopt);
  EXPECT_EQ(period.Check(130s), 256);
  EXPECT_EQ(period.TakeChange(), "");
}

// The sound device opens a new stream when the old one is lost, and lets go
// of the old one only when its voices are replaced, so for a while both
// streams' checks run on the one period of the run. A late cycle of the new
// stream may be taken by the old stream's check, which asks its own server
// for the longer period; the new stream must still ask for it.
TEST(PipeWireStreamRules, EachStreamAsksForTheRunsPeriodWhicheverStreamsCheckTookIt) {
  AdaptivePeriod period(OutputLatency{});
  AskedPeriod oldStream(period.frames());
  AskedPeriod newStream(period.frames());
  EXPECT_EQ(oldStream.Check(period, 1s), std::nullopt);  // nothing late
  EXPECT_EQ(newStream.Check(period, 1s), std::nullopt);

  period.NoteLateCycle(256, kLate);  // on the new stream
  EXPECT_EQ(oldStream.Check(period, 2s), 512);
  EXPECT_EQ(newStream.Check(period, 2s), 512);
  EXPECT_EQ(newStream.Check(period, 2s), std::nullopt) << "asked for already";
  EXPECT_EQ(oldStream.Check(period, 2s), std::nullopt) << "asked for already";

  // A growth the new stream's check takes itself.
  period.NoteLateCycle(512, kLate);
  EXPECT_EQ(newStream.Check(period, 3s), 1024);
  EXPECT_EQ(newStream.frames(), 1024);

  // A stream opened now asks for the period at its start.
  const AskedPeriod nextStream(period.frames());
  EXPECT_EQ(nextStream.frames(), 1024);
}

TEST(PipeWireStreamRules, ANamedLatencyIsKeptAsNamed) {
  AdaptivePeriod period(OutputLatency{.milliseconds = 3.0});
  EXPECT_FALSE(period.adapts());
  EXPECT_EQ(period.frames(), 132);  // 132.3

  period.NoteLateCycle(132, kLate);
  EXPECT_EQ(period.Check(1s), std::nullopt);
  EXPECT_EQ(period.Check(1h), std::nullopt);
  EXPECT_EQ(period.frames(), 132);
  EXPECT_TRUE(period.forced());
  EXPECT_EQ(period.TakeChange(), "");
}

}  // namespace
}  // namespace vorix

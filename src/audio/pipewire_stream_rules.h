#pragma once

#include <pipewire/pipewire.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "audio/buffering_course.h"
#include "audio/latency_change.h"
#include "audio/output_latency.h"
#include "audio/stream_loss.h"
#include "synth/status.h"

namespace vorix {

// What the PipeWire output decides from what the server tells it, apart from
// the connection itself, so that each decision can be tried without a server.

// The period the stream starts with, and the largest it grows to.
inline constexpr int kPipeWirePeriodFrames = 256;
inline constexpr int kPipeWireLargestPeriodFrames = 2048;
inline constexpr std::array<std::uint32_t, 4> kPipeWireSteps = {256, 512, 1024, 2048};

// Whether a node of this media class plays sound the stream can be linked
// to: a sink, or a duplex node (an audio interface that plays and records).
bool IsAudioOutputClass(std::string_view mediaClass);

// Whether an object the server lists, of this type with these properties,
// is such a node: a node whose media class says so (a source, a video node
// or a stream is not, nor a node that names no class).
bool IsAudioOutputNode(const char* type, const spa_dict* properties);

// Where the open's wait on its new stream stands, from the stream's state,
// whether the connection was lost, and whether the wait's time is up: a
// stream that plays is open; one the server took but has not linked to a
// sink yet (paused) is open once the time is up, as it plays when linked;
// an error or a loss ends the wait, as does the time for a stream the
// server never took.
enum class StreamOpenStep { Wait, Open, Failed, Untaken };
StreamOpenStep StreamOpenStepFor(pw_stream_state state, bool lost, bool timeUp);

// The reason the connection is lost for an error the server reports, or
// nothing for an error of a single request, which leaves the stream as it
// is. A server that went away (EPIPE) is said in the program's words.
std::optional<std::string> CoreErrorLoss(std::uint32_t id, int result, const char* message);

// The reason the stream is lost when it changes to this state, or nothing.
std::optional<std::string> StreamStateLoss(pw_stream_state state, const char* error);

// Watches the graph's clock as the stream's period starts, on the real-time
// thread: the clock moves on by one cycle's duration from one cycle to the
// next, so a longer step means cycles went by in which this node was not
// run in time, and the server played them without its sound.
class CycleWatch {
 public:
  // The driver's clock at the start of this cycle; true when cycles were
  // missed since the last call. A change of driver, a clock that goes back,
  // or a step of more than a second (a graph that was suspended) starts the
  // watch afresh.
  bool Missed(std::uint32_t clockId, std::uint64_t position, std::uint64_t duration);
  // The frames the last missed step went past one cycle.
  std::uint64_t missedFrames() const { return missedFrames_; }

  // Whether this node started so late in the cycle that it nearly missed
  // it: more than half the cycle after the driver started it, so that what
  // comes after this node in the graph has less than half left. A missed
  // cycle is usually preceded by late ones, and a late one in the silence
  // between notes costs nothing.
  static bool Late(std::uint64_t cycleStartNanoseconds, std::uint64_t nowNanoseconds,
                   std::uint64_t duration, std::uint32_t rate);

 private:
  bool seen_ = false;
  std::uint32_t clockId_ = 0;
  std::uint64_t position_ = 0;
  std::uint64_t duration_ = 0;
  std::uint64_t missedFrames_ = 0;
};

// How long the stream waited in a late or missed cycle, in nanoseconds:
// how late this node started after the cycle's start when it was late, or
// the cycles that went by without it at `rate` frames a second, whichever
// is longer.
std::uint64_t CycleWaitNanoseconds(bool late, std::uint64_t cycleStartNanoseconds,
                                   std::uint64_t nowNanoseconds, std::uint64_t missedFrames,
                                   std::uint32_t rate);

// The next larger period after a missed one: twice as long, up to
// kPipeWireLargestPeriodFrames.
int NextPeriodFrames(int frames);

// "512 frames (11.6 ms)".
std::string PeriodText(int frames);

// The stream's period, shared by three threads, and its course over the
// run (BufferingCourse over kPipeWireSteps). The real-time thread notes a
// late or missed cycle and how long it waited (atomic stores, nothing
// more); the connection's thread checks every so often, takes the next
// larger period or, after a calm stretch, the next smaller one, and asks the
// server for it; the program's thread takes the words for the error stream.
// A cycle that waited longer than the largest period is a stall of the
// server (or of the machine): the period stays, and the stall is told. A
// period a player named is kept as named.
class AdaptivePeriod {
 public:
  explicit AdaptivePeriod(const OutputLatency& latency,
                          BufferingCourse::Figures figures = BufferingCourse::Figures{});

  // The period asked for now; read on any thread.
  int frames() const { return frames_.load(std::memory_order_relaxed); }
  bool adapts() const { return adapts_; }
  // Whether the graph must run in this period while the stream plays: a
  // period the player named, or one grown because the machine was late.
  // The graph runs in the shortest period any of its clients asks for, and
  // a cycle this stream misses is lost whoever asked for it.
  bool forced() const { return !adapts_ || frames() > kPipeWirePeriodFrames; }

  // Real-time thread: a cycle of this many frames was missed, or nearly,
  // after the stream waited `waitedNanoseconds`.
  void NoteLateCycle(std::uint64_t cycleFrames, std::uint64_t waitedNanoseconds);

  // Connection's thread, at `now`: the new period when the course changed
  // it since the last call (a cycle late while the graph ran at the period
  // asked for: a late cycle shorter than that came before the server took
  // the period, and asking again would not help; or a calm stretch);
  // nothing otherwise.
  std::optional<int> Check(BufferingCourse::Duration now);

  // Program's thread: what changed since the last call, in words with the
  // new figure; empty when the period stayed as it was and nothing stalled.
  std::string TakeChange();

 private:
  std::atomic<int> frames_;  // changed on a connection's thread only
  bool adapts_;
  std::atomic<std::uint64_t> lateCycleFrames_{0};  // the longest late cycle
  std::atomic<std::uint64_t> lateWaited_{0};       // its longest wait, in ns
  std::mutex mutex_;                               // the connections' threads'
  BufferingCourse course_;
  PendingLatencyChange change_;  // not yet told
  PendingStall stall_;           // not yet told
};

// The period one stream of the run asked the server for last. Every stream
// of the run shares the AdaptivePeriod, and a stream on its way out (its
// voices not yet replaced) may be the one whose check took a growth that the
// new stream's cycles asked for; so each stream asks for the shared period
// itself whenever it is not the one it asked for last.
class AskedPeriod {
 public:
  explicit AskedPeriod(int frames = 0) : frames_(frames) {}
  int frames() const { return frames_; }

  // The stream's check, on its connection's thread, at `now`: the period to
  // ask the server for now, or nothing when the stream asked for it already.
  std::optional<int> Check(AdaptivePeriod& period, BufferingCourse::Duration now);

 private:
  int frames_;
};

}  // namespace vorix

#include "midi/latest_note.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vorix {
namespace {

using Message = std::vector<unsigned char>;

Message NoteOn(int note, int velocity = 100) {
  return {0x90, static_cast<unsigned char>(note), static_cast<unsigned char>(velocity)};
}

// A MIDI thread that delivers every message before the playing thread looks.
void DeliverFromAnotherThread(LatestNote& latest, const std::vector<Message>& messages) {
  std::thread midi([&] {
    for (const Message& message : messages) latest.Receive(message);
  });
  midi.join();
}

TEST(LatestNote, ABurstWakesThePlayerOnceAndOnlyItsLastNotePlays) {
  int wakes = 0;
  LatestNote latest([&] { ++wakes; });
  DeliverFromAnotherThread(latest, {NoteOn(40), NoteOn(50), NoteOn(60), NoteOn(69), NoteOn(41)});
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(latest.Take(), 41);
  EXPECT_EQ(latest.Take(), std::nullopt);  // nothing queued behind it

  // Once taken, the next note wakes the player again.
  DeliverFromAnotherThread(latest, {NoteOn(62)});
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(latest.Take(), 62);
}

// Note-offs, controllers and notes that have no pitch neither wake the
// player nor take the place of a note waiting to play.
TEST(LatestNote, MessagesThatPlayNothingAreDropped) {
  int wakes = 0;
  LatestNote latest([&] { ++wakes; });
  const std::vector<Message> nothingToPlay = {
      {0x80, 60, 64}, NoteOn(60, 0), {0xB0, 64, 127}, NoteOn(84), NoteOn(127), {0xF8}, {}};
  DeliverFromAnotherThread(latest, nothingToPlay);
  EXPECT_EQ(wakes, 0);
  EXPECT_EQ(latest.Take(), std::nullopt);

  std::vector<Message> afterANote = {NoteOn(48)};
  afterANote.insert(afterANote.end(), nothingToPlay.begin(), nothingToPlay.end());
  DeliverFromAnotherThread(latest, afterANote);
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(latest.Take(), 48);
}

// A player on a thread of its own, woken through a queue as an event loop
// would be, while the notes keep coming: it plays some of them, in the order
// sent, and always the last.
TEST(LatestNote, APlayerRunningAlongsidePlaysTheNotesInOrderEndingWithTheLast) {
  std::mutex mutex;
  std::condition_variable woken;
  std::deque<bool> wakeUps;  // true: the end
  std::vector<int> played;
  LatestNote latest([&] {
    const std::lock_guard lock(mutex);
    wakeUps.push_back(false);
    woken.notify_one();
  });
  std::thread player([&] {
    for (;;) {
      std::unique_lock lock(mutex);
      woken.wait(lock, [&] { return !wakeUps.empty(); });
      const bool end = wakeUps.front();
      wakeUps.pop_front();
      lock.unlock();
      if (end) return;
      if (const std::optional<int> note = latest.Take()) played.push_back(*note);
    }
  });
  // Every note that has a pitch, from the lowest up.
  constexpr int kHighestNote = 83;
  std::thread midi([&] {
    for (int note = 0; note <= kHighestNote; ++note) latest.Receive(NoteOn(note));
  });
  midi.join();
  {
    const std::lock_guard lock(mutex);
    wakeUps.push_back(true);
    woken.notify_one();
  }
  player.join();

  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.back(), kHighestNote);
  for (std::size_t k = 1; k < played.size(); ++k) {
    EXPECT_LT(played[k - 1], played[k]) << "played " << k;
  }
  EXPECT_EQ(latest.Take(), std::nullopt);
}

}  // namespace
}  // namespace vorix

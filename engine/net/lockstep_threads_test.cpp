// Remote controls filed by network receive threads while the main thread
// sends its own and runs the scheduler. Run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/net/net_test_support.h"

namespace {

using LockstepThreadsTest = nettest::LockstepTest;

constexpr uint32_t kTicks = 300;
int g_jets[3];
// No lock guards these vectors, so the test relies on handler calls for the same jet not
// overlapping.
std::vector<uint32_t> g_seen[3];  // the actions words each jet's handler got, in order

// The key is the address given to vnAddPlayer_, so subtracting the array start yields the index:
// &g_jets[2] gives 2, which is player 3.
void NoteControls(void* key, int32_t, uint8_t* data, int32_t) {
  g_seen[static_cast<int*>(key) - g_jets].push_back(net::ReadControlsTickRecord(data).actions);
}

TEST_F(LockstepThreadsTest, RemoteControlsFromReceiveThreadsMeetTheScheduler) {
  handlerTable[0] = NoteControls;
  for (auto& seen : g_seen) seen.clear();
  for (uint32_t n = 0; n < 3; ++n) ASSERT_NE(vnAddPlayer_(n + 1, &g_jets[n]), nullptr);

  std::vector<std::thread> receivers;
  for (uint32_t number : {2u, 3u}) {
    // The number is captured by value because the loop variable is gone before the thread ends.
    receivers.emplace_back([number] {
      for (uint32_t i = 0; i < kTicks; ++i) {
        uint8_t message[2 + CONTROLS_TICK_RECORD_SIZE] = {VN_CONTROLS_DELTA8, 32};
        // The actions word carries the loop index, so a lost, repeated or reordered record shows
        // up in the final comparison.
        net::WriteControlsTickRecord({0, 0, 0, 0, i, 0}, message + 2);
        EXPECT_EQ(vnReceiveGameMessage(0, number, message, sizeof message), 1);
        if (i % 16 == 0) std::this_thread::yield();
      }
    });
  }
  // Ends on ticks run, not frames sent; the frame cap turns a stall into failed expectations
  // instead of a hang.
  for (uint32_t frame = 0; worldTicks.size() < kTicks && frame < 1000000; ++frame) {
    if (frame < kTicks) SendControls(&g_jets[0], 32, {0, 0, 0, 0, frame, 0});
    else std::this_thread::yield();
    _vnUpdatePlayers(32);
  }
  for (auto& t : receivers) t.join();

  EXPECT_EQ(worldTicks, std::vector<int32_t>(kTicks, 32));
  std::vector<uint32_t> expected(kTicks);
  for (uint32_t i = 0; i < kTicks; ++i) expected[i] = i;
  for (uint32_t n = 0; n < 3; ++n) {
    EXPECT_EQ(g_seen[n], expected) << "player " << n + 1;
    // 300 ticks of 32 ms make 9600.
    EXPECT_EQ(vnFindPlayerByKey_(&g_jets[n])->recordStream->totalMs, 32 * kTicks);
  }
}

}  // namespace

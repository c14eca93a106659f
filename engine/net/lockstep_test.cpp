/*
 * Drives the lockstep scheduler as a flight would and checks what reaches the control handlers and
 * the world tick. Tests add players, file controls through the send path or straight through the
 * receive hook, run _vnUpdatePlayers with a chosen elapsed time, then read the fixture's logs and
 * the players' own counters. Expected tick lengths depend on the player count: one player slices
 * its own available time, several share 32 ms ticks, and none leaves the world to 40 ms ticks.
 * Time, queued entries and carried requests outlast a pass, so the order of sends and passes
 * matters.
 */
#include "engine/net/lockstep.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/net/net_test_support.h"

namespace {

using nettest::LockstepTest;

// Only the addresses matter: each gives a distinct key for vnAddPlayer_ and the lookups.
int g_local, g_remote, g_third;  // the players' data records, used as keys

// Reduces the handler log to its tick lengths, so that it compares directly with worldTicks.
std::vector<int32_t> TickLengths(const std::vector<nettest::HandlerCall>& calls) {
  std::vector<int32_t> ticks;
  for (const auto& call : calls) ticks.push_back(call.tickLength);
  return ticks;
}

// The slice is available / (available / 50 + 1) in whole numbers. For 100 ms that is 100 / 3 = 33,
// so three ticks use 99 ms and 1 ms stays in the entry; 50 is not above the limit and runs as one
// tick.
TEST_F(LockstepTest, OnePlayerRunsItsTimeInEqualSlicesOfAtMost50) {
  struct Case {
    uint32_t elapsed;
    std::vector<int32_t> ticks;  // of the handler and of the world alike
    int64_t leftInEntry;
  } cases[] = {
      {120, {40, 40, 40}, 0},
      {100, {33, 33, 33}, 1},
      {51, {25, 25}, 1},
      {50, {50}, 0},
      {30, {30}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    // A new player for each case starts with no available time; otherwise the 1 ms left by the 100
    // ms case would change the next slice.
    SyncPlayer* player = vnAddPlayer_(1, &g_local);
    ASSERT_NE(player, nullptr);
    SendControls(&g_local, c.elapsed);
    handled.clear();
    worldTicks.clear();
    events.clear();

    EXPECT_EQ(_vnUpdatePlayers(c.elapsed), c.elapsed);
    EXPECT_EQ(TickLengths(handled), c.ticks);
    EXPECT_EQ(worldTicks, c.ticks);
    // The handlers run for all ticks of the pass before the world runs any, so 120 ms gives HHHWWW
    // and not HWHWHW.
    EXPECT_EQ(events, std::string(c.ticks.size(), 'H') + std::string(c.ticks.size(), 'W'));
    EXPECT_EQ(player->ticksAhead, 0u);
    EXPECT_EQ(FirstQueuedDelta(player), c.leftInEntry);
    vnRemovePlayer_(&g_local);
  }
}

// The first pass ends when the available time reaches 0, before the loop looks at the emptied
// entry again, so that entry stays queued with delta 0. The next pass finds 0 < 40, drops it with
// nothing to carry, and calls no handler as the queue is then empty.
TEST_F(LockstepTest, AnEntryUsedUpIsDroppedAtTheNextPass) {
  SyncPlayer* player = vnAddPlayer_(1, &g_local);
  SendControls(&g_local, 120);
  _vnUpdatePlayers(120);
  EXPECT_EQ(FirstQueuedDelta(player), 0);
  _vnUpdatePlayers(40);
  EXPECT_EQ(FirstQueuedDelta(player), -1);
  EXPECT_EQ(player->carryMs, 0u);
  EXPECT_EQ(handled.size(), 3u);
}

TEST_F(LockstepTest, AnEntryShorterThanATickIsCarriedIntoTheNext) {
  SyncPlayer* player = vnAddPlayer_(1, &g_local);
  SendControls(&g_local, 10, {1, 0, 0, 0, 0x01, 0});
  SendControls(&g_local, 35, {2, 0, 0, 0, 0x02, 0});
  handled.clear();

  // The tick is 40 ms. The first entry's 10 ms is too short and goes to carryMs; the second then
  // counts 35 + 10 = 45 ms, covers the tick and keeps 5 ms.
  _vnUpdatePlayers(40);
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(handled[0].tickLength, 40);
  EXPECT_EQ(handled[0].data[0], 2) << "the 10 ms entry's controls are not applied";
  EXPECT_EQ(worldTicks, std::vector<int32_t>{40});
  EXPECT_EQ(FirstQueuedDelta(player), 5);
  EXPECT_EQ(player->carryMs, 0u);
  EXPECT_EQ(player->receivedMs, 45 - 40);
}

// The action and selection words of a record a tick applied.
struct Words {
  uint32_t actions, selections;
  // EXPECT_EQ on vectors of Words needs this comparison.
  bool operator==(const Words&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Words; without it a failure would not show the words in hex.
void PrintTo(const Words& w, std::ostream* os) {
  *os << std::hex << "{0x" << w.actions << ", 0x" << w.selections << "}";
}

// The requests of an entry too short for a tick (a key pressed in a short
// frame) act once, in the next tick applied; two requests of one field act
// one tick after the other, in their order.
TEST_F(LockstepTest, TheRequestsOfAnEntryShorterThanATickActOnceInTheTicksThatFollow) {
  constexpr uint32_t kGear = 1u << 5, kAirbrake = 1u << 7, kButton = 1u << 0, kEnd = 1u << 31;
  // Value 2 in the two-bit field at bits 19 and 20. The scheduler carries such a field whole,
  // never bit by bit.
  constexpr uint32_t kLanding = 2u << 19;
  constexpr auto Mode = [](uint32_t m) { return m << 24; };
  struct Entry {
    uint32_t delta, actions, selections;
  };
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::vector<uint32_t> passes;  // elapsed ms; one player: ticks of up to 50
    std::vector<Words> ticks;      // the words each tick applied
  } cases[] = {
      {"a request", {{10, kGear, 0}, {70, 0, 0}}, {80}, {{kGear, 0}, {0, 0}}},
      {"a selection", {{10, 0, kLanding}, {70, 0, 0}}, {80}, {{0, kLanding}, {0, 0}}},
      {"a button held in the short entry alone",
       {{10, kButton, 0}, {30, 0, 0}, {40, 0, 0}},
       {80},
       {{kButton, 0}, {0, 0}}},
      {"requests of several short entries join one tick",
       {{3, kGear, 0}, {3, kAirbrake, kLanding}, {3, kEnd, 0}, {71, 0, Mode(5)}},
       {80},
       {{kGear | kAirbrake | kEnd, kLanding | Mode(5)}, {0, 0}}},
      {"one field's requests act in their order, a tick each",
       {{5, kGear, Mode(5)}, {5, kGear, Mode(6)}, {110, 0, Mode(7)}},
       {120},
       {{kGear, Mode(5)}, {kGear, Mode(6)}, {0, Mode(7)}}},
      {"a request waits over a pass without a later entry", {{10, kGear, 0}, {60, 0, 0}}, {40, 40}, {{kGear, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The scheduler writes a tick's words into the queued entry and does not clear them
    // afterwards, while the entry stays first for further ticks. The {0, 0} expected for a second
    // tick therefore depends on the handler clearing what it has acted on.
    handlerTable[0] = HandleOnce;
    SyncPlayer* player = vnAddPlayer_(1, &g_local);
    ASSERT_NE(player, nullptr);
    handled.clear();
    size_t sentEntries = 0;
    // In the case with two passes, the first sees only the 10 ms entry: it drops it, carries its
    // request and leaves 40 ms available. The second has 80 ms, so the tick is 40 again; the 60 ms
    // entry becomes 70, takes the request in one tick, and its last 30 ms is too short for
    // another.
    for (size_t pass = 0; pass < c.passes.size(); ++pass) {
      // The last entry arrives with the last pass.
      const size_t upTo = pass + 1 == c.passes.size() ? c.entries.size() : c.entries.size() - 1;
      for (; sentEntries < upTo; ++sentEntries) {
        const Entry& e = c.entries[sentEntries];
        SendControls(&g_local, e.delta, {0, 0, 0, 0, e.actions, e.selections});
      }
      _vnUpdatePlayers(c.passes[pass]);
    }
    std::vector<Words> applied;
    for (const auto& call : handled) {
      const ControlsTickRecord r = net::ReadControlsTickRecord(call.data.data());
      applied.push_back({r.actions, r.selections});
    }
    // In the case of one field's requests, the tick is 40 ms and two records are waiting when the
    // 110 ms entry comes up. Its own Mode(7) may not overtake them, so it is filed as a third
    // record and acts in the third tick.
    EXPECT_EQ(applied, c.ticks);
    EXPECT_EQ(player->carried.count, 0u);
    // The record stream keeps the entries as they came, so that a recording
    // plays back through the same carry.
    std::vector<uint8_t> kept, sentBytes;
    const ByteQueue* stream = player->recordStream->queue;
    // Each record is a head followed by one controls entry, so a fixed stride walks the stream.
    // The scheduler rewrites deltas and words only in the receive queue, which is why these copies
    // still match what was sent.
    for (uint32_t at = 0; at < stream->used; at += BYTE_QUEUE_RECORD_HEAD + VN_CONTROLS_ENTRY_SIZE) {
      const uint8_t* e = stream->buffer + at + BYTE_QUEUE_RECORD_HEAD;
      kept.insert(kept.end(), e, e + VN_CONTROLS_ENTRY_SIZE);
    }
    for (const Entry& e : c.entries) {
      uint8_t bytes[VN_CONTROLS_ENTRY_SIZE];
      pelPut32(bytes, e.delta);
      net::WriteControlsTickRecord({0, 0, 0, 0, e.actions, e.selections}, bytes + VN_CONTROLS_ENTRY_DELTA);
      sentBytes.insert(sentBytes.end(), bytes, bytes + sizeof bytes);
    }
    EXPECT_EQ(kept, sentBytes);
    vnRemovePlayer_(&g_local);
  }
}

// A peer's entries of 1 ms, each asking for one more master mode, never
// carry more than the records there are room for: the oldest act in order,
// the newest replace one another in the last record.
TEST_F(LockstepTest, ManyShortEntriesCarryNoMoreThanItsRecords) {
  handlerTable[0] = HandleOnce;
  SyncPlayer* player = vnAddPlayer_(1, &g_local);
  vnAddPlayer_(2, &g_remote);  // two players: the tick is 32 ms
  // Modes 1 to 8 fill the eight records, one each because they share a field. Modes 9 to 12 each
  // overwrite the last record, which ends up holding 12.
  for (uint32_t mode = 1; mode <= 12; ++mode) SendControls(&g_local, 1, {0, 0, 0, 0, 0, mode << 24});
  _vnUpdatePlayers(32);
  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(player->carried.count, CarriedRequests::kRecords);
  for (int frame = 0; frame < 10; ++frame) {
    // Every frame applies one tick: the carried 12 ms makes the entry 44, the tick leaves 12, and
    // that remainder is dropped as too short and carried again. Eight ticks empty the records and
    // the last two show mode 0.
    SendControls(&g_local, 32);
    _vnUpdatePlayers(32);
  }
  std::vector<uint32_t> modes;
  for (const auto& call : handled) modes.push_back(net::ReadControlsTickRecord(call.data.data()).selections >> 24);
  EXPECT_EQ(modes, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 12, 0, 0}));
}

// A tick needs strictly more than 40 ms. After 40 nothing runs; 1 more makes 41 and one tick,
// leaving 1; 79 makes 80, one tick, leaving exactly 40, which waits. The final 200 makes 240 and
// gives five ticks, again leaving 40.
TEST_F(LockstepTest, WithoutPlayersTheWorldTicksEvery40MsOnceMoreHasPassed) {
  struct Step {
    uint32_t elapsed;
    size_t ticksSoFar;
  } steps[] = {{40, 0}, {1, 1}, {79, 2}, {0, 2}, {200, 7}};
  for (const Step& s : steps) {
    EXPECT_EQ(_vnUpdatePlayers(s.elapsed), 0u);
    EXPECT_EQ(worldTicks.size(), s.ticksSoFar) << "after " << s.elapsed;
  }
  EXPECT_EQ(worldTicks, std::vector<int32_t>(7, 40));
}

// A flight with no player aircraft leaves time unticked at its end (30 ms
// here); the next flight, started by the object manager's start as every
// flight is, ticks as it does alone in a fresh process.
TEST_F(LockstepTest, EachFlightStartsItsSoloTimeAfresh) {
  const auto fly = [](std::initializer_list<uint32_t> frames) {
    vnInitialise_(16, WorldTick, handlerTable);
    worldTicks.clear();
    for (uint32_t elapsed : frames) _vnUpdatePlayers(elapsed);
    return worldTicks.size();
  };
  const size_t alone = fly({20, 20, 25});
  EXPECT_EQ(alone, 1u);
  EXPECT_EQ(fly({70}), 1u);
  // With the 30 ms of the flight before still counted, these 65 ms would become 95 and give two
  // ticks instead of one.
  EXPECT_EQ(fly({20, 20, 25}), alone);
}

TEST_F(LockstepTest, TwoPlayersTick32AndTheWorldWaitsForTheSlowest) {
  SyncPlayer* local = vnAddPlayer_(1, &g_local);
  SyncPlayer* remote = vnAddPlayer_(2, &g_remote);
  // The remote entry gains available time in both passes but has no controls, so its ticksAhead
  // stays 0 and, as the lowest count, holds the world back.
  for (int frame = 0; frame < 2; ++frame) {
    SendControls(&g_local, 32);
    _vnUpdatePlayers(32);
  }
  EXPECT_EQ(vnState.tickLength, 32u);
  EXPECT_EQ(events, "HH") << "no world tick while the remote controls are missing";
  EXPECT_EQ(local->ticksAhead, 2u);
  EXPECT_EQ(remote->ticksAhead, 0u);

  // The remote controls for both ticks arrive from the network.
  uint8_t message[1 + 1 + CONTROLS_TICK_RECORD_SIZE] = {VN_CONTROLS_DELTA8, 64};
  EXPECT_EQ(vnReceiveGameMessage(0, 2, message, sizeof message), 1);
  events.clear();
  _vnUpdatePlayers(32);
  // Both handler calls are the remote player's: its 64 ms entry covers two ticks, while the local
  // queue has nothing left to apply. Both players are then two ticks ahead and the world runs both
  // in one pass.
  EXPECT_EQ(events, "HHWW") << "the remote player catches up, then the world";
  EXPECT_EQ(worldTicks, (std::vector<int32_t>{32, 32}));
  EXPECT_EQ(local->ticksAhead, 0u);
  EXPECT_EQ(remote->ticksAhead, 0u);
  EXPECT_EQ(handled.back().key, &g_remote);
}

TEST_F(LockstepTest, ControlsMessagesTakeTheShortestDeltaField) {
  vnAddPlayer_(7, &g_local);
  CaptureMessages();
  struct Case {
    uint32_t delta;
    uint8_t type;
    size_t length;
  } cases[] = {
      {1, 32, 14}, {255, 32, 14}, {256, 33, 15}, {65535, 33, 15}, {65536, 34, 17}, {0xFFFFFFFF, 34, 17},
  };
  // Negative and high-bit values show that the record bytes pass through unchanged.
  const ControlsTickRecord record{100, -3, 4, -5, 0xA1B2C3D4, 0x0F};
  SyncPlayer* player = vnFindPlayerByKey_(&g_local);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    sent.clear();
    SendControls(&g_local, c.delta, record);
    ASSERT_EQ(sent.size(), 1u);
    const auto& m = sent[0].bytes;
    EXPECT_EQ(sent[0].destination, 0);
    EXPECT_EQ(sent[0].sender, 7u);
    ASSERT_EQ(m.size(), c.length);
    EXPECT_EQ(m[0], c.type);
    uint32_t delta = 0;
    // Everything before the 12 record bytes is the type byte and the delta, lowest byte first.
    for (size_t i = 1; i < c.length - 12; ++i) delta |= static_cast<uint32_t>(m[i]) << (8 * (i - 1));
    EXPECT_EQ(delta, c.delta);
    uint8_t expected[12];
    net::WriteControlsTickRecord(record, expected);
    EXPECT_EQ(std::vector<uint8_t>(m.end() - 12, m.end()), std::vector<uint8_t>(expected, expected + 12));
    // The local delivery filed it with the same delta.
    EXPECT_EQ(FirstQueuedDelta(player), static_cast<int64_t>(c.delta));
    // No pass runs here to use the entry up, so it is removed by hand; otherwise the next case
    // would read this one's delta as the first.
    ByteQueue_Pop_(ByteQueue_Peek_(player->receiveQueue));
  }
  EXPECT_EQ(vnSendControls_(&g_local, 0, nullptr, 12), 0u) << "a delta of 0 sends nothing";
  // The key is looked up before null controls are taken as a request for playback, so an unknown
  // key returns 0 first.
  EXPECT_EQ(vnSendControls_(&g_remote, 10, nullptr, 12), 0u) << "no entry for the key";
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(LockstepTest, ReceivedMessagesOfOtherTypesOrSizesAreNotFiled) {
  SyncPlayer* player = vnAddPlayer_(3, &g_local);
  const uint8_t controls8[1 + 1 + 12] = {32, 40};
  const uint8_t game[] = {35, 'h', 'i'};
  const uint8_t type36[] = {36, 1, 2};
  const uint8_t type200[] = {200};
  const uint8_t fatal[] = "AARRRRRRg";

  EXPECT_EQ(vnReceiveGameMessage(0, 9, controls8, sizeof controls8), 0) << "unknown sender";
  EXPECT_EQ(vnReceiveGameMessage(0, 3, type36, sizeof type36), 1);
  EXPECT_EQ(vnReceiveGameMessage(0, 3, type200, sizeof type200), 1);
  // The first byte, 'A', is 65 and matches no handled type, and the destination of -1 is not
  // looked at. An ignored type still returns 1, since the result only tells that the sender has an
  // entry.
  EXPECT_EQ(vnReceiveGameMessage(-1, 3, fatal, 9), 1);
  EXPECT_TRUE(handled.empty());

  // A controls message must carry exactly one controls record.
  for (uint32_t length : {2u, 13u, 15u}) {
    testing::internal::CaptureStderr();
    // A message with a one-byte delta must be 1 + 1 + 12 = 14 bytes. The length is compared before
    // anything past the type byte is read, so claiming 15 bytes of a 14-byte array reads nothing
    // beyond its end.
    EXPECT_EQ(vnReceiveGameMessage(0, 3, controls8, length), 0) << length;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("refused"), std::string::npos);
  }
  EXPECT_EQ(FirstQueuedDelta(player), -1);
  EXPECT_EQ(player->recordStream->totalMs, 0u);
  EXPECT_EQ(player->receivedMs, 0);

  // Type 35 goes straight to the handler, with tick length 0.
  EXPECT_EQ(vnReceiveGameMessage(0, 3, game, sizeof game), 1);
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(handled[0].key, &g_local);
  EXPECT_EQ(handled[0].tickLength, 0);
  EXPECT_EQ(handled[0].data, (std::vector<uint8_t>{'h', 'i'}));

  EXPECT_EQ(vnReceiveGameMessage(0, 3, controls8, sizeof controls8), 1);
  EXPECT_EQ(FirstQueuedDelta(player), 40);
  EXPECT_EQ(player->recordStream->totalMs, 40u);
  EXPECT_EQ(player->receivedMs, 40);
}

TEST_F(LockstepTest, GameMessagesAreCutTo63BytesAndAddressedByKey) {
  vnAddPlayer_(1, &g_local);
  vnAddPlayer_(2, &g_remote);
  CaptureMessages();
  std::string data(70, 'd');
  // The result counts the type byte: 70 bytes are cut to 63, plus 1.
  EXPECT_EQ(vnSendGameMessage_(&g_remote, &g_local, 0, data.data(), 70), 64u);
  EXPECT_EQ(vnSendGameMessage_(nullptr, &g_remote, 0, "x", 1), 2u);
  EXPECT_EQ(vnSendGameMessage_(&g_third, &g_local, 0, "x", 1), 0u) << "addressee without entry";
  EXPECT_EQ(vnSendGameMessage_(nullptr, &g_third, 0, "x", 1), 0u) << "sender without entry";
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].destination, 2);
  EXPECT_EQ(sent[0].sender, 1u);
  EXPECT_EQ(sent[0].bytes.size(), 64u);
  EXPECT_EQ(sent[0].bytes[0], VN_GAME_MESSAGE);
  EXPECT_EQ(sent[1].destination, 0);
  ASSERT_EQ(handled.size(), 2u);
  // The handler gets the sender's key, not the addressee's, because the receive hook looks up the
  // sender number alone.
  EXPECT_EQ(handled[0].key, &g_local);
  EXPECT_EQ(handled[0].data.size(), 63u);
  EXPECT_EQ(handled[1].key, &g_remote);
}

TEST_F(LockstepTest, PlayersAreUniqueByNumberAndByKey) {
  SyncPlayer* first = vnAddPlayer_(1, &g_local);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(vnAddPlayer_(1, &g_remote), nullptr);
  EXPECT_EQ(vnAddPlayer_(2, &g_local), nullptr);
  SyncPlayer* second = vnAddPlayer_(2, &g_remote);
  SyncPlayer* third = vnAddPlayer_(5, &g_third);
  EXPECT_EQ(vnState.players, first);
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(second->next, third);
  EXPECT_EQ(vnFindPlayerByNumber_(5), third);

  vnRemovePlayer_(&g_remote);
  // Removing a key without an entry changes nothing.
  vnRemovePlayer_(&g_remote);
  EXPECT_EQ(first->next, third);
  EXPECT_EQ(vnFindPlayerByKey_(&g_remote), nullptr);
  EXPECT_EQ(vnGetPlayerTime_(&g_remote, nullptr, nullptr), 0u);
}

// A player aircraft created inside a world tick starts with no ticks ahead,
// and the world then waits for its controls.
TEST_F(LockstepTest, APlayerCreatedDuringAWorldTickStartsLevel) {
  vnAddPlayer_(1, &g_local);
  SendControls(&g_local, 120);
  // The entry is added while the scheduler holds the sync lock, which works because that lock is
  // recursive.
  duringWorldTick = [] { vnAddPlayer_(2, &g_remote); };
  _vnUpdatePlayers(120);
  // The number of world ticks was fixed at 3 before the first of them ran, so the newcomer does
  // not cut the pass short. Its ticksAhead is held at 0 rather than wrapping below it when 3 is
  // subtracted.
  EXPECT_EQ(worldTicks.size(), 3u);
  SyncPlayer* created = vnFindPlayerByKey_(&g_remote);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->ticksAhead, 0u);

  worldTicks.clear();
  SendControls(&g_local, 32);
  _vnUpdatePlayers(32);
  EXPECT_TRUE(worldTicks.empty());
  SendControls(&g_remote, 32);
  _vnUpdatePlayers(32);
  EXPECT_EQ(worldTicks, std::vector<int32_t>{32});
}

// A control handler whose own messages come back into its queue, making it
// grow while the scheduler is using the entry it handed out.
TEST_F(LockstepTest, AHandlerMayFillItsOwnQueueDuringThePass) {
  SyncPlayer* player = vnAddPlayer_(1, &g_local);
  handlerTable[0] = [](void* key, int32_t tick, uint8_t*, int32_t) {
    handled.push_back({key, tick, {}});
    // Only the first call sends, as otherwise each tick would add another 100 entries.
    if (handled.size() == 1) {
      for (int i = 0; i < 100; ++i) SendControls(key, 40);
    }
  };
  SendControls(&g_local, 80);
  _vnUpdatePlayers(80);
  EXPECT_EQ(TickLengths(handled), (std::vector<int32_t>{40, 40}));
  EXPECT_EQ(FirstQueuedDelta(player), 0);
  // The first entry, used up but not yet dropped, and the 100 new ones. Each takes 24 bytes: 16 of
  // entry and the queue's record head.
  EXPECT_EQ(player->receiveQueue->used, 101u * 24u);
}

}  // namespace

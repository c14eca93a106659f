// The in-flight packet handler on injected packets, with what this machine
// sends read at a peer: ordering, the reorder store and its resend requests,
// duplicates, delivery rules, the cycle's wrap, the fatal error, resends from
// the sent table, the silence watch and the requests for a stream that stands
// still, control messages and length checks.
#include <gtest/gtest.h>

#include "engine/net/in_flight_fixture.h"
#include "platform/window.h"

namespace nettest {
namespace {

using Marks = std::vector<uint8_t>;

// Resend requests (type 20) among what was sent: {first seq, end seq, first
// cycle, end cycle} each, with the destination they went to.
struct Request {
  std::vector<uint8_t> pairs;
  uint32_t destination;
};
std::vector<Request> Requests(const std::vector<Sent>& sent) {
  std::vector<Request> out;
  for (const Sent& s : sent)
    if (s.header[1] == NET_LONG_HEADER_MARK && s.type() == NET_CONTROL_RESEND_RANGE)
      out.push_back({std::vector<uint8_t>(s.payload.begin() + 1, s.payload.end()), s.HeaderWord(20)});
  return out;
}

using GamePacketHandlerTest = InFlightTest;

TEST_F(GamePacketHandlerTest, EarlyPacketsWaitAreAskedForAndFollowTheGap) {
  Expect(2, 5, 3);
  EXPECT_EQ(Take(Sequenced(5, 3, 5)), 1);
  EXPECT_EQ(Take(Sequenced(7, 3, 7)), 1);  // stored, asks for 6 to 7
  EXPECT_EQ(Take(Sequenced(8, 3, 8)), 1);  // stored, the countdown skips this request
  EXPECT_EQ(Take(Sequenced(9, 3, 9)), 1);  // stored, asks again
  EXPECT_EQ(Take(Sequenced(7, 3, 7)), 1);  // already stored: not again, and no request
  EXPECT_EQ(netReorder.storedCount, 3);
  EXPECT_EQ(DeliveredMarks(), (Marks{5}));
  const std::vector<Request> asked = Requests(Drain());
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].pairs, (std::vector<uint8_t>{6, 7, 3, 3}));
  EXPECT_EQ(asked[0].destination, 2u);
  EXPECT_EQ(asked[1].pairs, (std::vector<uint8_t>{6, 9, 3, 3}));

  EXPECT_EQ(Take(Sequenced(6, 3, 6)), 1);  // fills the gap: 6, then 7 to 9 from the store
  EXPECT_EQ(DeliveredMarks(), (Marks{5, 6, 7, 8, 9}));
  EXPECT_EQ(netReorder.storedCount, 0);
  EXPECT_EQ(Record(2)->expectedSequence, 10);
  for (const Delivered& d : Deliveries()) {
    EXPECT_EQ(d.sender, 2u);
    EXPECT_EQ(d.destination, 0);
    EXPECT_EQ(d.message.size(), 2u);  // the mark is not delivered
  }
  // Repeats of delivered packets are dropped without a word.
  EXPECT_EQ(Take(Sequenced(5, 3, 5)), 0);
  EXPECT_EQ(Take(Sequenced(9, 3, 9)), 0);
  EXPECT_EQ(Deliveries().size(), 5u);
  EXPECT_TRUE(Requests(Drain()).empty());
}

TEST_F(GamePacketHandlerTest, OnlyMessagesForAllOfTheGamesTypesReachTheHook) {
  struct Case {
    uint32_t destination;
    uint8_t type;
    bool delivered;
  };
  const Case cases[] = {{0, 35, true}, {0, 21, true}, {0, 127, true}, {0, 20, false},
                        {0, 128, false}, {kOwn, 35, false}};
  uint8_t sequence = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "destination " << c.destination << " type " << int(c.type));
    delivered.clear();
    EXPECT_EQ(Take(Sequenced(sequence, 0, 0, 2, c.type, c.destination)), 1);
    ++sequence;
    EXPECT_EQ(Deliveries().size(), c.delivered ? 1u : 0u);
    EXPECT_EQ(Record(2)->expectedSequence, sequence);  // counted in sequence either way
  }
  // Another game, another addressee, the own number as sender, or a sender
  // not listed: dropped, and the expected number stays.
  EXPECT_EQ(Take(Sequenced(sequence, 0, 0, 2, 35, 0, kGame + 1)), 0);
  EXPECT_EQ(Take(Sequenced(sequence, 0, 0, 2, 35, 3)), 0);
  EXPECT_EQ(Take(Sequenced(sequence, 0, 0, kOwn)), 0);
  EXPECT_EQ(Take(Sequenced(0, 0, 0, 9)), 0);
  EXPECT_EQ(Record(2)->expectedSequence, sequence);
  // The frame time of the last packet heard.
  GameView_FrameTime = 4321;
  EXPECT_EQ(Take(Sequenced(sequence, 0)), 1);
  EXPECT_EQ(Record(2)->lastHeard, 4321u);
}

TEST_F(GamePacketHandlerTest, AStreamGoesOnAcrossTheSequenceAndCycleWraps) {
  Expect(2, 127, 4);
  EXPECT_EQ(Take(Sequenced(127, 4, 1)), 1);
  EXPECT_EQ(Take(Sequenced(0, 5, 2)), 1);
  EXPECT_EQ(Record(2)->expectedCycle, 5);
  // From cycle 255 to 0, with an early packet of the new cycle: it waits and
  // asks for the gap rather than counting as old.
  Expect(2, 126, 255);
  EXPECT_EQ(Take(Sequenced(1, 0, 5)), 1);
  EXPECT_EQ(Requests(Drain()).at(0).pairs, (std::vector<uint8_t>{126, 1, 255, 0}));
  EXPECT_EQ(Take(Sequenced(126, 255, 3)), 1);
  EXPECT_EQ(Take(Sequenced(127, 255, 4)), 1);
  EXPECT_EQ(Take(Sequenced(0, 0, 6)), 1);  // wait: 0 of cycle 0 comes before 1
  EXPECT_EQ(DeliveredMarks(), (Marks{1, 2, 3, 4, 6, 5}));
  EXPECT_EQ(Record(2)->expectedSequence, 2);
  EXPECT_EQ(Record(2)->expectedCycle, 0);
  EXPECT_EQ(Take(Sequenced(127, 255, 4)), 0);  // behind now
}

TEST_F(GamePacketHandlerTest, AStoredPacketTwoCyclesOnWaitsForItsOwnTurn) {
  Expect(2, 10, 0);
  EXPECT_EQ(Take(Sequenced(11, 2, 99)), 1);  // slot of (11, 0) taken by (11, 2)
  EXPECT_EQ(Take(Sequenced(10, 0, 1)), 1);
  EXPECT_EQ(Take(Sequenced(11, 0, 2)), 1);
  EXPECT_EQ(DeliveredMarks(), (Marks{1, 2}));
  EXPECT_EQ(netReorder.storedCount, 1);
}

TEST_F(GamePacketHandlerTest, ACycleFarAheadIsAFatalErrorAfterWhichNothingIsTaken) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "in_flight_events";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "in_flight_events", "", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  _SetNetCallBackFunction(window, CaptureEvent);
  {
    std::lock_guard<std::mutex> counters(netLocks.counters);
    netTransport.sequence = 20;
  }
  Expect(2, 0, 10);
  EXPECT_EQ(Take(Sequenced(0, 13, 1)), 1);  // three cycles: still stored
  EXPECT_EQ(netTransport.handler.load(), &GamePacketHandler);
  EXPECT_EQ(Take(Sequenced(0, 14, 1)), 1);  // four cycles ahead
  EXPECT_EQ(netTransport.handler.load(), &NullPacketHandler);
  // "AARRRRRRg" went out with a gap of 50 behind the last packet.
  const std::vector<Sent> sent = Drain();
  ASSERT_EQ(sent.size(), 2u);  // the request for the first early packet, then the error
  const Sent& error = sent.back();
  ASSERT_EQ(error.header.size(), NET_GAME_HEADER_SIZE);
  EXPECT_EQ(error.header[1], 70);
  EXPECT_EQ(std::string(error.payload.begin() + 1, error.payload.end()), "AARRRRRRg");
  // The event is posted to the window, not raised through the callback.
  MSG m{};
  ASSERT_TRUE(PeekMessageA(&m, window, WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(m.wParam, NET_CRITICAL_ERROR);
  EXPECT_STREQ(reinterpret_cast<const char*>(m.lParam), "Too Many packets dropped");
  EXPECT_TRUE(Events().empty());
  // Every later packet, in flight or in the lobby form, is ignored.
  EXPECT_EQ(netTransport.handler.load()(Sequenced(0, 10).data(), Sequenced(0, 10).data() + 12, NET_SOURCE_UDP), 0);
  const std::vector<uint8_t> lobby = Control({NET_CONTROL_QUERY});
  EXPECT_EQ(netTransport.handler.load()(lobby.data(), lobby.data() + 28, NET_SOURCE_UDP), 0);
  DestroyWindow(window);
}

// Three packets sent; a request for each, for a range, for a range with a
// packet no longer kept, and for an empty range.
TEST_F(GamePacketHandlerTest, KeptPacketsAreSentAgainUntilOneIsNoLongerKept) {
  const uint8_t message[] = {35, 'a'};
  {
    std::lock_guard<std::mutex> counters(netLocks.counters);
    netTransport.sequence = 126;
    netTransport.cycle = 9;
  }
  for (int i = 0; i < 3; ++i) _SendGameMsg(0, kOwn, message, sizeof message);  // (126, 9), (127, 9), (0, 10)
  const std::vector<Sent> originals = Drain();
  ASSERT_EQ(originals.size(), 3u);
  auto bytes = [](const Sent& s) {
    std::vector<uint8_t> b = s.header;
    b.insert(b.end(), s.payload.begin(), s.payload.end());
    return b;
  };

  EXPECT_EQ(Take(Control({NET_CONTROL_RESEND, 127, 9})), 1);
  std::vector<Sent> again = Drain();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(bytes(again[0]), bytes(originals[1]));

  EXPECT_EQ(Take(Control({NET_CONTROL_RESEND_RANGE, 126, 1, 9, 10})), 1);
  again = Drain();
  ASSERT_EQ(again.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bytes(again[i]), bytes(originals[i]));

  // (1, 10) was never sent: the walk stops there; (126, 5) is four cycles
  // back, its slot holds (126, 9).
  EXPECT_EQ(Take(Control({NET_CONTROL_RESEND_RANGE, 0, 5, 10, 10})), 1);
  EXPECT_EQ(Drain().size(), 1u);
  EXPECT_EQ(Take(Control({NET_CONTROL_RESEND, 126, 5})), 1);
  EXPECT_EQ(Take(Control({NET_CONTROL_RESEND_RANGE, 127, 127, 9, 9})), 1);
  EXPECT_TRUE(Drain().empty());
}

// The watches at every reading of the 32-bit clock: the flight beginning
// at 1000, 300 ms before the clock's sign bit and before its wrap to 0, so
// that their waits end past it, and at 0 itself.
class GamePacketHandlerClock : public InFlightTest, public testing::WithParamInterface<uint32_t> {
 protected:
  // The jets of players 2 and 3 in this machine's world, until the test
  // ends (however it ends) or removes one.
  void SetUp() override {
    InFlightTest::SetUp();
    for (uint32_t id : {2u, 3u}) ASSERT_NE(vnAddPlayer_(id, &keys_[id]), nullptr);
  }
  void TearDown() override {
    for (uint32_t id : {2u, 3u}) vnRemovePlayer_(&keys_[id]);
    InFlightTest::TearDown();
  }
  int keys_[4] = {};
};
INSTANTIATE_TEST_SUITE_P(Readings, GamePacketHandlerClock,
                         testing::Values(1000u, 0x80000000u - 300, 0xFFFFFFFFu - 299, 0u));

TEST_P(GamePacketHandlerClock, APlayerSilentTooLongIsLostOnePlayerLookedAtPerSend) {
  const uint32_t start = GetParam();
  Heard(2, start);  // 3 was never heard
  const uint8_t message[] = {35};
  GameView_FrameTime = start + 7000;  // exactly 7000 ms: not yet
  _SendGameMsg(0, kOwn, message, 1);
  _SendGameMsg(0, kOwn, message, 1);
  EXPECT_TRUE(Events().empty());
  GameView_FrameTime = start + 7001;
  _SendGameMsg(0, kOwn, message, 1);  // looks at player 2
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].code, LOSTPLAYER);
  EXPECT_EQ(Events()[0].data, 2);
  EXPECT_EQ(Record(2), nullptr);
  for (int i = 0; i < 4; ++i) _SendGameMsg(0, kOwn, message, 1);
  EXPECT_EQ(Events().size(), 1u);  // the never-heard player stays
  EXPECT_NE(Record(3), nullptr);
}

// A machine whose jet leaves sends nothing more, so a loss among its last
// packets is shown by no later one: a flying player whose stream has stood
// still for more than 500 ms, since its last packet taken in order or, when
// none has been, since the flight began, is asked for the 32 packets after
// its expected one, once per such wait. A stream that moves, and a player
// whose jet has left the world, are not asked. Everyone counts as heard
// from the flight's start: silent 7000 ms more, each is lost.
TEST_P(GamePacketHandlerClock, AFlyingPlayersStreamThatStandsStillIsAskedForWhatFollowsIt) {
  const uint32_t start = GetParam();
  BeginFlight(start);
  Expect(2, 126, 4);
  EXPECT_EQ(Take(Sequenced(126, 4, 1)), 1);  // player 2's stream moves at the start; 3's never begins
  const uint8_t message[] = {35};
  // Each send looks at one lobby player, 2 and 3 in turn.
  const auto sendsAsk = [&](uint32_t after, int sends) {
    GameView_FrameTime = start + after;
    for (int i = 0; i < sends; ++i) _SendGameMsg(0, kOwn, message, 1);
    return Requests(Drain());
  };
  EXPECT_TRUE(sendsAsk(500, 4).empty());  // exactly 500 ms: not yet
  std::vector<Request> asked = sendsAsk(501, 4);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].pairs, (std::vector<uint8_t>{127, 31, 4, 5}));
  EXPECT_EQ(asked[0].destination, 2u);
  EXPECT_EQ(asked[1].pairs, (std::vector<uint8_t>{0, 32, 0, 0}));  // from its first packet
  EXPECT_EQ(asked[1].destination, 3u);
  EXPECT_TRUE(sendsAsk(1001, 4).empty());  // asked 500 ms ago
  EXPECT_EQ(sendsAsk(1002, 4).size(), 2u);
  EXPECT_EQ(Take(Sequenced(127, 4, 2)), 1);  // player 2's stream moves on
  EXPECT_TRUE(sendsAsk(1502, 4).empty());
  vnRemovePlayer_(&keys_[2]);  // its jet leaves this machine's world
  asked = sendsAsk(2100, 4);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].destination, 3u);
  EXPECT_TRUE(Events().empty());
  sendsAsk(7001, 2);  // player 3, heard last as the flight began
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].code, LOSTPLAYER);
  EXPECT_EQ(Events()[0].data, 3);
}

// A machine whose jet has left sends nothing, yet flies on, its world
// waiting on the others: it watches them after each scheduling pass, while a
// machine with a jet of its own watches with its sends alone.
TEST_F(GamePacketHandlerTest, AMachineWhoseJetHasLeftStillFindsASilentPlayerLost) {
  static GameMessageHandler table[1] = {[](void*, int32_t, uint8_t*, int32_t) {}};
  vnInitialise_(16, [](int32_t) {}, table);
  int own, other;
  ASSERT_NE(vnAddPlayer_(kOwn, &own), nullptr);
  ASSERT_NE(vnAddPlayer_(2, &other), nullptr);
  Heard(2, 1000);
  GameView_FrameTime = 8001;
  for (int i = 0; i < 3; ++i) _vnUpdatePlayers(20);
  EXPECT_TRUE(Events().empty());
  vnRemovePlayer_(&own);  // the own jet leaves
  _vnUpdatePlayers(20);   // looks at player 2
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].code, LOSTPLAYER);
  EXPECT_EQ(Events()[0].data, 2);
  EXPECT_EQ(Record(2), nullptr);
  vnRemovePlayer_(&other);
}

// Player 2's jet has left the game (its lobby player removed, as the kill
// handler removes it) and its machine flies on, watching the others: it
// still gets the packets it asks for again, and nothing else it sends is
// taken. A player never listed gets nothing, nor does player 2 once the
// list is cleared for the next game.
TEST_F(GamePacketHandlerTest, ADepartedPlayersMachineStillHasItsResendRequestsAnswered) {
  const uint8_t message[] = {35, 'a'};
  for (int i = 0; i < 2; ++i) _SendGameMsg(0, kOwn, message, sizeof message);  // (0, 0) and (1, 0)
  ASSERT_EQ(Drain().size(), 2u);
  delivered.clear();  // the own messages' local deliveries
  ASSERT_EQ(DeletePlayerFromID_(2), 1);
  ASSERT_EQ(Record(2), nullptr);
  EXPECT_EQ(Take(Control({NET_CONTROL_RESEND_RANGE, 0, 2, 0, 0})), 1);
  EXPECT_EQ(Take(Control({NET_CONTROL_RESEND, 1, 0})), 1);
  std::vector<uint8_t> resent;
  for (const Sent& s : Drain()) resent.push_back(s.header[1]);
  EXPECT_EQ(resent, (std::vector<uint8_t>{0, 1, 1}));

  std::vector<uint8_t> chat = Words(NET_CONTROL_CHAT, {kGame});
  chat.insert(chat.end(), {'h', 'i', 0});
  const struct {
    const char* what;
    std::vector<uint8_t> packet;
  } refused[] = {
      {"its controls", Sequenced(0, 0)},
      {"chat", Control(chat)},
      {"a query", Control({NET_CONTROL_QUERY})},
      {"a request too short", Control({NET_CONTROL_RESEND, 0})},
      {"a request from a player never listed", Control({NET_CONTROL_RESEND, 0, 0}, 9)},
      {"a request to another player", Control({NET_CONTROL_RESEND, 0, 0}, 2, 3)},
  };
  for (const auto& r : refused) EXPECT_EQ(Take(r.packet), 0) << r.what;
  ClearPlayerList_();
  EXPECT_EQ(Take(Control({NET_CONTROL_RESEND, 0, 0})), 0);
  EXPECT_TRUE(Drain().empty());
  EXPECT_TRUE(Deliveries().empty());
  EXPECT_TRUE(Events().empty());
}

TEST_F(GamePacketHandlerTest, OnlyTheHostAnswersAQueryWithItsGameMarkedInFlight) {
  EXPECT_EQ(Take(Control({NET_CONTROL_QUERY})), 1);
  EXPECT_TRUE(Drain().empty());
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    netLobby.host = 1;
    std::memset(netLobby.ownGame.passwordField, 0xAB, sizeof netLobby.ownGame.passwordField);
    std::strcpy(netLobby.ownGame.gameName, "Skies");
  }
  EXPECT_EQ(Take(Control({NET_CONTROL_QUERY})), 1);
  const std::vector<Sent> sent = Drain();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].header[1], NET_LONG_HEADER_MARK);
  ASSERT_EQ(sent[0].payload.size(), 1 + NET_GAME_RECORD_SIZE);
  EXPECT_EQ(sent[0].type(), LOBBY_ANNOUNCE);
  const NetGameRecord g = net::ReadGameRecord(sent[0].payload.data() + 1);
  EXPECT_EQ(g.gameId, kGame);
  EXPECT_EQ(g.password, 0xFF);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(g.passwordField[i], i < 20 ? 0 : 0xAB) << i;
  EXPECT_STREQ(g.gameName, "Skies");
}

TEST_F(GamePacketHandlerTest, ChatReachesThePlayerItIsFor) {
  auto chat = [](uint32_t gameId, const char* text) {
    std::vector<uint8_t> p = Words(NET_CONTROL_CHAT, {gameId});
    p.insert(p.end(), text, text + std::strlen(text) + 1);
    return p;
  };
  EXPECT_EQ(Take(Control(chat(kGame, "to all"))), 1);
  EXPECT_EQ(Take(Control(chat(kGame, "to me"), 2, kOwn)), 1);
  EXPECT_EQ(Take(Control(chat(kGame + 1, "other game"))), 1);
  EXPECT_EQ(Take(Control(chat(kGame, "to three"), 2, 3)), 0);
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Events()[0].text, "to all");
  EXPECT_EQ(Events()[1].text, "to me");
}

TEST_F(GamePacketHandlerTest, PacketsTooShortForTheirTypeAreDropped) {
  std::vector<uint8_t> unterminated = Words(NET_CONTROL_CHAT, {kGame});
  unterminated.push_back('x');
  const std::vector<std::vector<uint8_t>> payloads = {
      {NET_CONTROL_RESEND, 1},
      {NET_CONTROL_RESEND_RANGE, 1, 2, 0},
      std::vector<uint8_t>(15, NET_CONTROL_PLAYER_SYNC),
      std::vector<uint8_t>(15, NET_CONTROL_SERVER_SYNC),
      unterminated,
      {},
  };
  for (const auto& payload : payloads) EXPECT_EQ(Take(Control(payload)), 0) << payload.size();
  // A sequenced payload longer than the longest in-game message.
  std::vector<uint8_t> tooLong = Sequenced(0, 0);
  tooLong.resize(NET_GAME_HEADER_SIZE + NET_SEQUENCED_PAYLOAD_MAX + 1);
  tooLong[2] = NET_SEQUENCED_PAYLOAD_MAX + 1;
  EXPECT_EQ(Take(tooLong), 0);
  EXPECT_EQ(Take(Sequenced(128, 0)), 0);  // sequence numbers run to 127
  EXPECT_EQ(netReorder.storedCount, 0);
  EXPECT_EQ(Record(2)->expectedSequence, 0);
  // The longest one is stored whole and delivered whole.
  std::vector<uint8_t> longest = Sequenced(1, 0);
  longest.resize(NET_GAME_HEADER_SIZE + NET_SEQUENCED_PAYLOAD_MAX, 0x5A);
  longest[2] = NET_SEQUENCED_PAYLOAD_MAX;
  EXPECT_EQ(Take(longest), 1);
  EXPECT_EQ(Take(Sequenced(0, 0)), 1);
  ASSERT_EQ(Deliveries().size(), 2u);
  EXPECT_EQ(Deliveries()[1].message.size(), NET_GAME_MESSAGE_MAX);
  EXPECT_EQ(Deliveries()[1].message.back(), 0x5A);
  EXPECT_TRUE(Events().empty());
}

TEST_F(GamePacketHandlerTest, RelaysGoOnWithOneHopLess) {
  // From IPX, relays go to the UDP peer.
  EXPECT_EQ(Take(Control({NET_CONTROL_QUERY}, 2, -1, 4), NET_SOURCE_IPX), 1);
  EXPECT_EQ(Take(Control({NET_CONTROL_QUERY}, 2, -1, 1), NET_SOURCE_IPX), 1);
  const std::vector<uint8_t> early = Sequenced(3, 0);
  EXPECT_EQ(Take(early, NET_SOURCE_IPX), 1);  // asks (not relayed)
  EXPECT_EQ(Take(Sequenced(4, 0), NET_SOURCE_IPX), 1);  // relayed
  EXPECT_EQ(Take(Sequenced(0, 0, 7), NET_SOURCE_IPX), 1);  // relayed
  const std::vector<Sent> sent = Drain();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].header[8], 3);  // hop count 4 less one; the one with a last hop stays
  EXPECT_EQ(sent[0].type(), NET_CONTROL_QUERY);
  EXPECT_EQ(sent[1].type(), NET_CONTROL_RESEND_RANGE);
  EXPECT_EQ(sent[2].header[1], 4);
  EXPECT_EQ(sent[3].header[1], 0);
  EXPECT_EQ(sent[3].payload[2], 7);
}

// The player aircraft's kill handler removes its lobby player inside a world
// tick: the removal waits for the end of the pass, and a receive thread's
// packet taken meanwhile is handled once the pass has ended.
TEST_F(GamePacketHandlerTest, ARemovalInsideAWorldTickWaitsForTheEndOfThePass) {
  static std::thread receiver;
  static bool listedAfterRemoval;
  static GameMessageHandler table[1] = {[](void*, int32_t, uint8_t*, int32_t) {}};
  listedAfterRemoval = false;
  vnInitialise_(16, [](int32_t) {
    receiver = std::thread([] { EXPECT_EQ(Take(Sequenced(0, 0, 0, 3)), 1); });
    EXPECT_EQ(DeletePlayerFromID_(2), 1);
    std::lock_guard<std::recursive_mutex> lobby(netLocks.lobbyLists);
    listedAfterRemoval = net::FindPlayer(2) != nullptr;
  }, table);
  SetGameMessageHook_(vnReceiveGameMessage);
  int key;
  ASSERT_NE(vnAddPlayer_(kOwn, &key), nullptr);
  const uint8_t controls[12] = {};
  ASSERT_EQ(vnSendControls_(&key, 40, controls, sizeof controls), 40u);
  EXPECT_EQ(_vnUpdatePlayers(40), 40u);
  receiver.join();
  EXPECT_TRUE(listedAfterRemoval);
  std::lock_guard<std::recursive_mutex> lobby(netLocks.lobbyLists);
  EXPECT_EQ(net::FindPlayer(2), nullptr);
  EXPECT_EQ(Record(3)->expectedSequence, 1);
  vnRemovePlayer_(&key);
}

}  // namespace
}  // namespace nettest

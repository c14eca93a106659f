// What a host makes of the addresses strangers give: over IPX a machine is
// the address its node names, whatever the node's last two bytes; a player's
// record carries the address the host heard the player from, whatever the
// record names; a query is answered to its asker, not to every peer.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "engine/net/hostile_fixture.h"

namespace nettest {
namespace hostile {

// A node names an IPv4 address in its first four bytes; its last two are
// whatever a program on that machine writes there (ours write their process
// id). One machine (127.0.0.9) asking to join under fifteen node endings
// holds one place, so that an honest IPX applicant after it is given one; a
// listed player's program that restarts (a new process, a new ending) takes
// its own place back; and password checks from one machine count against
// one allowance, whatever endings they come under.
TEST_F(Hostile, OverIpxAMachineIsTheAddressItsNodeNames) {
  ASSERT_NO_FATAL_FAILURE(ReopenWithIpx());
  Host();
  const Endpoint& greedy = *strangers_[4];  // 127.0.0.9
  for (uint16_t ending = 1; ending <= 15; ++ending)
    EXPECT_EQ(JoinAs(greedy, 0xF0000300 + ending, Player(0, "Greedy"), "127.0.0.9", ending), 2u) << ending;
  ASSERT_EQ(JoinAs(Neighbour(), 0xF0000400, Player(0, "Honest"), "127.0.0.3", 0x1234), 3u);
  const Endpoint restarted("127.0.0.3", 0);
  ASSERT_TRUE(restarted.bound());
  EXPECT_EQ(JoinAs(restarted, 0xF0000401, Player(0, "Restarted"), "127.0.0.3", 0x5678), 3u);
  NetPlayerRecord listed{};
  ASSERT_EQ(_GetPlayerFromID(3, &listed), 1);
  EXPECT_STREQ(listed.name, "Restarted");
  const uint8_t restartedNode[6] = {127, 0, 0, 3, 0x56, 0x78};
  EXPECT_EQ(std::memcmp(listed.ipxNode, restartedNode, 6), 0);
  EXPECT_EQ(HostsPlayers().size(), 3u);

  Host("secret");
  TestClock::Freeze();
  std::vector<int> verdicts;
  for (uint16_t ending = 1; ending <= NET_ATTEMPT_BURST + 2; ++ending) {
    const std::vector<uint8_t> check = PasswordCheck("secret");
    ToIpx(greedy, "127.0.0.9", ending, LobbyPacket(check, kHostGame));
    const auto verdict = Await(greedy, LOBBY_PASSWORD_VERDICT, true);
    verdicts.push_back(verdict.size() == NET_LOBBY_HEADER_SIZE + NET_VERDICT_SIZE &&
                               std::memcmp(verdict.data() + NET_LOBBY_HEADER_SIZE + 5, check.data() + 5,
                                           NET_NONCE_SIZE) == 0
                           ? verdict.back()
                           : -1);
  }
  std::vector<int> expected(NET_ATTEMPT_BURST + 2, 0);
  std::fill(expected.begin(), expected.begin() + NET_ATTEMPT_BURST, 1);
  EXPECT_EQ(verdicts, expected);
  TestClock::Thaw();
}

// Two applicants' records name addresses that are not theirs: 0.0.0.1, where
// no datagram can go, and 127.0.0.9, a third machine that would be sent every
// client's in-flight datagrams. The host lists each with the address it
// heard the applicant from, sends the records to its players and relays
// them over IPX so. A client given those records by its host flies with the
// applicants' real addresses: each gets every in-flight datagram, the third
// machine none, and no send is refused.
TEST_F(Hostile, AHostListsAndRelaysEachRecordWithTheAddressItHeard) {
  ASSERT_NO_FATAL_FAILURE(ReopenWithIpx());
  const Endpoint relays("127.255.255.255", ipxPort, true);  // hears the IPX broadcasts
  const auto gamePort = static_cast<uint16_t>(port);
  const Endpoint alpha("127.0.0.4", gamePort), bravo("127.0.0.5", gamePort), third("127.0.0.9", gamePort);
  ASSERT_TRUE(relays.bound() && alpha.bound() && bravo.bound() && third.bound());
  Host();
  ASSERT_EQ(HonestJoin(nullptr), 2u);
  NetPlayerRecord nowhere = Player(0, "Alpha"), elsewhere = Player(0, "Bravo");
  nowhere.ipAddress = Ip("0.0.0.1");
  elsewhere.ipAddress = Ip("127.0.0.9");
  ASSERT_EQ(JoinAs(alpha, 0xF0000501, nowhere), 3u);
  ASSERT_EQ(JoinAs(bravo, 0xF0000502, elsewhere), 4u);
  const std::map<uint32_t, uint32_t> heard = {{3, Ip("127.0.0.4")}, {4, Ip("127.0.0.5")}};
  for (const auto& [id, address] : heard) {
    NetPlayerRecord listed{};
    ASSERT_EQ(_GetPlayerFromID(id, &listed), 1);
    EXPECT_EQ(listed.ipAddress, address) << id;
  }
  // The records as the host relayed them (one hop less) to IPX.
  std::map<uint32_t, uint32_t> relayed;
  for (auto d = relays.Receive(0); !d.empty(); d = relays.Receive(0)) {
    const uint8_t* packet = d.data() + 10;
    if (d.size() != 10 + NET_LOBBY_HEADER_SIZE + 5 + NET_PLAYER_RECORD_SIZE || packet[8] != NET_LOBBY_HOPS - 1 ||
        packet[NET_LOBBY_HEADER_SIZE] != LOBBY_PLAYER)
      continue;
    const NetPlayerRecord r = net::ReadPlayerRecord(packet + NET_LOBBY_HEADER_SIZE + 5);
    EXPECT_EQ(packet[9], NetChecksum_(packet + NET_LOBBY_HEADER_SIZE, 5 + NET_PLAYER_RECORD_SIZE));
    if (heard.count(r.playerId)) relayed[r.playerId] = r.ipAddress;
  }
  EXPECT_EQ(relayed, heard);
  // The records as the host sends them to its players.
  ASSERT_EQ(_SetApplicantStatus(3, NET_STATUS_ACCEPTED), 1);
  ASSERT_EQ(_SetApplicantStatus(4, NET_STATUS_ACCEPTED), 1);
  Drain();
  ToMachine(*peer_, LobbyPacket({LOBBY_ALL_RECORDS}));
  std::map<uint32_t, NetPlayerRecord> sent;
  for (int i = 0; i < 4; ++i) {
    const auto d = Await(*peer_, LOBBY_PLAYER);
    if (d.empty()) break;
    const NetPlayerRecord r = net::ReadPlayerRecord(d.data() + NET_LOBBY_HEADER_SIZE + 5);
    sent[r.playerId] = r;
  }
  ASSERT_EQ(sent.size(), 4u);
  for (const auto& [id, address] : heard) EXPECT_EQ(sent[id].ipAddress, address) << id;

  // This machine as a client of a host (on 127.0.0.3) that sends it those
  // records, then starts the game.
  net::ResetLobby();
  Joined(kOtherGame, 2);
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    netLobby.hostOrigin = net::UdpGameOrigin(Ip("127.0.0.3"));
  }
  for (uint32_t id : {3u, 4u}) ToMachine(*peer_, LobbyPacket(WithPlayer(LOBBY_PLAYER, kOtherGame, sent[id])));
  std::vector<uint8_t> start = Words(LOBBY_START, {kOtherGame});
  start.resize(5 + NET_START_LIST_SIZE);
  net::WriteStartList(StartList{4, {1, 2, 3, 4}}, start.data() + 5);
  ToMachine(*peer_, LobbyPacket(start));
  const int64_t end = TestClock::RealMs() + kWaitMs;
  while (netTransport.handler.load() != GamePacketHandler && TestClock::RealMs() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(netTransport.handler.load(), GamePacketHandler);
  // The in-flight datagrams waiting at an endpoint (a datagram on the
  // loopback waits at its receiver once its send has returned).
  auto flown = [](const Endpoint& at) {
    int n = 0;
    for (auto d = at.Receive(0); !d.empty(); d = at.Receive(0)) n += d[1] != NET_LONG_HEADER_MARK;
    return n;
  };
  for (const Endpoint* e : {&alpha, &bravo, &third}) flown(*e);
  const uint8_t controls[] = {40, 1, 2, 3};
  for (int i = 0; i < 3; ++i) _SendGameMsg(0, 2, controls, sizeof controls);
  EXPECT_EQ(flown(alpha), 3);
  EXPECT_EQ(flown(bravo), 3);
  EXPECT_EQ(flown(third), 0);
  EXPECT_TRUE(Boxes().empty());
}

// The honest player's jet has left the game and its machine flies on,
// watching the host's jet: the host answers its resend requests from its
// address, and no one else's under its number (another program on its
// machine, a stranger). Requests are handled in the order they came.
TEST_F(Hostile, APlayerWhoseJetHasLeftHasItsResendRequestsAnsweredAtItsAddressOnly) {
  Host();
  ASSERT_EQ(HonestJoin(nullptr), 2u);
  ASSERT_NE(_StartGame(), nullptr);
  const uint8_t message[] = {35, 'a'};
  for (int i = 0; i < 2; ++i) _SendGameMsg(0, 1, message, sizeof message);  // (0, 0) and (1, 0)
  Drain();
  ASSERT_EQ(DeletePlayerFromID_(2), 1);  // as the jet's kill handler removes it
  auto request = [](uint8_t sequence) { return From({NET_CONTROL_RESEND, sequence, 0}, 2, -1, kHostGame); };
  ToMachine(Neighbour(), request(0));
  ToMachine(*strangers_[0], request(0));
  ToMachine(*peer_, request(0));
  ToMachine(*peer_, request(1));
  std::vector<uint8_t> resent;
  for (auto d = peer_->Receive(); d.size() >= NET_GAME_HEADER_SIZE && resent.size() < 3; d = peer_->Receive()) {
    if (d[1] == NET_LONG_HEADER_MARK) continue;
    resent.push_back(d[1]);
    if (d[1] == 1) break;
  }
  EXPECT_EQ(resent, (std::vector<uint8_t>{0, 1}));
}

// A stranger's query is answered to the stranger, not to every peer. An
// asker on one of the host's networks also hears the answer as that
// network's broadcast, which waits for no machine to answer for its address:
// at most one every NET_QUERY_ANSWER_MS, however many ask meanwhile.
TEST_F(Hostile, AQueryIsAnsweredToItsAskerAndAsItsNetworksBroadcastAFewTimesASecond) {
  Host();
  const Endpoint broadcasts("127.255.255.255", static_cast<uint16_t>(port), true);
  ASSERT_TRUE(broadcasts.bound());
  {
    // The machine's one network, 127.0.0.0/8 (whose mask is not known while
    // QOR_NET_ADDRESS names the machine's address).
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    netTransport.ownNetworks[0].mask = Ip("255.0.0.0");
  }
  TestClock::Freeze();
  auto ask = [&](const Endpoint& asker) {
    ToMachine(asker, LobbyPacket({LOBBY_QUERY, 'q'}));
    return Await(asker, LOBBY_ANNOUNCE).size() == NET_LOBBY_HEADER_SIZE + 1 + NET_GAME_RECORD_SIZE;
  };
  // Each answer has been sent once the asker has it: the broadcasts sent
  // meanwhile wait at their listener.
  auto broadcast = [&] {
    int n = 0;
    while (!broadcasts.Receive(0).empty()) ++n;
    return n;
  };
  for (size_t i = 0; i + 1 < strangers_.size(); ++i) EXPECT_TRUE(ask(*strangers_[i])) << i;
  EXPECT_EQ(broadcast(), 1);
  EXPECT_TRUE(Drain().empty());  // the honest peer heard none of it
  TestClock::now += NET_QUERY_ANSWER_MS;
  EXPECT_TRUE(ask(*strangers_[0]));
  EXPECT_TRUE(ask(*strangers_[1]));
  EXPECT_EQ(broadcast(), 1);
  TestClock::Thaw();
}

// Strangers choose their addresses, as many as they like: 36 that no
// datagram can go to (0.0.0.x), learned twelve at a time (the strangers'
// share of the peer table) as the earlier ones fall silent, while the host
// chats to its players. None is reported (each report is a box on the
// host's screen); a player out of reach is reported once, however often the
// host chats.
TEST_F(Hostile, OnlyAPlayerOutOfReachIsReportedAndOnlyOnce) {
  Host();
  auto chat = [] {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(_SendGameChatMsg("hello", 5, kHostGame, 0xFFFFFFFF), 1);
  };
  for (int turn = 0; turn < 3; ++turn) {
    for (int i = 1; i <= 12; ++i)
      net::LearnPeer(Ip(("0.0.0." + std::to_string(turn * 12 + i)).c_str()), false, net::OwnGameAddress);
    chat();
    TestClock::now += NET_PEER_SILENCE_MS + 1;
    net::ForgetSilentPeers(net::OwnGameAddress);
  }
  EXPECT_TRUE(Boxes().empty());
  net::LearnPeer(Ip("0.0.0.99"), true, net::OwnGameAddress);
  chat();
  EXPECT_EQ(Boxes().size(), 1u);
}

// Over IPX a query is answered to its asker, and by the IPX broadcast (which
// reaches every network of the host) at most one every NET_QUERY_ANSWER_MS,
// as over UDP, however many ask meanwhile.
TEST_F(Hostile, IpxQueriesAreAnsweredByABroadcastAFewTimesASecond) {
  ASSERT_NO_FATAL_FAILURE(ReopenWithIpx());
  Host();
  const Endpoint broadcasts("127.255.255.255", ipxPort, true);
  ASSERT_TRUE(broadcasts.bound());
  TestClock::Freeze();
  auto ask = [&](size_t i) {
    const Endpoint& asker = *strangers_[i];
    ToIpx(asker, ("127.0.0." + std::to_string(5 + i)).c_str(), 0x6666, LobbyPacket({LOBBY_QUERY, 'q'}));
    return Await(asker, LOBBY_ANNOUNCE, true).size() == NET_LOBBY_HEADER_SIZE + 1 + NET_GAME_RECORD_SIZE;
  };
  // Each answer has been sent once the asker has it.
  auto broadcast = [&] {
    int n = 0;
    while (!broadcasts.Receive(0).empty()) ++n;
    return n;
  };
  for (size_t i = 0; i + 1 < strangers_.size(); ++i) EXPECT_TRUE(ask(i)) << i;
  EXPECT_EQ(broadcast(), 1);
  TestClock::now += NET_QUERY_ANSWER_MS;
  EXPECT_TRUE(ask(0));
  EXPECT_TRUE(ask(1));
  EXPECT_EQ(broadcast(), 1);
  TestClock::Thaw();
}

}  // namespace hostile
}  // namespace nettest

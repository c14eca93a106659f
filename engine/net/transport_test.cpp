// The UDP and IPX transports on the loopback: what reaches the packet
// handler, the peer table the UDP thread learns, the walks over it, the
// senders' header forms, the IPX emulation and the relay between transports.
#include <algorithm>

#include "engine/net/transport_fixture.h"

namespace nettest {
namespace {

using UdpTransport = TransportTest;
using IpxTransport = TransportTest;
using Relay = TransportTest;

const std::vector<uint8_t> kHello = {30, 'h', 'e', 'l', 'l', 'o'};

TEST_F(UdpTransport, DeliversPacketsWithTheUdpSourceAndTheSendersAddress) {
  Open(Start(true, false));
  Endpoint peer("127.0.0.3", port);
  ASSERT_TRUE(peer.bound());
  peer.SendTo("127.0.0.2", port, LobbyPacket(kHello, 77));
  peer.SendTo("127.0.0.2", port, GamePacket({40, 1, 2}, 9));
  ASSERT_TRUE(WaitForPackets(2));
  const auto got = Packets();
  EXPECT_EQ(got[0].source, NET_SOURCE_UDP);
  EXPECT_EQ(got[0].payload, kHello);
  EXPECT_EQ(pelGet32(got[0].header.data() + 12), 77u);
  EXPECT_EQ(got[1].source, NET_SOURCE_UDP);
  EXPECT_EQ(got[1].header.size(), NET_GAME_HEADER_SIZE);
  EXPECT_EQ(got[1].payload, (std::vector<uint8_t>{40, 1, 2}));
  for (const Packet& p : got) {
    EXPECT_EQ(p.origin.source, NET_SOURCE_UDP);
    EXPECT_EQ(p.origin.ip, Ip("127.0.0.3"));
  }
  // The thread learns no peer: the lobby's handler does, once a packet has
  // passed its checks.
  EXPECT_EQ(Peers()[0], 0u);
}

TEST_F(UdpTransport, DropsItsOwnDatagramsAndRubbish) {
  Open(Start(true, false));
  Endpoint self("127.0.0.2", FreePort());
  Endpoint stranger("127.0.0.4", port);
  Endpoint peer("127.0.0.3", port);
  ASSERT_TRUE(self.bound() && stranger.bound() && peer.bound());
  self.SendTo("127.0.0.2", port, LobbyPacket({1, 2, 3}));
  // Rubbish: no "t", a header cut short, payloads announced and not all
  // there, a datagram longer than any packet a receiver keeps.
  std::vector<uint8_t> longCut = LobbyPacket(std::vector<uint8_t>(100, 7));
  longCut.resize(NET_LOBBY_HEADER_SIZE + 10);
  std::vector<uint8_t> shortCut = GamePacket(std::vector<uint8_t>(50, 7));
  shortCut.resize(NET_GAME_HEADER_SIZE + 5);
  std::vector<uint8_t> huge = LobbyPacket(std::vector<uint8_t>(NET_PAYLOAD_MAX + 1, 1));
  std::vector<uint8_t> hugeHeader = LobbyPacket({5});
  pelPut32(hugeHeader.data() + 4, NET_PAYLOAD_MAX + 1);
  for (const auto& rubbish : std::vector<std::vector<uint8_t>>{
           {'x'}, {'t'}, {'t', 0xFE, 0, 0, 1}, longCut, shortCut, huge, hugeHeader, {}})
    stranger.SendTo("127.0.0.2", port, rubbish);
  peer.SendTo("127.0.0.2", port, LobbyPacket(kHello));
  ASSERT_TRUE(WaitForPackets(1));
  const auto got = Packets();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].payload, kHello);
  EXPECT_EQ(got[0].origin.ip, Ip("127.0.0.3"));
  EXPECT_EQ(Peers()[0], 0u);
}

TEST_F(UdpTransport, HearsOtherMachinesBroadcastsButNotItsOwn) {
  Open(Start(true, false));
  Endpoint peer("127.0.0.3", port);
  Endpoint listener("127.255.255.255", port, true);  // another machine's ear
  ASSERT_TRUE(peer.bound() && listener.bound());
  // This machine's own broadcast comes back on the broadcast address: the
  // socket does not hear it, as a socket bound to the own address never did
  // (the transport's own-address check is turned off, so that what is seen is
  // the socket's).
  netTransport.ownIp = 0;
  netTransport.ownNetworkCount = 0;
  BroadcastLobbyMessage_(kHello.data(), static_cast<uint32_t>(kHello.size()));
  EXPECT_EQ(listener.Receive(), LobbyPacket(kHello));
  peer.SendTo("127.255.255.255", port, LobbyPacket({31, 32}));
  ASSERT_TRUE(WaitForPackets(1));
  const auto got = Packets();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].payload, (std::vector<uint8_t>{31, 32}));
  EXPECT_EQ(got[0].origin.ip, Ip("127.0.0.3"));
}

TEST_F(UdpTransport, LearnsIntoTheFirstEmptySlotOnce) {
  // Slot 0 left empty by an empty text, slot 1 from the record.
  Open(Start(true, false, {}, {"", "127.0.0.5"}));
  EXPECT_EQ(Peers()[0], 0u);
  EXPECT_EQ(Peers()[1], Ip("127.0.0.5"));
  for (const char* address : {"127.0.0.3", "127.0.0.4", "127.0.0.3", "127.0.0.2"})
    net::LearnPeer(Ip(address), false, nullptr);  // this machine's own address is never a peer
  EXPECT_EQ(Peers()[0], Ip("127.0.0.3"));
  EXPECT_EQ(Peers()[1], Ip("127.0.0.5"));
  EXPECT_EQ(Peers()[2], Ip("127.0.0.4"));
  EXPECT_EQ(Peers()[3], 0u);
}

// Strangers take at most 12 slots and give them up after a minute's
// silence; a player takes a free slot, or the stranger's heard longest ago,
// and stays while it is a player. A slot is a stranger's while its
// machine, as last heard, is no player.
TEST_F(UdpTransport, StrangersLeaveRoomForPlayersAndAgeOut) {
  Open(Start(true, false));
  TestClock::Freeze();
  auto address = [](uint32_t n) { return Ip(("127.0.1." + std::to_string(n)).c_str()); };
  for (uint32_t n = 1; n <= NET_PEERS; ++n) net::LearnPeer(address(n), false, nullptr);
  EXPECT_EQ(Peers()[NET_STRANGER_PEERS - 1], address(NET_STRANGER_PEERS));
  EXPECT_EQ(Peers()[NET_STRANGER_PEERS], 0u);
  static uint32_t player;
  player = address(100);
  auto keep = [](uint32_t a) { return a == player; };
  for (uint32_t n = 0; n < NET_PEERS - NET_STRANGER_PEERS; ++n) net::LearnPeer(address(200 + n), true, nullptr);
  EXPECT_EQ(Peers()[NET_PEERS - 1], address(200 + NET_PEERS - NET_STRANGER_PEERS - 1));
  TestClock::now += 10;
  net::LearnPeer(address(2), false, keep);  // heard again
  net::LearnPeer(player, true, keep);        // full: displaces the stranger heard longest ago
  EXPECT_EQ(Peers()[0], player);
  EXPECT_FALSE(netTransport.peerStranger[0].load());
  EXPECT_TRUE(netTransport.peerStranger[1].load());
  net::LearnPeer(address(300), false, keep);  // full of strangers heard lately: not learned
  const auto full = Peers();
  EXPECT_EQ(std::count(full.begin(), full.end(), address(300)), 0);
  TestClock::now += NET_PEER_SILENCE_MS + 1;
  net::LearnPeer(address(2), false, keep);
  net::ForgetSilentPeers(keep);
  const auto left = Peers();
  EXPECT_EQ(left[0], player);  // silent too, but a player
  EXPECT_EQ(left[1], address(2));
  EXPECT_EQ(left[2], 0u);
  EXPECT_TRUE(netTransport.peerStranger[1].load());
  net::LearnPeer(address(2), true, keep);             // a stranger that joined the game
  EXPECT_FALSE(netTransport.peerStranger[1].load());
  TestClock::Thaw();
}

TEST_F(UdpTransport, SendWalksStopAtTheFirstEmptySlot) {
  Open(Start(true, false));
  Endpoint three("127.0.0.3", port), four("127.0.0.4", port);
  netTransport.peers[0] = Ip("127.0.0.3");
  netTransport.peers[2] = Ip("127.0.0.4");
  const auto packet = LobbyPacket({9, 9});
  SendPacketToAll_(packet.data(), static_cast<uint32_t>(packet.size()));
  SendLobbyMessage_(kHello.data(), static_cast<uint32_t>(kHello.size()));
  EXPECT_EQ(three.Receive(), packet);
  EXPECT_EQ(three.Receive(), LobbyPacket(kHello));
  // Behind the gap nothing went: the first datagram .4 gets is the one sent
  // once it is in slot 1.
  netTransport.peers[1] = Ip("127.0.0.4");
  const auto marker = LobbyPacket({1, 2, 3});
  SendPacketToAll_(marker.data(), static_cast<uint32_t>(marker.size()));
  EXPECT_EQ(four.Receive(), marker);
}

// A reply to everyone and straight to its applicant reaches the applicant
// once, also where its slot of the peer table is a stranger's (a host known
// from its announcement, say): a check or a join request that arrived twice
// would count twice against the machine's few password attempts.
TEST_F(UdpTransport, AReplyToEveryoneAndStraightToItsApplicantReachesItOnce) {
  Open(Start(true, false));
  Endpoint applicant("127.0.0.3", port), other("127.0.0.4", port);
  net::LearnPeer(Ip("127.0.0.4"), true, nullptr);
  const NetOrigin origin = net::UdpGameOrigin(Ip("127.0.0.3"));
  for (bool stranger : {false, true}) {
    net::LearnPeer(Ip("127.0.0.3"), !stranger, nullptr);
    net::SendLobbyMessageAndTo(kHello.data(), static_cast<uint32_t>(kHello.size()), 0, origin);
    net::SendLobbyFormToAllAndTo(kHello.data(), static_cast<uint32_t>(kHello.size()), 0, origin);
    int got = 0;
    for (auto d = applicant.Receive(0); !d.empty(); d = applicant.Receive(0)) ++got;
    EXPECT_EQ(got, 2) << stranger;
    EXPECT_FALSE(other.Receive(0).empty()) << stranger;
    EXPECT_FALSE(other.Receive(0).empty()) << stranger;
  }
}

TEST_F(UdpTransport, SendersWriteTheHeaderForms) {
  Open(Start(true, false));
  Endpoint peer("127.0.0.3", port);
  netTransport.peers[0] = Ip("127.0.0.3");
  netTransport.currentGameId = 0x01020304;
  netTransport.ownPlayerId = 7;
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    netLobby.ownGame.gameId = 0x0A0B0C0D;
  }
  SendLobbyMessageToPlayer_(kHello.data(), static_cast<uint32_t>(kHello.size()), 5);
  SendLobbyFormToAll_(kHello.data(), static_cast<uint32_t>(kHello.size()), -1);
  const auto plain = peer.Receive();
  const auto form = peer.Receive();
  ASSERT_EQ(plain.size(), NET_LOBBY_HEADER_SIZE + kHello.size());
  EXPECT_EQ(plain[8], 5);  // hop count
  EXPECT_EQ(pelGet32(plain.data() + 12), 0x01020304u);
  EXPECT_EQ(pelGet32(plain.data() + 16), 0u);
  EXPECT_EQ(pelGet32(plain.data() + 20), 5u);
  ASSERT_EQ(form.size(), plain.size());
  EXPECT_EQ(form[8], 4);
  EXPECT_EQ(form[9], NetChecksum_(kHello.data(), static_cast<uint32_t>(kHello.size())));
  EXPECT_EQ(pelGet32(form.data() + 12), 0x0A0B0C0Du);
  EXPECT_EQ(pelGet32(form.data() + 16), 7u);
  EXPECT_EQ(pelGet32(form.data() + 20), 0xFFFFFFFFu);
  EXPECT_EQ(std::vector<uint8_t>(form.begin() + NET_LOBBY_HEADER_SIZE, form.end()), kHello);
}

TEST_F(UdpTransport, ASendToAllThatKeepsFailingIsReported) {
  Open(Start(true, false));
  netTransport.peers[0] = Ip("127.0.0.3");
  // Longer than any datagram: every attempt is refused.
  std::vector<uint8_t> tooBig(70000, 't');
  SendPacketToAll_(tooBig.data(), static_cast<uint32_t>(tooBig.size()));
  const auto shown = Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "DataGram too big");
  EXPECT_EQ(shown[0].caption, "");
}

TEST_F(IpxTransport, ABroadcastReachesTheOtherEndpointNotItsSender) {
  Open(Start(false, true));
  Endpoint other("0.0.0.0", ipxPort, true);
  ASSERT_TRUE(other.bound());
  SendLobbyMessage_(kHello.data(), static_cast<uint32_t>(kHello.size()));
  // On the wire: the sender's network and node, then the packet, from the
  // address the node names.
  uint32_t from = 0;
  const auto datagram = other.Receive(kWaitMs, &from);
  ASSERT_EQ(datagram.size(), 10 + NET_LOBBY_HEADER_SIZE + kHello.size());
  EXPECT_EQ(from, Ip("127.0.0.2"));
  EXPECT_EQ(std::vector<uint8_t>(datagram.begin(), datagram.begin() + 4),
            (std::vector<uint8_t>{127, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(datagram.begin() + 4, datagram.begin() + 10),
            std::vector<uint8_t>(netTransport.ownIpxNode, netTransport.ownIpxNode + 6));
  EXPECT_EQ(std::vector<uint8_t>(datagram.begin() + 4, datagram.begin() + 8), (std::vector<uint8_t>{127, 0, 0, 2}));
  EXPECT_EQ(std::vector<uint8_t>(datagram.begin() + 10, datagram.end()), LobbyPacket(kHello));

  // A broadcast of another machine (127.0.0.9, which its node names)
  // reaches the handler, with the IPX source and its network and node
  // stripped; this machine's own never did.
  const Endpoint nine("127.0.0.9", 0);
  std::vector<uint8_t> reply = {127, 0, 0, 0, 127, 0, 0, 9, 0x12, 0x34};
  const auto packet = LobbyPacket({31, 32});
  reply.insert(reply.end(), packet.begin(), packet.end());
  nine.SendTo("127.255.255.255", ipxPort, reply);
  ASSERT_TRUE(WaitForPackets(1));
  const auto got = Packets();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].source, NET_SOURCE_IPX);
  EXPECT_EQ(got[0].payload, (std::vector<uint8_t>{31, 32}));
  // IPX teaches the peer table nothing.
  EXPECT_EQ(Peers()[0], 0u);
}

TEST_F(Relay, GoesBetweenUdpAndIpxAndFromComTwoToUdpOnly) {
  Open(Start(true, true));
  Endpoint udpPeer("127.0.0.3", port);
  Endpoint ipxPeer("0.0.0.0", ipxPort, true);
  netTransport.peers[0] = Ip("127.0.0.3");
  const auto fromUdp = LobbyPacket({1, 1});
  const auto fromIpx = GamePacket({2, 2, 2});
  const auto fromCom2 = LobbyPacket({3});
  const auto fromCom1 = LobbyPacket({4});
  RelayPacket_(fromUdp.data(), NET_SOURCE_UDP);
  RelayPacket_(fromIpx.data(), NET_SOURCE_IPX);
  RelayPacket_(fromCom2.data(), 1);
  RelayPacket_(fromCom1.data(), 0);
  const auto marker = LobbyPacket({5, 5, 5});
  SendPacketToAll_(marker.data(), static_cast<uint32_t>(marker.size()));

  auto ipxDatagram = ipxPeer.Receive();
  ASSERT_GE(ipxDatagram.size(), 10u);
  EXPECT_EQ(std::vector<uint8_t>(ipxDatagram.begin() + 10, ipxDatagram.end()), fromUdp);
  ipxDatagram = ipxPeer.Receive();
  ASSERT_GE(ipxDatagram.size(), 10u);
  EXPECT_EQ(std::vector<uint8_t>(ipxDatagram.begin() + 10, ipxDatagram.end()), marker);
  EXPECT_EQ(udpPeer.Receive(), fromIpx);
  EXPECT_EQ(udpPeer.Receive(), fromCom2);
  EXPECT_EQ(udpPeer.Receive(), marker);
}

}  // namespace
}  // namespace nettest

// The search on a real network, where sends can find no room. The test's
// thread enters a network namespace of its own (gone with the test) whose
// one network, 10.200.0.1/24 on a veth pair, has nobody else on it: each of
// the sweep's datagrams waits in the socket's send buffer while the system
// looks for its address's machine (about 3 s), so the buffer fills after
// some 40 of them. Making the namespace takes root and iproute2, as the
// two-machine CTests do.
#include <chrono>
#include <cstdlib>
#include <string>

#include "engine/net/transport_fixture.h"
#include "testing/network_namespace.h"

namespace nettest {
namespace {

class RealNetwork : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    unsetenv("QOR_NET_ADDRESS");
    unsetenv("QOR_NET_BROADCAST");
    ASSERT_TRUE(namespace_.Enter());
    const int made = std::system(
        "PATH=$PATH:/usr/sbin:/sbin; ip link set lo up && ip link add sweep0 type veth peer name sweep1 && "
        "ip addr add 10.200.0.1/24 dev sweep0 && ip link set sweep0 up && ip link set sweep1 up");
    ASSERT_EQ(made, 0) << "cannot make the test's network with iproute2's ip";
  }
  qortest::OwnNetworkNamespace namespace_;
};

// The sweep asks what fits in half the send buffer and returns at once (it
// waited about 3 s each time the buffer filled, some 18 s in all, with the
// join screen frozen); a datagram sent right after it still leaves.
TEST_F(RealNetwork, TheSweepReturnsAtOnceWhenSendsWouldBlock) {
  Open(Start(true, false));
  ASSERT_EQ(netTransport.ownIp, Ip("10.200.0.1"));
  Endpoint next("10.200.0.1", 0);
  ASSERT_TRUE(next.bound());

  const auto start = std::chrono::steady_clock::now();
  _InitNewGameCallBack();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(1));
  // The queries wait for machines that are not there.
  EXPECT_GT(winsock::PendingSendBytes(netTransport.udpSocket), 0);

  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  ASSERT_EQ(getsockname(next.fd(), reinterpret_cast<sockaddr*>(&bound), &length), 0);
  NetOrigin to;
  to.source = NET_SOURCE_UDP;
  to.ip = Ip("10.200.0.1");
  to.port = bound.sin_port;
  const std::vector<uint8_t> packet = LobbyPacket({LOBBY_GAME_GONE, 1, 2, 3, 4});
  net::SendPacketTo(to, packet.data(), static_cast<uint32_t>(packet.size()));
  EXPECT_EQ(next.Receive(), packet);

  // A second search meets a buffer still half full of the first one's
  // queries: it returns at once too.
  const auto again = std::chrono::steady_clock::now();
  _InitNewGameCallBack();
  EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::seconds(1));
}

// A datagram the system cannot queue at once is refused at once
// (WSAEWOULDBLOCK), never waited for: datagrams to addresses of the network
// that nobody holds fill the send buffer within a few dozen, each waiting
// about 3 s for its machine to answer.
TEST_F(RealNetwork, ASendThatFindsNoRoomIsRefusedAtOnce) {
  Open(Start(true, false));
  const std::vector<uint8_t> packet = LobbyPacket({LOBBY_QUERY, 'q'});
  int refused = 0;
  int error = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int host = 2; host < 100 && !refused; ++host) {
    SOCKADDR_IN to{};
    to.sin_family = WS_AF_INET;
    to.sin_port = htons(port);
    to.sin_addr = Ip(("10.200.0." + std::to_string(host)).c_str());
    if (winsock::sendto(netTransport.udpSocket, packet.data(), static_cast<int>(packet.size()), 0,
                        reinterpret_cast<const SOCKADDR*>(&to), sizeof to) == SOCKET_ERROR) {
      refused = host;
      error = WSAGetLastError();
    }
  }
  EXPECT_NE(refused, 0) << "every datagram was queued (a send waited for room)";
  EXPECT_EQ(error, WSAEWOULDBLOCK);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// In flight a peer may be out of reach: the game's other client on another
// network of the host, which this machine has no route to, or an address no
// datagram can go to (here, with no route out of the network, unreachable
// too). Each is reported once, not at every datagram, and the host gets
// every one.
TEST_F(RealNetwork, APeerOutOfReachInFlightIsReportedOnceAndTheFlightGoesOn) {
  // The game's socket on its address alone, so that the host's (here on the
  // loopback) may take the game's port.
  setenv("QOR_NET_ADDRESS", "10.200.0.1", 1);
  Open(Start(true, false));
  const Endpoint host("127.0.0.3", static_cast<uint16_t>(port));
  ASSERT_TRUE(host.bound());
  netTransport.peers[0] = Ip("127.0.0.3");
  netTransport.peers[1] = Ip("10.201.0.2");
  netTransport.peers[2] = Ip("0.0.0.1");
  const uint8_t controls[] = {40, 1, 2, 3};
  for (int i = 0; i < 20; ++i) _SendGameMsg(0, 2, controls, sizeof controls);
  int flown = 0;
  for (auto d = host.Receive(0); !d.empty(); d = host.Receive(0)) ++flown;
  EXPECT_EQ(flown, 20);
  std::vector<std::string> reported;
  for (const Box& b : Boxes()) reported.push_back(b.text);
  EXPECT_EQ(reported, (std::vector<std::string>{"Network can't be reached", "Network can't be reached"}));
}

}  // namespace
}  // namespace nettest

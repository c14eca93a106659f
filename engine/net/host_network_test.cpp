// A host's lobby on a real network, where answers wait for the system's
// neighbour table: the test's thread enters a network namespace of its own
// (gone with the test) whose network 10.201.0.0/24 is a veth pair, the host
// 10.201.0.1 at its near end and nobody at its far end, where a packet
// socket of the test reads whatever the host sends onto the network. The
// test fills and empties the host's neighbour table with iproute2, in the
// machines' stead; a second network, 10.202.0.1/24, has nobody on it. The
// host's peer is 127.0.0.3 on the loopback, as in the lobby's tests (the
// game's socket on the host's address, so that the peer may hold the game's
// port there). Making the namespace takes root and iproute2, as the
// two-machine CTests do.
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/net/lobby_test_fixture.h"
#include "testing/network_namespace.h"

namespace nettest {
namespace {

// A datagram the host sent onto the network: where to, and its bytes.
struct Wired {
  uint32_t to;
  uint16_t port;  // host order
  std::vector<uint8_t> bytes;
  uint8_t type() const { return bytes.size() > NET_LOBBY_HEADER_SIZE ? bytes[NET_LOBBY_HEADER_SIZE] : 0; }
};

class HostOnANetwork : public LobbyTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(namespace_.Enter());
    ASSERT_TRUE(IpStep("link set lo up") && IpStep("link add hn0 type veth peer name hn1") &&
                IpStep("addr add 10.201.0.1/24 dev hn0") && IpStep("link set hn0 up") && IpStep("link set hn1 up") &&
                IpStep("link add hm0 type veth peer name hm1") && IpStep("addr add 10.202.0.1/24 dev hm0") &&
                IpStep("link set hm0 up") && IpStep("link set hm1 up"))
        << "cannot make the test's network with iproute2's ip";
    LobbyTest::SetUp();
    _CloseMultiPlayer();
    setenv("QOR_NET_ADDRESS", "10.201.0.1", 1);
    unsetenv("QOR_NET_BROADCAST");
    ASSERT_EQ(_InitMultiPlayer(Start(true, false, {}, {"127.0.0.3"})), NET_STARTED);
    _SetNetCallBackFunction(nullptr, CaptureEvent);
    wire_ = socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_IP));
    sockaddr_ll end{};
    end.sll_family = AF_PACKET;
    end.sll_protocol = htons(ETH_P_IP);
    end.sll_ifindex = static_cast<int>(if_nametoindex("hn1"));
    ASSERT_EQ(bind(wire_, reinterpret_cast<sockaddr*>(&end), sizeof end), 0) << std::strerror(errno);
  }
  void TearDown() override {
    if (wire_ >= 0) close(wire_);
    TestClock::Thaw();  // the network's close waits on the clock
    LobbyTest::TearDown();
  }

  static bool IpStep(const std::string& step) {
    return std::system(("PATH=$PATH:/usr/sbin:/sbin; ip " + step).c_str()) == 0;
  }
  // The host's table holds the machine's hardware address, as once the
  // machine has answered, or holds nothing for it.
  static bool Resolve(const char* address) {
    return IpStep(std::string("neigh replace ") + address + " lladdr 02:00:0a:c9:00:99 dev hn0 nud reachable");
  }
  static bool Forget(const char* address) { return IpStep(std::string("neigh del ") + address + " dev hn0"); }

  // Hands a lobby packet to the handler as the UDP receive thread hands one
  // from the address and port.
  static void HandleFrom(const char* address, uint16_t port, const std::vector<uint8_t>& payload,
                         uint32_t sender = 0) {
    NetOrigin origin;
    origin.source = NET_SOURCE_UDP;
    origin.ip = Ip(address);
    origin.port = htons(port);
    std::vector<uint8_t> packet = LobbyPacket(payload, 0, 0, sender ? NET_FORM_HOPS : NET_LOBBY_HOPS);
    pelPut32(packet.data() + 16, sender);
    net::OriginScope scope(origin);
    LobbyPacketHandler(packet.data(), packet.data() + NET_LOBBY_HEADER_SIZE, NET_SOURCE_UDP);
  }

  // Datagrams to addresses of the network that nobody answers for, until
  // strangers have no room left in the host's send buffer (they wait there
  // about 3 s for an answer that never comes).
  static bool FillStrangersRoom() {
    const std::vector<uint8_t> filler(1400, 0);
    SOCKADDR_IN to{};
    to.sin_family = WS_AF_INET;
    to.sin_port = htons(9);
    to.sin_addr = Ip("10.201.0.250");
    for (int i = 0; i < 400 && net::RoomForStrangers(netTransport.udpSocket); ++i)
      winsock::sendto(netTransport.udpSocket, filler.data(), static_cast<int>(filler.size()), 0,
                      reinterpret_cast<const SOCKADDR*>(&to), sizeof to);
    return !net::RoomForStrangers(netTransport.udpSocket);
  }

  // The next UDP datagram the host sent onto the network, waiting at most
  // waitMs; none (port 0) when none came.
  Wired OnTheWire(int waitMs) const {
    uint8_t frame[2048];
    const int64_t end = TestClock::RealMs() + waitMs;
    for (int64_t left = waitMs; left >= 0; left = end - TestClock::RealMs()) {
      pollfd p{wire_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) != 1) break;
      const ssize_t n = recv(wire_, frame, sizeof frame, 0);
      if (n < static_cast<ssize_t>(sizeof(iphdr))) continue;
      iphdr ip;
      std::memcpy(&ip, frame, sizeof ip);
      const size_t at = ip.ihl * 4u;
      if (ip.protocol != IPPROTO_UDP || static_cast<size_t>(n) < at + sizeof(udphdr)) continue;
      udphdr udp;
      std::memcpy(&udp, frame + at, sizeof udp);
      return {ip.daddr, ntohs(udp.dest), std::vector<uint8_t>(frame + at + sizeof udp, frame + n)};
    }
    return {0, 0, {}};
  }

  qortest::OwnNetworkNamespace namespace_;
  int wire_ = -1;
};

// An applicant whose answer waits: with a password, its check's verdict is
// awaited; else (an open game) its join reply.
struct WaitingCase {
  const char* password;
  const char* address;
};
// Whether the datagram is that answer, sent to the applicant's game port: the
// verdict on its check, right, or the reply giving it its place.
bool ApplicantAnswered(const Wired& w, const WaitingCase& c, uint16_t gamePort, const std::vector<uint8_t>& check,
                       uint32_t applicant) {
  if (w.to != Ip(c.address) || w.port != gamePort) return false;
  const uint8_t* payload = w.bytes.data() + NET_LOBBY_HEADER_SIZE;
  if (c.password)
    return w.type() == LOBBY_PASSWORD_VERDICT &&
           std::equal(check.begin() + 5, check.begin() + 5 + NET_NONCE_SIZE, payload + 5) &&
           payload[5 + NET_NONCE_SIZE] == 1;
  return w.type() == LOBBY_JOIN_REPLY && pelGet32(w.bytes.data() + 20) == applicant && pelGet32(payload + 5) == 2;
}

// An answer that waits for its applicant's hardware address belongs to its
// address and port. While a password check's verdict, or an open game's join
// reply, waits for the machine at 10.201.0.x (the strangers' room in the
// send buffer gone), another program on that machine sends a check from
// another port: once the machine is resolved each gets its own answer (the
// waiting answer was replaced by the other program's, so that a right
// password was judged wrong and a join timed out).
TEST_F(HostOnANetwork, AWaitingAnswerIsItsOriginsAndAnotherPortsLeaveItBe) {
  for (const WaitingCase c : {WaitingCase{"pw", "10.201.0.2"}, WaitingCase{nullptr, "10.201.0.3"}}) {
    SCOPED_TRACE(c.address);
    Host(c.password);
    const uint16_t gamePort = static_cast<uint16_t>(netTransport.udpPort);
    const uint32_t applicant = 0xF0000A01;
    // The proofs first: each key takes a tenth of a second, and far longer on
    // a busy machine, while what follows must stay within the clock's freeze
    // and the 3 s the fillers of the send buffer wait.
    const std::vector<uint8_t> check = c.password ? PasswordCheck(c.password) : JoinRequest(applicant, nullptr);
    const std::vector<uint8_t> other = PasswordCheck("guess");
    TestClock::Freeze();
    ASSERT_TRUE(FillStrangersRoom());
    HandleFrom(c.address, gamePort, check, c.password ? 0 : applicant);
    HandleFrom(c.address, 40000, other);
    ASSERT_TRUE(Resolve(c.address));

    bool answered = false, otherAnswered = false;
    const int64_t end = TestClock::RealMs() + kWaitMs;
    for (Wired w; !(answered && otherAnswered) && (w = OnTheWire(static_cast<int>(end - TestClock::RealMs()))).port;) {
      if (w.to != Ip(c.address)) continue;
      const uint8_t* payload = w.bytes.data() + NET_LOBBY_HEADER_SIZE;
      answered = answered || ApplicantAnswered(w, c, gamePort, check, applicant);
      if (w.port == 40000 && w.type() == LOBBY_PASSWORD_VERDICT &&
          std::equal(other.begin() + 5, other.begin() + 5 + NET_NONCE_SIZE, payload + 5))
        otherAnswered = payload[5 + NET_NONCE_SIZE] == (c.password ? 0 : 1);
    }
    EXPECT_TRUE(answered);
    EXPECT_TRUE(otherAnswered);
    TestClock::Thaw();
    Forget(c.address);
  }
}

// One machine's ports hold no more than a few of the waiting answers. While
// an applicant's verdict, or an open game's join reply, waits for the
// machine at 10.201.0.x, one flooding program on 10.201.0.66 (whose machine
// answers no address resolution) sends password checks from 64 ports, more
// than the list holds: once both machines answer, the applicant's answer
// goes, and of the flooder's only its newest ports' (those from the ports
// before them were dropped for them, never sent). Taken by address and port
// alone, the 64 ports filled the list and pushed the applicant's answer out.
TEST_F(HostOnANetwork, OneMachinesManyPortsPushNoOtherMachinesAnswerOut) {
  constexpr const char* kFlooder = "10.201.0.66";
  constexpr uint16_t kFirstPort = 50000;
  constexpr uint16_t kPorts = 64;
  for (const WaitingCase c : {WaitingCase{"pw", "10.201.0.4"}, WaitingCase{nullptr, "10.201.0.5"}}) {
    SCOPED_TRACE(c.address);
    Host(c.password);
    const uint16_t gamePort = static_cast<uint16_t>(netTransport.udpPort);
    const uint32_t applicant = 0xF0000A02;
    // The proofs before the clock's freeze (a key takes a tenth of a second,
    // the flood's checks share one).
    const std::vector<uint8_t> check = c.password ? PasswordCheck(c.password) : JoinRequest(applicant, nullptr);
    std::vector<std::vector<uint8_t>> flood;
    for (uint16_t i = 0; i < kPorts; ++i) flood.push_back(PasswordCheck("guess"));
    TestClock::Freeze();
    ASSERT_TRUE(FillStrangersRoom());
    HandleFrom(c.address, gamePort, check, c.password ? 0 : applicant);
    for (uint16_t i = 0; i < kPorts; ++i) {
      TestClock::now += 1;  // each comes after the one before
      HandleFrom(kFlooder, kFirstPort + i, flood[i]);
    }
    ASSERT_FALSE(net::RoomForStrangers(netTransport.udpSocket)) << "the send buffer's fillers gave up before the flood";
    ASSERT_TRUE(Resolve(kFlooder));
    ASSERT_TRUE(Resolve(c.address));

    bool answered = false;
    std::vector<uint16_t> flooderPorts;
    // What waits for a machine goes at the watch's first pass once that
    // machine is resolved (the flooder's first): the wire is read on a little
    // after the applicant's answer, for whatever else of the flooder's went.
    int64_t end = TestClock::RealMs() + kWaitMs;
    for (Wired w; (w = OnTheWire(static_cast<int>(end - TestClock::RealMs()))).port;) {
      if (w.to == Ip(kFlooder) && w.type() == LOBBY_PASSWORD_VERDICT) flooderPorts.push_back(w.port);
      if (answered || w.to != Ip(c.address)) continue;
      answered = ApplicantAnswered(w, c, gamePort, check, applicant);
      if (answered) end = std::min(end, TestClock::RealMs() + 300);
    }
    EXPECT_TRUE(answered);
    std::sort(flooderPorts.begin(), flooderPorts.end());
    std::vector<uint16_t> newest;
    for (uint16_t port = kFirstPort + kPorts - NET_WAITING_PER_MACHINE; port < kFirstPort + kPorts; ++port)
      newest.push_back(port);
    EXPECT_EQ(flooderPorts, newest);
    TestClock::Thaw();
    Forget(c.address);
    Forget(kFlooder);
  }
}

// A place given to an applicant whose machine answered address resolution
// stays its own when the host's table later loses the entry (a busy table
// evicts entries): the game full, a second on, a resolved newcomer takes
// over the place of the one applicant that never answered, not the older
// one's, whose record then takes its place.
TEST_F(HostOnANetwork, APlaceGivenToAMachineThatAnsweredIsKeptWhenTheTableLosesItsEntry) {
  Host();
  TestClock::Freeze();
  std::string resolved;
  for (int i = 10; i <= 30; ++i) resolved += "neigh replace 10.201.0." + std::to_string(i) +
                                             " lladdr 02:00:0a:c9:00:99 dev hn0 nud permanent\n";
  {
    FILE* batch = popen("PATH=$PATH:/usr/sbin:/sbin; ip -batch -", "w");
    ASSERT_NE(batch, nullptr);
    std::fputs(resolved.c_str(), batch);
    ASSERT_EQ(pclose(batch), 0);
  }
  const uint16_t gamePort = static_cast<uint16_t>(netTransport.udpPort);
  auto join = [&](const std::string& address, uint32_t applicant) {
    HandleFrom(address.c_str(), gamePort, JoinRequest(applicant, nullptr), applicant);
    uint32_t id = 0;
    for (const Sent& s : Drain())
      if (s.type() == LOBBY_JOIN_REPLY && s.HeaderWord(20) == applicant) id = s.Word(5);
    TestClock::now += 10;
    return id;
  };
  // The answering one first, then the silent one (10.201.0.40, which the
  // table never holds), then 13 more answering ones: the game is full.
  const uint32_t kept = join("10.201.0.10", 0xF0000B00);
  const uint32_t silent = join("10.201.0.40", 0xF0000B01);
  for (int i = 11; i <= 23; ++i) ASSERT_NE(join("10.201.0." + std::to_string(i), 0xF0000B00 + i), 0u) << i;
  ASSERT_EQ(join("10.201.0.30", 0xF0000C00), 0u);  // full

  ASSERT_TRUE(Forget("10.201.0.10"));
  TestClock::now += NET_APPLICANT_WAIT_MS + 500;
  EXPECT_EQ(join("10.201.0.30", 0xF0000C01), silent);

  NetPlayerRecord record = Player(kept, "Kept");
  HandleFrom("10.201.0.10", gamePort, WithPlayer(LOBBY_PLAYER, OwnGameId(), record));
  NetPlayerRecord listed{};
  EXPECT_EQ(_GetPlayerFromID(kept, &listed), 1);
  EXPECT_STREQ(listed.name, "Kept");
}

// A datagram whose source names no one machine (a network's broadcast or
// network address, the host's other network's, the broadcast
// 255.255.255.255, a multicast group) reaches no handler: whatever answered it would go to every machine there, one
// broadcast for each forged datagram. Over IPX too, whose node names the
// address the datagram came from. A datagram from an ordinary address after
// them is handed over.
TEST_F(HostOnANetwork, DatagramsFromAddressesThatNameNoMachineReachNoHandler) {
  // The machine on its networks, as a player's is (no address chosen), with
  // no peer on the loopback.
  peer_.reset();
  _CloseMultiPlayer();
  unsetenv("QOR_NET_ADDRESS");
  ASSERT_EQ(_InitMultiPlayer(Start(true, true)), NET_STARTED);
  ASSERT_EQ(netTransport.ownNetworkCount, 2u);
  netTransport.handler = Capture;
  const int raw = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_RAW);
  ASSERT_GE(raw, 0) << std::strerror(errno);
  // A UDP datagram from the source and the game's port (or the IPX socket's,
  // behind the sender's network and node) to the host's address.
  auto forge = [&](const char* source, bool ipx, const std::vector<uint8_t>& packet) {
    std::vector<uint8_t> data = packet;
    uint16_t to = static_cast<uint16_t>(netTransport.udpPort);
    if (ipx) {
      std::vector<uint8_t> sender(10, 0);
      const uint32_t node = Ip(source);
      std::memcpy(sender.data() + 4, &node, 4);
      data.insert(data.begin(), sender.begin(), sender.end());
      to = ipxPort;
    }
    std::vector<uint8_t> d(sizeof(iphdr) + sizeof(udphdr) + data.size(), 0);
    auto* ip = reinterpret_cast<iphdr*>(d.data());
    ip->version = 4;
    ip->ihl = sizeof(iphdr) / 4;
    ip->ttl = 64;
    ip->protocol = IPPROTO_UDP;
    ip->saddr = Ip(source);
    ip->daddr = Ip("10.201.0.1");
    auto* udp = reinterpret_cast<udphdr*>(d.data() + sizeof(iphdr));
    udp->source = htons(to);
    udp->dest = htons(to);
    udp->len = htons(static_cast<uint16_t>(sizeof(udphdr) + data.size()));
    std::memcpy(d.data() + sizeof(iphdr) + sizeof(udphdr), data.data(), data.size());
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = ip->daddr;
    ASSERT_EQ(sendto(raw, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a),
              static_cast<ssize_t>(d.size()))
        << source;
  };
  const std::vector<uint8_t> query = LobbyPacket({LOBBY_QUERY, 'q'});
  for (bool ipx : {false, true})
    for (const char* source :
         {"10.201.0.255", "10.201.0.0", "10.202.0.255", "10.202.0.0", "255.255.255.255", "224.0.0.1", "239.1.2.3"})
      forge(source, ipx, query);
  // Each socket hands its datagrams over in the order they came: once these
  // two have come, the ones before them have been dropped or handed over.
  forge("10.201.0.7", false, query);
  forge("10.201.0.8", true, query);
  ASSERT_TRUE(WaitForPackets(2));
  std::vector<std::string> senders;
  for (const Packet& p : Packets()) {
    in_addr a{};
    a.s_addr = net::MachineAddress(p.origin);
    senders.push_back(inet_ntoa(a));
  }
  std::sort(senders.begin(), senders.end());
  EXPECT_EQ(senders, (std::vector<std::string>{"10.201.0.7", "10.201.0.8"}));
  close(raw);
}

}  // namespace
}  // namespace nettest

// The fixture of the Hostile tests: strangers on the loopback (127.0.0.5 to
// 127.0.0.11, more on 127.0.1.x when a test needs many machines, and one on
// the honest player's address 127.0.0.3 but another port) send hand-made
// datagrams (UDP, and IPX inside UDP) to this machine, while an honest player
// on 127.0.0.3 (at the game's port, as every machine of a game sends) plays
// along. Each hostile datagram is followed by an honest one that the machine
// answers; datagrams on the loopback reach the socket in the order they were
// sent, so when the answer comes the hostile one has been handled.
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/net/lobby_test_fixture.h"

namespace nettest {
namespace hostile {

constexpr uint32_t kHostGame = 0x0200007F;  // this machine's address names its game
constexpr uint32_t kOtherGame = 0x0300007F;  // the honest peer's
constexpr uint32_t kHonestTemporary = 0xF00000AB;

class Hostile : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    for (int i = 5; i <= 11; ++i) {
      strangers_.push_back(std::make_unique<Endpoint>(("127.0.0." + std::to_string(i)).c_str(), 0));
      ASSERT_TRUE(strangers_.back()->bound());
    }
    // Another program on the honest player's machine.
    strangers_.push_back(std::make_unique<Endpoint>("127.0.0.3", 0));
    ASSERT_TRUE(strangers_.back()->bound());
  }
  void TearDown() override {
    strangers_.clear();
    LobbyTest::TearDown();
  }
  const Endpoint& Neighbour() const { return *strangers_.back(); }

  // Machines 127.0.1.1 to 127.0.1.count, each on a port of its own.
  static std::vector<std::unique_ptr<Endpoint>> Machines(int count) {
    std::vector<std::unique_ptr<Endpoint>> out;
    for (int i = 1; i <= count; ++i) {
      out.push_back(std::make_unique<Endpoint>(("127.0.1." + std::to_string(i)).c_str(), 0));
      EXPECT_TRUE(out.back()->bound());
    }
    return out;
  }

  void ToMachine(const Endpoint& from, const std::vector<uint8_t>& packet) const {
    from.SendTo("127.0.0.2", static_cast<uint16_t>(netTransport.udpPort), packet);
  }
  // A lobby packet with the header's sender and destination.
  static std::vector<uint8_t> From(const std::vector<uint8_t>& payload, uint32_t sender, int32_t destination = 0,
                                   uint32_t gameId = 0) {
    std::vector<uint8_t> p = LobbyPacket(payload, gameId, destination);
    pelPut32(p.data() + 16, sender);
    return p;
  }

  // The honest peer asks for the game and reads what the host sends until
  // the answer: the types it saw on the way. What came before is dropped
  // first. (The machine's socket keeps only a few datagrams: a stream of
  // them settles every few.)
  std::vector<uint8_t> SettleHost() const {
    std::vector<uint8_t> seen;
    for (auto d = peer_->Receive(20); d.size() > NET_LOBBY_HEADER_SIZE; d = peer_->Receive(20))
      seen.push_back(d[d[1] == 0xFE ? NET_LOBBY_HEADER_SIZE : NET_GAME_HEADER_SIZE]);
    ToMachine(*peer_, LobbyPacket({LOBBY_QUERY, 'q'}));
    for (;;) {
      const auto datagram = peer_->Receive();
      if (datagram.size() <= NET_LOBBY_HEADER_SIZE) {
        ADD_FAILURE() << "the host never answered";
        return seen;
      }
      const uint8_t type = datagram[datagram[1] == 0xFE ? NET_LOBBY_HEADER_SIZE : NET_GAME_HEADER_SIZE];
      if (type == LOBBY_ANNOUNCE) return seen;
      seen.push_back(type);
    }
  }

  // The honest peer joins this machine's game (proving the password) from
  // 127.0.0.3 and is accepted: its id. The request is kept.
  uint32_t HonestJoin(const char* password) {
    honestRequest_ = From(JoinRequest(kHonestTemporary, password), kHonestTemporary);
    ToMachine(*peer_, honestRequest_);
    const uint32_t id = AwaitJoinReply(*peer_, kHonestTemporary);
    if (!id) return 0;
    NetPlayerRecord honest = Player(id, "Honest");
    honest.ipAddress = Ip("127.0.0.3");
    ToMachine(*peer_, LobbyPacket(WithPlayer(LOBBY_PLAYER, kHostGame, honest)));
    SettleHost();
    if (_SetApplicantStatus(id, NET_STATUS_ACCEPTED) != 1) return 0;
    Drain();
    ClearEvents();
    return id;
  }

  // The network opened again with IPX beside UDP (the honest peer still the
  // one peer), events captured. A start that fails is a fatal failure, which
  // its callers end on: what follows would wait out every answer in vain.
  void ReopenWithIpx() {
    _CloseMultiPlayer();
    ASSERT_EQ(_InitMultiPlayer(Start(true, true, {}, {"127.0.0.3"})), NET_STARTED);
    _SetNetCallBackFunction(nullptr, CaptureEvent);
  }
  // An IPX datagram (inside UDP) from the endpoint to this machine's IPX
  // socket, naming the node of the address with the last two bytes given.
  void ToIpx(const Endpoint& from, const char* address, uint16_t ending, const std::vector<uint8_t>& packet) const {
    std::vector<uint8_t> d = {127, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(ending >> 8), static_cast<uint8_t>(ending)};
    const uint32_t node = Ip(address);
    std::memcpy(d.data() + 4, &node, 4);
    from.SendTo("127.0.0.2", ipxPort, d + packet);
  }
  // The next datagram of the lobby type the endpoint receives (IPX ones
  // behind their 10 bytes of sender), empty when none comes.
  static std::vector<uint8_t> Await(const Endpoint& at, uint8_t type, bool ipx = false) {
    const size_t header = (ipx ? 10 : 0) + NET_LOBBY_HEADER_SIZE;
    for (auto d = at.Receive(); d.size() > header; d = at.Receive())
      if (d[header] == type) return std::vector<uint8_t>(d.begin() + (ipx ? 10 : 0), d.end());
    return {};
  }
  // The id a join reply to the temporary id gives, 0 when none comes.
  static uint32_t AwaitJoinReply(const Endpoint& at, uint32_t temporary, bool ipx = false) {
    for (;;) {
      const auto d = Await(at, LOBBY_JOIN_REPLY, ipx);
      if (d.empty()) return 0;
      if (pelGet32(d.data() + 20) == temporary) return pelGet32(d.data() + NET_LOBBY_HEADER_SIZE + 5);
    }
  }
  // Asks to join from the endpoint and sends the record under the id given:
  // the id (0 when none came). Over UDP, or over IPX as the node of the
  // address with the ending given. The host has taken both once it has
  // answered the honest peer's query.
  uint32_t JoinAs(const Endpoint& from, uint32_t temporary, NetPlayerRecord record, const char* ipxAddress = nullptr,
                  uint16_t ending = 0) {
    auto send = [&](const std::vector<uint8_t>& packet) {
      if (ipxAddress) ToIpx(from, ipxAddress, ending, packet);
      else ToMachine(from, packet);
    };
    send(From(JoinRequest(temporary, nullptr), temporary));
    const uint32_t id = AwaitJoinReply(from, temporary, ipxAddress != nullptr);
    record.playerId = id;
    if (id) send(LobbyPacket(WithPlayer(LOBBY_PLAYER, kHostGame, record)));
    SettleHost();
    return id;
  }

  std::vector<std::unique_ptr<Endpoint>> strangers_;
  std::vector<uint8_t> honestRequest_;
};

// The host's accepted count, as the receive threads left it.
inline uint8_t Accepted() {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  return netLobby.ownGame.accepted;
}

// The host's players: id, status and squadron, in list order.
inline std::vector<std::tuple<uint32_t, uint8_t, uint32_t>> HostsPlayers() {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  std::vector<std::tuple<uint32_t, uint8_t, uint32_t>> out;
  for (NetPlayerNode* n = netLobby.players; n; n = n->next)
    out.emplace_back(n->record.playerId, n->record.status, n->record.squadron);
  return out;
}

}  // namespace hostile
}  // namespace nettest

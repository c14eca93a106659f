// A fixture for the in-flight protocol's tests: this machine (127.0.0.2) has
// joined game 7 as player 1 and flies with players 2 and 3; the game has
// started, so the in-flight header, builder and handler are in force. What
// reaches the delivery hook is collected; what this machine sends is read at
// the peer 127.0.0.3 (LobbyTest's Drain).
#pragma once

#include <vector>

#include "engine/net/game_protocol.h"
#include "engine/net/lobby_test_fixture.h"
#include "engine/net/lockstep.h"

namespace nettest {

struct Delivered {
  int32_t destination;
  uint32_t sender;
  std::vector<uint8_t> message;
};

class InFlightTest : public LobbyTest {
 protected:
  static constexpr uint32_t kGame = 7;
  static constexpr uint32_t kOwn = 1;

  static inline std::vector<Delivered> delivered;

  static int32_t Deliver(int32_t destination, uint32_t sender, const uint8_t* message, uint32_t length) {
    std::lock_guard<std::mutex> lock(mutex);
    delivered.push_back({destination, sender, std::vector<uint8_t>(message, message + length)});
    return 1;
  }
  static std::vector<Delivered> Deliveries() {
    std::lock_guard<std::mutex> lock(mutex);
    return delivered;
  }
  // The first data byte of every delivered message, in order.
  static std::vector<uint8_t> DeliveredMarks() {
    std::vector<uint8_t> marks;
    for (const Delivered& d : Deliveries()) marks.push_back(d.message.size() > 1 ? d.message[1] : 0);
    return marks;
  }

  void SetUp() override {
    LobbyTest::SetUp();
    delivered.clear();
    ClearReorderStore_();
    {
      std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
      netLobby.ownGame.gameId = kGame;
      netLobby.ownPlayer = Player(kOwn, "Me", NET_STATUS_ACCEPTED);
      for (uint32_t id : {2u, 3u}) {
        const NetPlayerRecord r = Player(id, id == 2 ? "Two" : "Three", NET_STATUS_ACCEPTED);
        AddPlayerToList_(&r);
      }
    }
    netTransport.currentGameId = kGame;
    netTransport.ownPlayerId = kOwn;
    netTransport.builder = BuildGameHeader_;
    netTransport.headerLength = NET_GAME_HEADER_SIZE;
    netTransport.handler = GamePacketHandler;
    {
      std::lock_guard<std::mutex> counters(netLocks.counters);
      netTransport.sequence = 0;
      netTransport.cycle = 0;
    }
    GameView_FrameTime = 1000;
    SetGameMessageHook_(Deliver);
  }
  void TearDown() override {
    SetGameMessageHook_(nullptr);
    ClearReorderStore_();
    LobbyTest::TearDown();
    GameView_FrameTime = 0;
  }

  static NetPlayerRecord* Record(uint32_t id) {
    NetPlayerNode* node = net::FindPlayer(id);
    return node ? &node->record : nullptr;
  }
  // The player last heard at the frame time given.
  static void Heard(uint32_t id, uint32_t at) {
    NetPlayerNode* node = net::FindPlayer(id);
    node->record.lastHeard = at;
    node->heard = true;
  }
  // The flight begins at the frame time given, as the synchronisation ends.
  static void BeginFlight(uint32_t at) {
    GameView_FrameTime = at;
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    net::WatchEveryoneFrom(at);
  }
  static void Expect(uint32_t id, uint8_t sequence, uint8_t cycle) {
    Record(id)->expectedSequence = sequence;
    Record(id)->expectedCycle = cycle;
  }

  // A sequenced packet from the sender: the mark, the message type and a
  // marker byte, behind the short header.
  static std::vector<uint8_t> Sequenced(uint8_t sequence, uint8_t cycle, uint8_t marker = 0, uint32_t sender = 2,
                                        uint8_t type = 35, uint32_t destination = 0, uint32_t gameId = kGame) {
    std::vector<uint8_t> p = GamePacket({NET_SEQUENCED_MARK, type, marker}, sequence);
    pelPut32(p.data() + 4, gameId);
    p[8] = static_cast<uint8_t>((destination << 4) | (sender & 0x0F));
    p[9] = cycle;
    return p;
  }
  // A control message in the lobby form, as SendLobbyFormToAll_ sends it.
  static std::vector<uint8_t> Control(const std::vector<uint8_t>& payload, uint32_t sender = 2,
                                      int32_t destination = -1, uint8_t hops = NET_FORM_HOPS) {
    std::vector<uint8_t> p = LobbyPacket(payload, kGame, destination, hops);
    pelPut32(p.data() + 16, sender);
    return p;
  }
  // Hands a packet to the in-flight handler as from UDP (its relays would go
  // to IPX, which is closed) or from the source given.
  static int32_t Take(const std::vector<uint8_t>& packet, uint32_t source = NET_SOURCE_UDP) {
    const uint32_t header = packet[1] == NET_LONG_HEADER_MARK ? NET_LOBBY_HEADER_SIZE : NET_GAME_HEADER_SIZE;
    return GamePacketHandler(packet.data(), packet.data() + header, source);
  }
};

}  // namespace nettest

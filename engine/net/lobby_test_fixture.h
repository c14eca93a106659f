// A fixture for the lobby's tests: the network open on UDP as 127.0.0.2 with
// one peer, 127.0.0.3, whose endpoint sees every message this machine sends;
// lobby events captured (text blocks copied and released); packets handed to
// the lobby handler as if from IPX, so that their relays go to the peer too.
#pragma once

#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/net/game_messages.h"
#include "engine/net/lobby.h"
#include "engine/net/transport_fixture.h"

namespace nettest {

inline std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Event {
  uint32_t code;
  intptr_t data;
  std::string text;  // of TXTMSG
};

// A message this machine sent: its header and payload.
struct Sent {
  std::vector<uint8_t> header;
  std::vector<uint8_t> payload;
  uint8_t type() const { return payload.empty() ? 0 : payload[0]; }
  uint32_t Word(size_t at) const { return pelGet32(payload.data() + at); }
  uint32_t HeaderWord(size_t at) const { return pelGet32(header.data() + at); }
};

class LobbyTest : public TransportTest {
 protected:
  static inline std::vector<Event> events;
  static inline std::vector<UINT> beeps;

  static void CaptureEvent(uint32_t code, intptr_t data) {
    Event e{code, data, {}};
    if (code == TXTMSG) {
      const auto* block = reinterpret_cast<const TextBlock*>(data);
      e.text = block->text[0] == NET_PLAYER_NOTICE ? std::string(block->text, 5) : std::string(block->text);
      std::free(reinterpret_cast<void*>(data));
    }
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(e);
  }
  static std::vector<Event> Events() {
    std::lock_guard<std::mutex> lock(mutex);
    return events;
  }
  static std::vector<uint32_t> Codes() {
    std::vector<uint32_t> codes;
    for (const Event& e : Events()) codes.push_back(e.code);
    return codes;
  }
  static void ClearEvents() {
    std::lock_guard<std::mutex> lock(mutex);
    events.clear();
  }

  void SetUp() override {
    TransportTest::SetUp();
    events.clear();
    beeps.clear();
    plat::SetMessageBeepSink([](UINT type) { beeps.push_back(type); });
    peer_ = std::make_unique<Endpoint>("127.0.0.3", port);
    ASSERT_TRUE(peer_->bound());
    ASSERT_EQ(_InitMultiPlayer(Start(true, false, {}, {"127.0.0.3"})), NET_STARTED);
    _SetNetCallBackFunction(nullptr, CaptureEvent);
  }
  void TearDown() override {
    TransportTest::TearDown();
    plat::SetMessageBeepSink(nullptr);
    peer_.reset();
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
  }

  // Hands a lobby packet to the handler: the payload behind a long header
  // with the game id, destination, sender and hop count given.
  static int32_t Handle(const std::vector<uint8_t>& payload, int32_t destination = 0, uint32_t sender = 0,
                        uint8_t hops = NET_LOBBY_HOPS) {
    std::vector<uint8_t> packet = LobbyPacket(payload, 0, destination, hops);
    pelPut32(packet.data() + 16, sender);
    return LobbyPacketHandler(packet.data(), packet.data() + NET_LOBBY_HEADER_SIZE, NET_SOURCE_IPX);
  }
  // The same, handed over as a receive thread hands a datagram from the
  // origin: an IPX node (its first byte n, the rest fixed) at the game's
  // socket.
  static int32_t HandleFrom(uint8_t n, const std::vector<uint8_t>& payload, int32_t destination = 0,
                            uint32_t sender = 0, uint8_t hops = NET_LOBBY_HOPS) {
    const uint8_t node[6] = {n, 0, 0, 7, 0x12, 0x34};
    net::OriginScope scope(net::IpxGameOrigin(node));
    return Handle(payload, destination, sender, hops);
  }

  // Everything sent since the last call: a marker goes out last and ends the
  // read, so that nothing sent is missed and nothing is waited for in vain.
  std::vector<Sent> Drain() const {
    const uint8_t marker[] = {0xEE, 'e', 'n', 'd'};
    SendLobbyMessage_(marker, sizeof marker);
    std::vector<Sent> out;
    for (;;) {
      const auto datagram = peer_->Receive();
      const size_t headerSize = datagram.size() > 1 && datagram[1] != 0xFE ? NET_GAME_HEADER_SIZE
                                                                           : NET_LOBBY_HEADER_SIZE;
      if (datagram.size() < headerSize) {
        ADD_FAILURE() << "the marker never came";
        return out;
      }
      Sent s{std::vector<uint8_t>(datagram.begin(), datagram.begin() + static_cast<ptrdiff_t>(headerSize)),
             std::vector<uint8_t>(datagram.begin() + static_cast<ptrdiff_t>(headerSize), datagram.end())};
      if (s.payload == std::vector<uint8_t>(marker, marker + sizeof marker)) return out;
      out.push_back(std::move(s));
    }
  }
  static std::vector<uint8_t> Types(const std::vector<Sent>& sent) {
    std::vector<uint8_t> types;
    for (const Sent& s : sent) types.push_back(s.type());
    return types;
  }

  // Payload builders.
  static std::vector<uint8_t> Words(uint8_t type, std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> p{type};
    for (uint32_t w : words) {
      p.resize(p.size() + 4);
      pelPut32(p.data() + p.size() - 4, w);
    }
    return p;
  }
  static NetPlayerRecord Player(uint32_t id, const char* name, uint8_t status = NET_STATUS_NOT_ACCEPTED,
                                uint32_t squadron = 0) {
    NetPlayerRecord r{};
    r.playerId = id;
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.status = status;
    r.squadron = squadron;
    return r;
  }
  static std::vector<uint8_t> WithPlayer(uint8_t type, uint32_t gameId, const NetPlayerRecord& r) {
    std::vector<uint8_t> p = Words(type, {gameId});
    p.resize(5 + NET_PLAYER_RECORD_SIZE);
    net::WritePlayerRecord(r, p.data() + 5);
    return p;
  }
  static std::vector<uint8_t> WithGame(uint8_t type, const NetGameRecord& g) {
    std::vector<uint8_t> p(1 + NET_GAME_RECORD_SIZE);
    p[0] = type;
    net::WriteGameRecord(g, p.data() + 1);
    return p;
  }
  // Type 23 (or 26) listing the players.
  static std::vector<uint8_t> List(uint8_t type, uint32_t gameId, const std::vector<NetPlayerRecord>& players) {
    std::vector<uint8_t> p = Words(type, {gameId});
    p.push_back(static_cast<uint8_t>(players.size()));
    if (type == LOBBY_LIST_REPLY) p.insert(p.end(), 3, 0);
    for (const NetPlayerRecord& r : players) {
      const size_t at = p.size();
      p.resize(at + NET_LIST_ENTRY_SIZE);
      net::WritePlayerRecord(r, p.data() + at);
    }
    return p;
  }

  // This machine hosts game 0x0200007F ("Host", password flag as given).
  NetGameRecord Host(const char* password = nullptr) {
    NetGameRecord g{};
    g.accepted = 1;
    g.password = password ? 1 : 0;
    if (password) std::strncpy(reinterpret_cast<char*>(g.passwordField), password, 31);
    g.host = Player(0, "Host");
    std::strcpy(g.gameName, "Game");
    EXPECT_EQ(_CreateNewGame(&g), 1);
    _InitApplicantCallBack();
    Drain();
    ClearEvents();
    return g;
  }
  // An applicant joins this machine's game from where handed-over packets
  // come from: its request (proved with the password, when one is given),
  // then its record under the id the host gave it. What was sent is
  // drained. The id, or 0 when the host gave none.
  uint32_t Applicant(NetPlayerRecord record, const char* password = nullptr) {
    static uint32_t temporary = 0xF0000100;
    const uint32_t applicant = ++temporary;
    Handle(JoinRequest(applicant, password), 0, applicant, NET_FORM_HOPS);
    uint32_t id = 0;
    for (const Sent& s : Drain())
      if (s.type() == LOBBY_JOIN_REPLY && s.HeaderWord(20) == applicant) id = s.Word(5);
    if (!id) return 0;
    record.playerId = id;
    Handle(WithPlayer(LOBBY_PLAYER, OwnGameId(), record));
    Drain();
    return id;
  }
  // The key of a password with the salt (the first bytes of a game's
  // nonce). Each key takes a tenth of a second to make: a test makes each
  // one once.
  static std::array<uint8_t, NET_KEY_SIZE> Key(const char* password, const uint8_t* salt) {
    static std::map<std::pair<std::string, std::string>, std::array<uint8_t, NET_KEY_SIZE>> made;
    static std::mutex madeLock;  // the test's thread and a peer's thread
    std::lock_guard<std::mutex> lock(madeLock);
    const auto name =
        std::make_pair(std::string(password), std::string(reinterpret_cast<const char*>(salt), NET_SALT_SIZE));
    auto it = made.find(name);
    if (it != made.end()) return it->second;
    uint8_t field[NET_PASSWORD_SIZE] = {};
    std::strncpy(reinterpret_cast<char*>(field), password, sizeof field);
    std::array<uint8_t, NET_KEY_SIZE> key{};
    EXPECT_TRUE(net::PasswordKey(field, salt, key.data()));
    return made[name] = key;
  }
  // A join request for the own game: the short form, or with a fresh nonce
  // and the proof made with the password.
  static std::vector<uint8_t> JoinRequest(uint32_t applicant, const char* password) {
    std::vector<uint8_t> p = Words(LOBBY_JOIN, {OwnGameId()});
    const char text[] = "Please let me join";
    p.insert(p.end(), text, text + NET_JOIN_TEXT_SIZE);
    if (!password) return p;
    const auto key = Key(password, netLobby.ownGame.passwordField);
    uint8_t nonce[NET_NONCE_SIZE], proof[NET_PROOF_SIZE];
    net::RandomBytes(nonce, sizeof nonce);
    net::Proof(key.data(), LOBBY_JOIN, OwnGameId(), netLobby.ownGame.passwordField, nonce, applicant, proof);
    p.insert(p.end(), nonce, nonce + sizeof nonce);
    p.insert(p.end(), proof, proof + sizeof proof);
    return p;
  }
  // A password check for the own game, with a fresh nonce and the proof made
  // with the password.
  static std::vector<uint8_t> PasswordCheck(const char* password) {
    const auto key = Key(password, netLobby.ownGame.passwordField);
    std::vector<uint8_t> p = Words(LOBBY_PASSWORD_CHECK, {OwnGameId()});
    uint8_t nonce[NET_NONCE_SIZE], proof[NET_PROOF_SIZE];
    net::RandomBytes(nonce, sizeof nonce);
    net::Proof(key.data(), LOBBY_PASSWORD_CHECK, OwnGameId(), netLobby.ownGame.passwordField, nonce, 0, proof);
    p.insert(p.end(), nonce, nonce + sizeof nonce);
    p.insert(p.end(), proof, proof + sizeof proof);
    return p;
  }

  // The peer answers as the host of the game (its 32 bytes given) with the
  // password "pw" does: each password check with its verdict, then a join
  // request whose proof holds with the id 6. Meanwhile the clock is gated
  // below the join timer's second, and opens once the answer has been
  // taken. The join request is kept.
  static void AnswerAsHost(const Endpoint& peer, uint32_t gameId, const uint8_t* hostNonce,
                           std::vector<uint8_t>* request) {
    const auto key = Key("pw", hostNonce);
    for (;;) {
      const auto datagram = peer.Receive();
      if (datagram.size() < NET_LOBBY_HEADER_SIZE + 1) break;
      const uint8_t* payload = datagram.data() + NET_LOBBY_HEADER_SIZE;
      const size_t length = datagram.size() - NET_LOBBY_HEADER_SIZE;
      if (payload[0] == LOBBY_PASSWORD_CHECK && length == NET_CHECK_SIZE) {
        std::vector<uint8_t> verdict(payload, payload + 5 + NET_NONCE_SIZE);
        verdict[0] = LOBBY_PASSWORD_VERDICT;
        verdict.push_back(net::ProofHolds(key.data(), LOBBY_PASSWORD_CHECK, gameId, hostNonce, payload + 5, 0,
                                          payload + 5 + NET_NONCE_SIZE));
        peer.SendTo("127.0.0.2", static_cast<uint16_t>(netTransport.udpPort), LobbyPacket(verdict, gameId));
        continue;
      }
      if (payload[0] != LOBBY_JOIN) continue;
      *request = datagram;
      const uint32_t applicant = pelGet32(datagram.data() + 16);
      if (length != NET_JOIN_PROVED_SIZE ||
          !net::ProofHolds(key.data(), LOBBY_JOIN, gameId, hostNonce, payload + NET_JOIN_SIZE, applicant,
                           payload + NET_JOIN_SIZE + NET_NONCE_SIZE))
        break;
      std::vector<uint8_t> reply = {LOBBY_JOIN_REPLY, 0, 0, 0, 0, 6, 0, 0, 0};
      pelPut32(reply.data() + 1, gameId);
      const auto packet = LobbyPacket(reply, gameId, static_cast<int32_t>(applicant));
      peer.SendTo("127.0.0.2", static_cast<uint16_t>(netTransport.udpPort), packet);
      const int64_t end = TestClock::RealMs() + kWaitMs;
      while (netLobby.joinState.load() != NET_JOIN_ACCEPTED && TestClock::RealMs() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      break;
    }
    TestClock::Open();
  }

  // Waits (at most 10 s) until the game is listed.
  static bool Listed(uint32_t gameId) {
    const int64_t end = TestClock::RealMs() + kWaitMs;
    while (!_GetGameFromID(gameId, nullptr) && TestClock::RealMs() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return _GetGameFromID(gameId, nullptr) == 1;
  }
  // This machine has joined the listed game (id), with its own id, the host
  // (id 1) and itself listed; peers notified.
  void Joined(uint32_t gameId, uint32_t ownId, const char* name = "Me") {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    NetGameRecord g{};
    g.gameId = gameId;
    g.state = NET_GAME_OPEN;
    AddGameToList_(&g);
    netLobby.ownGame = g;
    netLobby.ownPlayer = Player(ownId, name);
    netTransport.currentGameId = gameId;
    netTransport.ownPlayerId = ownId;
    netLobby.joinState = NET_JOIN_ACCEPTED;
    // The host's messages are the ones handed over as from IPX.
    netLobby.hostOrigin = net::PacketOrigin(NET_SOURCE_IPX);
    const NetPlayerRecord host = Player(1, "Host", NET_STATUS_HOST);
    AddPlayerToList_(&host);
    AddPlayerToList_(&netLobby.ownPlayer);
    netEvents.notifyMask = NOTIFY_PEERS;
  }

  static uint32_t OwnGameId() { return netLobby.ownGame.gameId; }

  std::unique_ptr<Endpoint> peer_;
};

}  // namespace nettest

// Strangers on the loopback (127.0.0.5 to 127.0.0.11) send hand-made
// datagrams to a host, to a joined client and to a host in flight, while an
// honest player on 127.0.0.3 plays along. Each hostile datagram is followed
// by an honest one that the machine answers; datagrams on the loopback reach
// the socket in the order they were sent, so when the answer comes the
// hostile one has been handled. The machine's lists, records and handler
// stay as the honest players made them.
#include <random>
#include <string>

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
  }
  void TearDown() override {
    strangers_.clear();
    LobbyTest::TearDown();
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
    uint32_t id = 0;
    while (id == 0) {
      const auto d = peer_->Receive();
      if (d.size() <= NET_LOBBY_HEADER_SIZE) break;
      if (d[NET_LOBBY_HEADER_SIZE] == LOBBY_JOIN_REPLY && pelGet32(d.data() + 20) == kHonestTemporary)
        id = pelGet32(d.data() + NET_LOBBY_HEADER_SIZE + 5);
    }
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

  std::vector<std::unique_ptr<Endpoint>> strangers_;
  std::vector<uint8_t> honestRequest_;
};

// The host's players: id, status and squadron, in list order.
std::vector<std::tuple<uint32_t, uint8_t, uint32_t>> HostsPlayers() {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  std::vector<std::tuple<uint32_t, uint8_t, uint32_t>> out;
  for (NetPlayerNode* n = netLobby.players; n; n = n->next)
    out.emplace_back(n->record.playerId, n->record.status, n->record.squadron);
  return out;
}

TEST_F(Hostile, AHostKeepsItsPasswordItsPlayersAndItself) {
  Host("secret");
  const uint32_t honest = HonestJoin("secret");
  ASSERT_EQ(honest, 2u);
  const auto players = HostsPlayers();
  ASSERT_EQ(players.size(), 2u);

  // What a stranger learns by asking: a nonce, not the password.
  const Endpoint& asker = *strangers_[0];
  ToMachine(asker, LobbyPacket({LOBBY_QUERY, 'q'}));
  SettleHost();
  NetGameRecord announced = netLobby.ownGame;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(announced.passwordField), 32).find("secret"), std::string::npos);

  std::vector<uint8_t> fieldCopied = JoinRequest(0xF0000001, nullptr);
  fieldCopied.insert(fieldCopied.end(), announced.passwordField, announced.passwordField + 32);
  std::vector<uint8_t> madeUp = JoinRequest(0xF0000002, nullptr);
  madeUp.resize(NET_JOIN_PROVED_SIZE, 0x5A);
  NetPlayerRecord renamed = Player(honest, "Stranger", NET_STATUS_ACCEPTED);
  NetPlayerRecord withdrawnHost = Player(1, "Host", NET_STATUS_NOT_ACCEPTED);
  NetPlayerRecord withdrawnHonest = Player(honest, "Honest", NET_STATUS_NOT_ACCEPTED);
  std::vector<uint8_t> chat = Words(LOBBY_CHAT, {kHostGame});
  chat.insert(chat.end(), {'h', 'i', 0});
  const struct {
    const char* what;
    std::vector<uint8_t> packet;
  } cases[] = {
      {"the announced field copied into a join request", From(fieldCopied, 0xF0000001)},
      {"a join request with a made-up proof", From(madeUp, 0xF0000002)},
      {"the honest join request replayed", honestRequest_},
      {"a record for an id never given out", LobbyPacket(WithPlayer(LOBBY_PLAYER, kHostGame, Player(3, "Junk")))},
      {"a record for the honest player's id", LobbyPacket(WithPlayer(LOBBY_PLAYER, kHostGame, renamed))},
      {"a leave for the host", LobbyPacket(Words(LOBBY_LEAVE, {kHostGame, 1}))},
      {"a leave for the honest player", LobbyPacket(Words(LOBBY_LEAVE, {kHostGame, honest}))},
      {"a withdrawal for the host", LobbyPacket(WithPlayer(LOBBY_STATUS, kHostGame, withdrawnHost))},
      {"a withdrawal for the honest player", LobbyPacket(WithPlayer(LOBBY_STATUS, kHostGame, withdrawnHonest))},
      {"a squadron for the honest player", LobbyPacket(Words(LOBBY_SQUADRON, {kHostGame, honest, 0, 5}))},
      {"chat as the honest player", From(chat, honest, -1, kHostGame)},
      {"a request for every record", LobbyPacket({LOBBY_ALL_RECORDS})},
  };
  size_t next = 1;
  for (const auto& c : cases) {
    ToMachine(*strangers_[next++ % strangers_.size()], c.packet);
    const std::vector<uint8_t> seen = SettleHost();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), LOBBY_JOIN_REPLY), 0) << c.what;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), LOBBY_PLAYER), 0) << c.what;
    EXPECT_EQ(HostsPlayers(), players) << c.what;
    EXPECT_TRUE(Events().empty()) << c.what;
    EXPECT_EQ(netLobby.host, 1) << c.what;
    ClearEvents();
  }

  // Garbage of every lobby type from every stranger: nothing listed, no
  // more than the strangers' share of the peer table taken.
  std::mt19937 random(118);
  for (int i = 0; i < 1000; ++i) {
    std::vector<uint8_t> payload(1 + random() % 200);
    for (uint8_t& b : payload) b = static_cast<uint8_t>(random());
    payload[0] = static_cast<uint8_t>(1 + random() % 29);
    if (payload[0] == LOBBY_QUERY) payload[0] = LOBBY_ANNOUNCE;  // a query would be answered like the settling one
    if (payload.size() >= 5 && (i & 1)) pelPut32(payload.data() + 1, kHostGame);
    ToMachine(*strangers_[random() % strangers_.size()], From(payload, random()));
    if (i % 8 == 7) SettleHost();
  }
  SettleHost();
  EXPECT_EQ(HostsPlayers(), players);
  uint32_t strangerPeers = 0;
  for (uint32_t address : Peers())
    if (address && address != Ip("127.0.0.3")) ++strangerPeers;
  EXPECT_LE(strangerPeers, NET_STRANGER_PEERS);

  // The honest player's own withdrawal and leave are taken.
  ToMachine(*peer_, LobbyPacket(WithPlayer(LOBBY_STATUS, kHostGame, withdrawnHonest)));
  ToMachine(*peer_, LobbyPacket(Words(LOBBY_LEAVE, {kHostGame, honest})));
  SettleHost();
  EXPECT_EQ(HostsPlayers().size(), 1u);
  EXPECT_EQ(netLobby.ownGame.accepted, 1);
}

TEST_F(Hostile, ReservationsHoldForTheirApplicantsAndAreBounded) {
  Host();
  const uint32_t honest = 0xF0000042;
  ToMachine(*peer_, From(JoinRequest(honest, nullptr), honest));
  SettleHost();
  // Strangers ask for ids many times over: the honest applicant's id stays
  // its own, and no more ids are given than the lobby holds.
  for (uint32_t i = 0; i < 40; ++i) {
    ToMachine(*strangers_[i % strangers_.size()], From(JoinRequest(0xF0001000 + i, nullptr), 0xF0001000 + i));
    if (i % 8 == 7) SettleHost();
  }
  uint32_t reserved = 0;
  for (const NetIdReservation& r : netLobby.reservations) reserved += r.playerId != 0;
  EXPECT_EQ(reserved + 1, NET_LIST_PLAYERS);  // and the host
  // A stranger's record under the honest applicant's id is not taken; the
  // applicant's own is, under the id it was given.
  ToMachine(*strangers_[0], LobbyPacket(WithPlayer(LOBBY_PLAYER, kHostGame, Player(2, "Stranger"))));
  ToMachine(*peer_, LobbyPacket(WithPlayer(LOBBY_PLAYER, kHostGame, Player(2, "Honest"))));
  SettleHost();
  NetPlayerRecord listed;
  ASSERT_EQ(_GetPlayerFromID(2, &listed), 1);
  EXPECT_STREQ(listed.name, "Honest");
  // Reservations whose records never come lapse: the lobby has room again.
  TestClock::now += NET_RESERVATION_MS + 1000;
  ToMachine(*strangers_[1], From(JoinRequest(0xF0002000, nullptr), 0xF0002000));
  const auto seen = SettleHost();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), LOBBY_JOIN_REPLY), 1);
}

TEST_F(Hostile, AClientTakesWhatOnlyAHostSaysFromItsHostAlone) {
  Joined(kOtherGame, 5);
  NetOrigin host;
  host.source = NET_SOURCE_UDP;
  host.ip = Ip("127.0.0.3");
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    netLobby.hostOrigin = host;
  }
  // The host says something; the client has taken everything before it once
  // the chat has arrived.
  auto settle = [&](const char* text) {
    std::vector<uint8_t> chat = Words(LOBBY_CHAT, {kOtherGame});
    chat.insert(chat.end(), text, text + std::strlen(text) + 1);
    ToMachine(*peer_, From(chat, 1, -1, kOtherGame));
    const int64_t end = TestClock::RealMs() + kWaitMs;
    while (TestClock::RealMs() < end) {
      for (const Event& e : Events())
        if (e.code == TXTMSG && e.text == text) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the host's chat never came";
  };
  settle("ready");
  ClearEvents();

  std::vector<uint8_t> start = Words(LOBBY_START, {kOtherGame});
  start.resize(5 + NET_START_LIST_SIZE);
  net::WriteStartList(StartList{2, {1, 5}}, start.data() + 5);
  std::vector<uint8_t> chat = Words(LOBBY_CHAT, {kOtherGame});
  chat.insert(chat.end(), {'g', 'o', 0});
  const struct {
    const char* what;
    std::vector<uint8_t> packet;
  } cases[] = {
      {"a start", LobbyPacket(start)},
      {"a renumbering of the own id", LobbyPacket(Words(LOBBY_RENUMBER, {kOtherGame, 5, 9}))},
      {"a kick of the own id", LobbyPacket(Words(LOBBY_KICK, {kOtherGame, 5}))},
      {"chat as the host", From(chat, 1, -1, kOtherGame)},
      {"a player list without the client", LobbyPacket(List(LOBBY_PLAYER_LIST, kOtherGame, {Player(1, "Host")}))},
      {"the game gone", LobbyPacket(Words(LOBBY_GAME_GONE, {kOtherGame}))},
      {"a record for a new player", LobbyPacket(WithPlayer(LOBBY_PLAYER, kOtherGame, Player(7, "Junk")))},
      {"a leave for the host", LobbyPacket(Words(LOBBY_LEAVE, {kOtherGame, 1}))},
      {"a leave for the client", LobbyPacket(Words(LOBBY_LEAVE, {kOtherGame, 5}))},
      {"a withdrawal for the host",
       LobbyPacket(WithPlayer(LOBBY_STATUS, kOtherGame, Player(1, "Host", NET_STATUS_NOT_ACCEPTED)))},
  };
  int n = 0;
  for (const auto& c : cases) {
    ToMachine(*strangers_[static_cast<size_t>(n) % strangers_.size()], c.packet);
    settle(("sync " + std::to_string(n++)).c_str());
    EXPECT_EQ(Codes(), std::vector<uint32_t>{TXTMSG}) << c.what;  // the host's alone
    EXPECT_EQ(netLobby.ownPlayer.playerId, 5u) << c.what;
    EXPECT_EQ(OwnGameId(), kOtherGame) << c.what;
    EXPECT_EQ(_GetPlayerFromID(5, nullptr), 1) << c.what;
    EXPECT_EQ(_GetApplicantStatus(1), NET_STATUS_HOST) << c.what;
    EXPECT_EQ(_GetPlayerFromID(7, nullptr), 0) << c.what;
    EXPECT_EQ(netTransport.handler.load(), LobbyPacketHandler) << c.what;
    EXPECT_TRUE(beeps.empty()) << c.what;
    ClearEvents();
  }
  // From the host the start is taken.
  ToMachine(*peer_, LobbyPacket(start));
  const int64_t end = TestClock::RealMs() + kWaitMs;
  while (netTransport.handler.load() != GamePacketHandler && TestClock::RealMs() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(Codes(), std::vector<uint32_t>{STARTGAME});
}

TEST_F(Hostile, InFlightStrangersDatagramsCountForNothing) {
  Host();
  const uint32_t honest = HonestJoin(nullptr);
  ASSERT_EQ(honest, 2u);
  ASSERT_NE(_StartGame(), nullptr);
  Drain();
  // A sequenced packet from player 2, its cycle far ahead of the expected:
  // from the player it is the fatal error.
  auto farAhead = [](uint8_t sequence) {
    std::vector<uint8_t> p = GamePacket({0x91, 40, 1, 2}, sequence);
    pelPut32(p.data() + 4, kHostGame);
    p[9] = 100;
    return p;
  };
  auto settle = [&] {
    while (!peer_->Receive(20).empty()) {
    }
    std::vector<uint8_t> query = GamePacket({NET_CONTROL_QUERY});
    pelPut32(query.data() + 4, kHostGame);
    ToMachine(*peer_, query);
    for (;;) {
      const auto d = peer_->Receive();
      if (d.size() <= NET_LOBBY_HEADER_SIZE) return false;
      if (d[1] == 0xFE && d[NET_LOBBY_HEADER_SIZE] == LOBBY_ANNOUNCE) return true;
    }
  };
  std::mt19937 random(118);
  for (int i = 0; i < 2000; ++i) {
    std::vector<uint8_t> p = i % 2 ? farAhead(static_cast<uint8_t>(random() % 128)) : GamePacket({});
    if (i % 2 == 0) {
      p.resize(NET_GAME_HEADER_SIZE + 1 + random() % 40);
      for (size_t k = NET_GAME_HEADER_SIZE; k < p.size(); ++k) p[k] = static_cast<uint8_t>(random());
      p[1] = static_cast<uint8_t>(random() % 128);
      p[2] = static_cast<uint8_t>(p.size() - NET_GAME_HEADER_SIZE);
      p[3] = NetChecksum_(p.data() + NET_GAME_HEADER_SIZE, p[2]);
      pelPut32(p.data() + 4, kHostGame);
      p[8] = static_cast<uint8_t>(random() % 3);
      p[9] = static_cast<uint8_t>(random());
    }
    ToMachine(*strangers_[static_cast<size_t>(i) % strangers_.size()], p);
    if (i % 8 == 7) ASSERT_TRUE(settle());
  }
  ASSERT_TRUE(settle());
  EXPECT_EQ(netTransport.handler.load(), GamePacketHandler);
  ToMachine(*peer_, farAhead(5));
  const int64_t end = TestClock::RealMs() + kWaitMs;
  while (netTransport.handler.load() != NullPacketHandler && TestClock::RealMs() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(netTransport.handler.load(), NullPacketHandler);
}

}  // namespace hostile
}  // namespace nettest

// A host, a joined client and a host in flight against strangers
// (hostile_fixture.h): the machine's lists, records and handler stay as the
// honest players made them, and an honest applicant is answered whatever the
// strangers do.
#include <random>
#include <string>
#include <thread>

#include "engine/net/hostile_fixture.h"

namespace nettest {
namespace hostile {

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
    ToMachine(*strangers_[next++ % (strangers_.size() - 1)], c.packet);
    ToMachine(Neighbour(), c.packet);  // the honest player's address, another port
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
  EXPECT_EQ(Accepted(), 1);
}

TEST_F(Hostile, ReservationsHoldForTheirApplicantsOnePerMachineAndAreBounded) {
  Host();
  // One machine asks for ids many times over, from two of its ports: it
  // holds one reservation, and an honest applicant right after is answered.
  const Endpoint& greedy = *strangers_[0];
  const Endpoint greedyToo("127.0.0.5", 0);
  for (uint32_t i = 0; i < 20; ++i) {
    ToMachine(i % 2 ? greedyToo : greedy, From(JoinRequest(0xF0001000 + i, nullptr), 0xF0001000 + i));
    if (i % 8 == 7) SettleHost();
  }
  SettleHost();
  auto reserved = [] {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    uint32_t n = 0;
    for (const NetIdReservation& r : netLobby.reservations) n += r.playerId != 0;
    return n;
  };
  EXPECT_EQ(reserved(), 1u);
  const uint32_t honest = 0xF0000042;
  ToMachine(*peer_, From(JoinRequest(honest, nullptr), honest));
  const uint32_t honestId = AwaitJoinReply(*peer_, honest);
  ASSERT_EQ(honestId, 3u);  // 2 is the greedy machine's
  // Many machines: no more ids are given than the lobby holds, and the
  // honest applicant's id stays its own.
  const auto machines = Machines(20);
  for (uint32_t i = 0; i < 40; ++i) {
    ToMachine(*machines[i % machines.size()], From(JoinRequest(0xF0002000 + i, nullptr), 0xF0002000 + i));
    if (i % 8 == 7) SettleHost();
  }
  SettleHost();
  EXPECT_EQ(reserved() + 1, NET_LIST_PLAYERS);  // and the host
  // A stranger's record under the honest applicant's id is not taken; the
  // applicant's own is.
  ToMachine(*strangers_[1], LobbyPacket(WithPlayer(LOBBY_PLAYER, kHostGame, Player(honestId, "Stranger"))));
  ToMachine(Neighbour(), LobbyPacket(WithPlayer(LOBBY_PLAYER, kHostGame, Player(honestId, "Neighbour"))));
  ToMachine(*peer_, LobbyPacket(WithPlayer(LOBBY_PLAYER, kHostGame, Player(honestId, "Honest"))));
  SettleHost();
  NetPlayerRecord listed;
  ASSERT_EQ(_GetPlayerFromID(honestId, &listed), 1);
  EXPECT_STREQ(listed.name, "Honest");
  // Reservations whose records never come lapse: the lobby has room again.
  TestClock::now += NET_RESERVATION_MS + 1000;
  ToMachine(*strangers_[1], From(JoinRequest(0xF0003000, nullptr), 0xF0003000));
  const auto seen = SettleHost();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), LOBBY_JOIN_REPLY), 1);
}

// One machine (127.0.0.9) asks to join again and again and sends its record
// under each id it is given, as a new program of the machine would: it holds
// one place, id 2, which each newer record takes over (not accepted any
// more: the accepted count goes back), from another port of the machine too
// (a restarted program). An honest applicant after it has a place of its
// own.
TEST_F(Hostile, AMachineHoldsOnePlaceWhichItsNewRequestTakesOver) {
  Host();
  const Endpoint& greedy = *strangers_[4];
  const Endpoint restarted("127.0.0.9", 0);
  ASSERT_TRUE(restarted.bound());
  ASSERT_EQ(JoinAs(greedy, 0xF0000200, Player(0, "Greedy0")), 2u);
  ASSERT_EQ(_SetApplicantStatus(2, NET_STATUS_ACCEPTED), 1);
  ASSERT_EQ(Accepted(), 2);
  ClearEvents();
  for (uint32_t i = 1; i <= 16; ++i)
    EXPECT_EQ(JoinAs(i % 2 ? restarted : greedy, 0xF0000200 + i, Player(0, ("Greedy" + std::to_string(i)).c_str())), 2u)
        << i;
  using Place = std::tuple<uint32_t, uint8_t, uint32_t>;
  EXPECT_EQ(HostsPlayers(), (std::vector<Place>{{1, NET_STATUS_HOST, 0}, {2, NET_STATUS_NOT_ACCEPTED, 0}}));
  NetPlayerRecord listed{};
  ASSERT_EQ(_GetPlayerFromID(2, &listed), 1);
  EXPECT_STREQ(listed.name, "Greedy16");
  EXPECT_EQ(Accepted(), 1);
  std::vector<uint32_t> replaced;
  for (int i = 0; i < 16; ++i) replaced.insert(replaced.end(), {APPLICANTGONE, NEWAPPLICANT});
  EXPECT_EQ(Codes(), replaced);
  // The place is the newest program's: the one before it speaks for it no
  // more.
  ToMachine(restarted, LobbyPacket(Words(LOBBY_LEAVE, {kHostGame, 2})));
  SettleHost();
  EXPECT_EQ(_GetPlayerFromID(2, nullptr), 1);
  ClearEvents();
  EXPECT_EQ(HonestJoin(nullptr), 3u);
}

TEST_F(Hostile, AClientTakesWhatOnlyAHostSaysFromItsHostAlone) {
  Joined(kOtherGame, 5);
  const NetOrigin host = net::UdpGameOrigin(Ip("127.0.0.3"));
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
    ToMachine(*strangers_[static_cast<size_t>(n) % (strangers_.size() - 1)], c.packet);
    ToMachine(Neighbour(), c.packet);  // the host's address, another port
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
    if (i % 8 == 7) {
      ASSERT_TRUE(settle());
    }
  }
  ASSERT_TRUE(settle());
  EXPECT_EQ(netTransport.handler.load(), GamePacketHandler);
  EXPECT_EQ(_GetPlayerFromID(2, nullptr), 1);
  ToMachine(*peer_, farAhead(5));
  const int64_t end = TestClock::RealMs() + kWaitMs;
  while (netTransport.handler.load() != NullPacketHandler && TestClock::RealMs() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(netTransport.handler.load(), NullPacketHandler);
}

// Fourteen machines keep asking for games, more than the strangers' share
// of the peer table holds; an honest applicant on a machine the table does
// not list (127.0.0.4, at the game's port) checks its password, joins and is
// listed: every answer reaches it, and once listed it has a slot.
TEST_F(Hostile, StrangersFillingThePeerTableShutNoApplicantOut) {
  Host("secret");
  const auto machines = Machines(14);
  const Endpoint applicant("127.0.0.4", static_cast<uint16_t>(netTransport.udpPort));
  ASSERT_TRUE(applicant.bound());
  auto talk = [&] {
    for (size_t i = 0; i < machines.size(); ++i) {
      ToMachine(*machines[i], LobbyPacket({LOBBY_QUERY, 'q'}));
      if (i % 8 == 7) SettleHost();
    }
    SettleHost();
    const auto peers = Peers();
    EXPECT_EQ(std::count_if(peers.begin(), peers.end(), [](uint32_t a) { return (a & 0xFFFFFF) == 0x01007F; }),
              static_cast<ptrdiff_t>(NET_STRANGER_PEERS));
  };
  talk();
  const auto before = Peers();
  EXPECT_EQ(std::count(before.begin(), before.end(), Ip("127.0.0.4")), 0);

  for (const char* typed : {"guess", "secret"}) {
    const std::vector<uint8_t> check = PasswordCheck(typed);
    ToMachine(applicant, LobbyPacket(check, kHostGame));
    const auto verdict = Await(applicant, LOBBY_PASSWORD_VERDICT);
    ASSERT_EQ(verdict.size(), NET_LOBBY_HEADER_SIZE + NET_VERDICT_SIZE) << typed;
    EXPECT_EQ(std::memcmp(verdict.data() + NET_LOBBY_HEADER_SIZE + 5, check.data() + 5, NET_NONCE_SIZE), 0);
    EXPECT_EQ(verdict.back(), std::string(typed) == "secret" ? 1 : 0) << typed;
  }
  talk();
  const uint32_t temporary = 0xF0000777;
  ToMachine(applicant, From(JoinRequest(temporary, "secret"), temporary));
  const auto reply = Await(applicant, LOBBY_JOIN_REPLY);
  ASSERT_EQ(reply.size(), NET_LOBBY_HEADER_SIZE + 9u);
  EXPECT_EQ(pelGet32(reply.data() + 20), temporary);
  const uint32_t id = pelGet32(reply.data() + NET_LOBBY_HEADER_SIZE + 5);
  NetPlayerRecord record = Player(id, "Honest");
  record.ipAddress = Ip("127.0.0.4");
  ToMachine(applicant, LobbyPacket(WithPlayer(LOBBY_PLAYER, kHostGame, record)));
  SettleHost();
  EXPECT_EQ(_GetApplicantStatus(id), NET_STATUS_NOT_ACCEPTED);
  const auto after = Peers();
  EXPECT_EQ(std::count(after.begin(), after.end(), Ip("127.0.0.4")), 1);
  // Accepted, it hears what the host says to its players.
  ASSERT_EQ(_SetApplicantStatus(id, NET_STATUS_ACCEPTED), 1);
  EXPECT_EQ(Await(applicant, LOBBY_STATUS).size(), NET_LOBBY_HEADER_SIZE + 5 + NET_PLAYER_RECORD_SIZE);
}

// Strangers announce the game of the machine 127.0.0.3 (its id is its
// address) to a searching client before its host does: from other addresses,
// from the host's address on another port, from another address at the
// game's port. None is listed; the host's own announcement is, and its game
// keeps the host's origin. A stranger announcing its own game is listed.
TEST_F(Hostile, AGameIsListedOnlyFromTheAddressItsIdNames) {
  _InitNewGameCallBack();
  Drain();
  const Endpoint atGamePort("127.0.0.6", static_cast<uint16_t>(netTransport.udpPort));
  ASSERT_TRUE(atGamePort.bound());
  NetGameRecord game{};
  game.gameId = kOtherGame;
  game.state = NET_GAME_OPEN;
  game.password = 1;
  for (const Endpoint* stranger : {static_cast<const Endpoint*>(strangers_[0].get()), &Neighbour(), &atGamePort})
    ToMachine(*stranger, LobbyPacket(WithGame(LOBBY_ANNOUNCE, game)));
  NetGameRecord own = game;
  own.gameId = 0x0600007F;
  own.password = 0;
  ToMachine(atGamePort, LobbyPacket(WithGame(LOBBY_ANNOUNCE, own)));
  ToMachine(*peer_, LobbyPacket(WithGame(LOBBY_ANNOUNCE, game)));
  ASSERT_TRUE(Listed(kOtherGame));
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{NEWGAMEFOUND, NEWGAMEFOUND}));
  EXPECT_EQ(_GetGameFromID(0x0600007F, nullptr), 1);
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  const NetGameNode* listed = net::FindGame(kOtherGame);
  ASSERT_NE(listed, nullptr);
  EXPECT_TRUE(listed->origin == net::UdpGameOrigin(Ip("127.0.0.3")));
}

// IPX travels in UDP datagrams that name their sender's node, whose first
// four bytes are an IPv4 address. This machine searches for games over IPX
// too; strangers announce the game of 127.0.0.3 before its host does: from
// 127.0.0.6 at the game's socket naming the host's node, and naming its own;
// from the host's address at another port naming the host's node. None is
// listed or relayed; the host's own announcement is. Then this machine hosts:
// a query naming a third machine's node is answered to no one (a stranger
// would have the answer sent there); the same machine naming its own node
// is answered.
TEST_F(Hostile, AnIpxDatagramCountsOnlyFromTheAddressItsNodeNames) {
  ASSERT_NO_FATAL_FAILURE(ReopenWithIpx());
  _InitNewGameCallBack();
  Drain();
  // The host's node ends in 0x12 0x34, the strangers' in 0x66 0x66.
  const Endpoint strangerAtSocket("127.0.0.6", ipxPort, true);
  const Endpoint hostAtSocket("127.0.0.3", ipxPort, true);
  ASSERT_TRUE(strangerAtSocket.bound() && hostAtSocket.bound());
  NetGameRecord game{};
  game.gameId = kOtherGame;
  game.state = NET_GAME_OPEN;
  std::strcpy(game.gameName, "Forged");
  const auto forged = LobbyPacket(WithGame(LOBBY_ANNOUNCE, game));
  ToIpx(strangerAtSocket, "127.0.0.3", 0x6666, forged);
  ToIpx(strangerAtSocket, "127.0.0.6", 0x6666, forged);
  ToIpx(Neighbour(), "127.0.0.3", 0x6666, forged);
  std::strcpy(game.gameName, "Honest");
  ToIpx(hostAtSocket, "127.0.0.3", 0x1234, LobbyPacket(WithGame(LOBBY_ANNOUNCE, game)));
  ASSERT_TRUE(Listed(kOtherGame));
  EXPECT_EQ(Codes(), std::vector<uint32_t>{NEWGAMEFOUND});
  NetGameRecord listed{};
  ASSERT_EQ(_GetGameFromID(kOtherGame, &listed), 1);
  EXPECT_STREQ(listed.gameName, "Honest");
  const uint8_t hostNode[6] = {127, 0, 0, 3, 0x12, 0x34};
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    EXPECT_TRUE(net::FindGame(kOtherGame)->origin == net::IpxGameOrigin(hostNode));
  }
  // Relayed to the UDP peer: the host's announcement alone.
  std::vector<std::string> relayed;
  for (const Sent& sent : Drain())
    if (sent.type() == LOBBY_ANNOUNCE) relayed.emplace_back(net::ReadGameRecord(sent.payload.data() + 1).gameName);
  EXPECT_EQ(relayed, std::vector<std::string>{"Honest"});

  Host();
  const Endpoint& asker = *strangers_[2];
  const Endpoint victim("127.0.0.50", asker.port());
  ASSERT_TRUE(victim.bound());
  const auto query = LobbyPacket({LOBBY_QUERY, 'q'});
  ToIpx(asker, "127.0.0.50", 0x6666, query);
  ToIpx(asker, "127.0.0.7", 0x6666, query);
  const auto answer = asker.Receive();
  ASSERT_GT(answer.size(), 10 + NET_LOBBY_HEADER_SIZE);
  EXPECT_EQ(answer[10 + NET_LOBBY_HEADER_SIZE], LOBBY_ANNOUNCE);
  EXPECT_TRUE(victim.Receive(0).empty());
}

// A client listed a game with a password; its host draws a new nonce and
// announces it. The listed record takes it (not from a stranger on the
// host's address), and the right password is still right: the check and the
// join prove it under the new nonce.
TEST_F(Hostile, AClientThatListedAGameProvesItsPasswordUnderTheHostsNewNonce) {
  NetGameRecord game{};
  game.gameId = kOtherGame;
  game.state = NET_GAME_OPEN;
  game.password = 1;
  net::RandomBytes(game.passwordField, NET_HOST_NONCE_SIZE);
  ToMachine(*peer_, LobbyPacket(WithGame(LOBBY_ANNOUNCE, game)));
  ASSERT_TRUE(Listed(kOtherGame));
  auto listedNonce = [] {
    NetGameRecord g{};
    _GetGameFromID(kOtherGame, &g);
    return std::vector<uint8_t>(g.passwordField, g.passwordField + NET_HOST_NONCE_SIZE);
  };
  NetGameRecord renewed = game;
  net::RandomBytes(renewed.passwordField + NET_SALT_SIZE, NET_HOST_NONCE_SIZE - NET_SALT_SIZE);
  NetGameRecord forged = game;
  net::RandomBytes(forged.passwordField + NET_SALT_SIZE, NET_HOST_NONCE_SIZE - NET_SALT_SIZE);
  const std::vector<uint8_t> renewedNonce(renewed.passwordField, renewed.passwordField + NET_HOST_NONCE_SIZE);
  ToMachine(*peer_, LobbyPacket(WithGame(LOBBY_ANNOUNCE, renewed)));
  const int64_t end = TestClock::RealMs() + kWaitMs;
  while (listedNonce() != renewedNonce && TestClock::RealMs() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(listedNonce(), renewedNonce);
  // The stranger's, then the host's accepted count: once that is taken, so
  // is the stranger's announcement, or not.
  ToMachine(Neighbour(), LobbyPacket(WithGame(LOBBY_ANNOUNCE, forged)));
  ToMachine(*peer_, LobbyPacket(Words(LOBBY_GAME_STATUS, {kOtherGame}) + std::vector<uint8_t>{7}));
  NetGameRecord listed{};
  while (listed.accepted != 7 && TestClock::RealMs() < end) {
    _GetGameFromID(kOtherGame, &listed);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(listed.accepted, 7);
  EXPECT_EQ(listedNonce(), renewedNonce);
  Drain();

  std::vector<uint8_t> request;
  std::thread host([&] { AnswerAsHost(*peer_, kOtherGame, renewed.passwordField, &request); });
  char typed[32] = "pw";
  EXPECT_EQ(_CheckPassword(kOtherGame, typed), 1);
  TestClock::Gate(500);
  NetPlayerRecord me = Player(0, "Me");
  EXPECT_EQ(_JoinGame(kOtherGame, &me), 0);
  host.join();
  _InitPeerCallBack();  // as the front end does, ending the handler's wait
  EXPECT_EQ(request.size(), NET_LOBBY_HEADER_SIZE + NET_JOIN_PROVED_SIZE);
}

// Password checks and proved join requests from one machine: a few are
// judged at once, those beyond are answered as wrong ones are (a verdict of
// 0, no join reply); other machines keep theirs, and time gives more.
TEST_F(Hostile, PasswordAttemptsBeyondAFewASecondAreAnsweredAsWrong) {
  Host("secret");
  TestClock::Freeze();
  auto verdict = [&](const Endpoint& from) {
    const std::vector<uint8_t> check = PasswordCheck("secret");
    ToMachine(from, LobbyPacket(check, kHostGame));
    for (auto d = from.Receive(); d.size() > NET_LOBBY_HEADER_SIZE; d = from.Receive())
      if (d[NET_LOBBY_HEADER_SIZE] == LOBBY_PASSWORD_VERDICT &&
          std::memcmp(d.data() + NET_LOBBY_HEADER_SIZE + 5, check.data() + 5, NET_NONCE_SIZE) == 0)
        return int(d.back());
    return -1;
  };
  std::vector<int> verdicts;
  for (uint32_t i = 0; i < NET_ATTEMPT_BURST + 2; ++i) verdicts.push_back(verdict(*peer_));
  std::vector<int> expected(NET_ATTEMPT_BURST + 2, 0);
  std::fill(expected.begin(), expected.begin() + NET_ATTEMPT_BURST, 1);
  EXPECT_EQ(verdicts, expected);
  // The same machine from another port counts against the same attempts.
  EXPECT_EQ(verdict(Neighbour()), 0);
  // A right join request beyond the attempts: no id.
  ToMachine(*peer_, From(JoinRequest(0xF0000101, "secret"), 0xF0000101));
  auto seen = SettleHost();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), LOBBY_JOIN_REPLY), 0);
  // Another machine has attempts of its own.
  EXPECT_EQ(verdict(*strangers_[0]), 1);
  // As time passes, one more attempt each NET_ATTEMPT_INTERVAL_MS.
  TestClock::now += NET_ATTEMPT_INTERVAL_MS;
  ToMachine(*peer_, From(JoinRequest(0xF0000102, "secret"), 0xF0000102));
  seen = SettleHost();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), LOBBY_JOIN_REPLY), 1);
  EXPECT_EQ(verdict(*peer_), 0);
  TestClock::now += 2 * NET_ATTEMPT_INTERVAL_MS;
  EXPECT_EQ(verdict(*peer_), 1);
  EXPECT_EQ(verdict(*peer_), 1);
  EXPECT_EQ(verdict(*peer_), 0);
  TestClock::Thaw();
}

}  // namespace hostile
}  // namespace nettest

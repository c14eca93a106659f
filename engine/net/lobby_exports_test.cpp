// The lobby's exports: ids around gaps, the accepted count and the quiet
// status bit, chat, the start, joining (against a peer that answers as a
// host), passwords, kicks, withdrawals and the events they raise.
#include <chrono>
#include <thread>

#include "engine/net/lobby_test_fixture.h"
#include "platform/system.h"
#include "testing/test_window.h"

namespace nettest {
namespace {

using LobbyExports = LobbyTest;

// The bytes 7F 00 00 02 read as a little-endian word, so 127.0.0.2. A game hosted here takes its
// id from the own address, which is why Host() gives this value below.
constexpr uint32_t kHostGame = 0x0200007F;
constexpr uint32_t kOtherGame = 0x0300007F;  // the peer's address

// Both searches return the lowest unused number, not one past the highest, so an id can come back
// into use as soon as its holder is gone.
TEST_F(LobbyExports, GameAndPlayerIdsFillTheFirstGap) {
  netTransport.ownIp = 0;  // no address to name the game by
  _InitApplicantCallBack();
  // Ids 2, 3 and 5 leave 4 as the first gap. A search that took the highest id plus one would give
  // 6 and fail the check below.
  for (uint32_t id : {2u, 3u, 5u}) {
    NetGameRecord g{};
    g.gameId = id;
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    AddGameToList_(&g);
  }
  NetGameRecord game{};
  game.host = Player(0, "Host");
  ASSERT_EQ(_CreateNewGame(&game), 1);
  EXPECT_EQ(game.gameId, 4u);
  EXPECT_EQ(_GetCurrentGameID(), 4u);
  // The host holds id 1, so applicants count up from 2.
  ASSERT_EQ(Applicant(Player(0, "Two")), 2u);
  ASSERT_EQ(Applicant(Player(0, "Three")), 3u);
  ASSERT_EQ(Applicant(Player(0, "Four")), 4u);
  // The words are the game, 4, and the leaving player, 3. With 1, 2 and 4 still listed, 3 is the
  // lowest free id again.
  Handle(Words(LOBBY_LEAVE, {4, 3}));
  ASSERT_EQ(_GetPlayerFromID(3, nullptr), 0);
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  EXPECT_EQ(NewPlayerID_(), 3u);
}

// With no address to use, creation depends on a free number. When there is none it must fail
// before it touches the host flag or the own game, and before it sends anything.
TEST_F(LobbyExports, NoFreeGameIdLeavesTheOwnGameAlone) {
  netTransport.ownIp = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    // Takes every id from 2 to 999, which is the whole range the search may hand out.
    for (uint32_t id = 2; id < 1000; ++id) {
      NetGameRecord g{};
      g.gameId = id;
      AddGameToList_(&g);
    }
  }
  NetGameRecord game{};
  EXPECT_EQ(_CreateNewGame(&game), 0);
  EXPECT_EQ(netLobby.host, 0);
  EXPECT_EQ(OwnGameId(), 0u);
  EXPECT_TRUE(Drain().empty());
}

// A status change has two effects, the game's accepted count and the player's own record, each
// sent in its own packet. The quiet bit suppresses only the second.
TEST_F(LobbyExports, StatusChangesCountAcceptedPlayersAndBit7KeepsTheRecordQuiet) {
  const NetGameRecord game = Host();
  EXPECT_EQ(game.gameId, kHostGame);
  ASSERT_EQ(Applicant(Player(0, "Alpha")), 2u);
  EXPECT_EQ(_SetApplicantStatus(2, NET_STATUS_ACCEPTED), 1);
  auto sent = Drain();
  ASSERT_EQ(Types(sent), (std::vector<uint8_t>{LOBBY_GAME_STATUS, LOBBY_STATUS}));
  // Byte 5 follows the type byte and the four-byte game id. It counts the host too: 2 is the host
  // and Alpha, and it falls to 1 when Alpha is turned down.
  EXPECT_EQ(sent[0].payload[5], 2);
  EXPECT_EQ(net::ReadPlayerRecord(sent[1].payload.data() + 5).status, NET_STATUS_ACCEPTED);
  EXPECT_EQ(_SetApplicantStatus(2, NET_STATUS_ACCEPTED), 1);  // no change: nothing sent
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(_SetApplicantStatus(2, NET_STATUS_NOT_ACCEPTED | NET_STATUS_QUIET), 1);
  sent = Drain();
  ASSERT_EQ(Types(sent), std::vector<uint8_t>{LOBBY_GAME_STATUS});
  EXPECT_EQ(sent[0].payload[5], 1);
  // The quiet bit steers the sending only and is stripped before the status is stored.
  EXPECT_EQ(_GetApplicantStatus(2), NET_STATUS_NOT_ACCEPTED);
  // An unknown player gives 0 when setting but -1 when reading, since 0 could not be told from a
  // stored status as clearly.
  EXPECT_EQ(_SetApplicantStatus(9, NET_STATUS_ACCEPTED), 0);
  EXPECT_EQ(_GetApplicantStatus(9), -1);
}

TEST_F(LobbyExports, ChatIsRefusedWithoutTextGameOrAddressee) {
  netTransport.ownPlayerId = 3;
  // Each of the four calls spoils one argument: null text, zero length, no game, no addressee.
  // None may leave a packet behind.
  EXPECT_EQ(_SendGameChatMsg(nullptr, 5, 7, 0xFFFFFFFF), 0);
  EXPECT_EQ(_SendGameChatMsg("hi", 0, 7, 0xFFFFFFFF), 0);
  EXPECT_EQ(_SendGameChatMsg("hi", 2, 0xFFFFFFFF, 0xFFFFFFFF), 0);
  EXPECT_EQ(_SendGameChatMsg("hi", 2, 7, 0), 0);
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(_SendGameChatMsg("hi there", 8, 7, 4), 1);
  const auto sent = Drain();
  ASSERT_EQ(sent.size(), 1u);
  // One type byte, the game id as a little-endian word, the eight characters and a closing zero
  // that the given length does not include: 14 bytes in all.
  EXPECT_EQ(sent[0].payload, (std::vector<uint8_t>{LOBBY_CHAT, 7, 0, 0, 0, 'h', 'i', ' ', 't', 'h', 'e', 'r', 'e', 0}));
  EXPECT_EQ(sent[0].header[8], NET_FORM_HOPS);
  // Header words 16 and 20 hold the sender and the addressee, so the payload need not repeat them.
  EXPECT_EQ(sent[0].HeaderWord(16), 3u);
  EXPECT_EQ(sent[0].HeaderWord(20), 4u);
}

TEST_F(LobbyExports, StartKeepsHostAndAcceptedRenumbersAndSwitchesToFlight) {
  Host();
  // The three become players 2, 3 and 4. Bravo is never accepted, so the start has to close the
  // gap at 3.
  NetPlayerRecord alpha = Player(0, "Alpha"), bravo = Player(0, "Bravo"), charlie = Player(0, "Charlie");
  alpha.ipAddress = Ip("127.0.0.3");
  charlie.ipAddress = Ip("127.0.0.4");
  for (const NetPlayerRecord& p : {alpha, bravo, charlie}) ASSERT_NE(Applicant(p), 0u);
  _SetApplicantStatus(2, NET_STATUS_ACCEPTED);
  _SetApplicantStatus(4, NET_STATUS_ACCEPTED);
  Drain();
  const StartList* list = _StartGame();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 3u);
  // The list holds the old ids in their new order: a player's new number is his index plus one, so
  // old id 4 at index 2 becomes 3.
  EXPECT_EQ(std::vector<uint32_t>(list->ids, list->ids + 3), (std::vector<uint32_t>{1, 2, 4}));
  const auto sent = Drain();
  std::vector<uint8_t> expected = {16, 16, 16};
  // One renumbering packet goes out for each of the three players, then five copies of the start
  // packet, and the order matters to this check.
  expected.insert(expected.end(), 5, LOBBY_START);
  ASSERT_EQ(Types(sent), expected);
  EXPECT_EQ(sent[2].Word(5), 4u);  // Charlie's old id
  EXPECT_EQ(sent[2].Word(9), 3u);  // and new number
  StartList wire = net::ReadStartList(sent[3].payload.data() + 5);
  EXPECT_EQ(wire.count, 3u);
  EXPECT_EQ(wire.ids[2], 4u);
  // The host's own list as the clients renumber theirs.
  NetPlayerRecord r;
  // Charlie now answers to 3, the number Bravo had, and nobody is left under 4.
  ASSERT_EQ(_GetPlayerFromID(3, &r), 1);
  EXPECT_STREQ(r.name, "Charlie");
  EXPECT_EQ(_GetPlayerFromID(4, nullptr), 0);
  EXPECT_EQ(netTransport.ownPlayerId.load(), 1u);
  // The peers are the players' addresses.
  EXPECT_EQ(Peers()[0], Ip("127.0.0.3"));
  // The host has no entry of its own, so two other players fill two slots and the next one is
  // zero.
  EXPECT_EQ(Peers()[1], Ip("127.0.0.4"));
  EXPECT_EQ(Peers()[2], 0u);
  // From here packets are received and built in the flight form, and the lobby raises no more
  // events.
  EXPECT_EQ(netTransport.handler.load(), GamePacketHandler);
  EXPECT_EQ(netTransport.builder.load(), BuildGameHeader_);
  EXPECT_EQ(netEvents.lobbyEvents.load(), 0);
  EXPECT_EQ(netEvents.notifyMask.load(), 0u);
}

TEST_F(LobbyExports, AtMostSixteenPlayersMeetAndFifteenFly) {
  Host();
  // The host is player 1, so ids 2 to NET_LIST_PLAYERS fill the list exactly.
  for (uint32_t id = 2; id <= NET_LIST_PLAYERS; ++id) {
    ASSERT_EQ(Applicant(Player(0, "P")), id);
    _SetApplicantStatus(id, NET_STATUS_ACCEPTED);
  }
  EXPECT_EQ(Applicant(Player(0, "P")), 0u);  // the lobby is full
  // Everyone listed is accepted, yet the start takes one fewer than the lobby holds, and player 16
  // is dropped from the list.
  EXPECT_EQ(_StartGame()->count, NET_MAX_FLYING);
  EXPECT_EQ(_GetPlayerFromID(15, nullptr), 1);
  EXPECT_EQ(_GetPlayerFromID(16, nullptr), 0);
}

TEST_F(LobbyExports, JoiningTakesTheIdTheHostAddressesToTheApplicant) {
  // The peer announces a game with a password: a nonce where the field was.
  NetGameRecord g{};
  g.gameId = kOtherGame;
  g.state = NET_GAME_OPEN;
  g.password = 1;
  net::RandomBytes(g.passwordField, sizeof g.passwordField);
  peer_->SendTo("127.0.0.2", static_cast<uint16_t>(netTransport.udpPort), LobbyPacket(WithGame(LOBBY_ANNOUNCE, g)));
  ASSERT_TRUE(Listed(kOtherGame));
  Drain();

  std::vector<uint8_t> request;
  // The password check and the join both wait for a reply, so the host's side has to run on
  // another thread. It writes to request, which must not be read before the thread is joined.
  std::thread host([&] { AnswerAsHost(*peer_, kOtherGame, g.passwordField, &request); });
  char wrong[32] = "nope";
  EXPECT_EQ(_CheckPassword(kOtherGame, wrong), 0);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // the host said so
  char typed[32] = "pw";
  EXPECT_EQ(_CheckPassword(kOtherGame, typed), 1);
  // All 32 bytes are compared, because a string comparison would stop at the first zero and miss
  // text left behind it.
  EXPECT_EQ(std::string(typed, 32), std::string(32, '\0'));  // the typed text is not kept
  char unlisted[32] = "nope";
  EXPECT_EQ(_CheckPassword(0x0700007F, unlisted), 0);  // not listed
  EXPECT_STREQ(unlisted, "nope");                      // and left as it was

  TestClock::Gate(500);
  NetPlayerRecord me = Player(0, "Me");
  me.squadron = 2;
  EXPECT_EQ(_JoinGame(kOtherGame, &me), 0);
  // Ends the other thread's use of request, so that the reads below do not race with it.
  host.join();
  ASSERT_EQ(request.size(), NET_LOBBY_HEADER_SIZE + NET_JOIN_PROVED_SIZE);
  EXPECT_EQ(pelGet32(request.data() + 16) & NET_TEMPORARY_ID, NET_TEMPORARY_ID);  // the temporary id as sender
  // Bytes 33 to 51 are exactly the 18 characters of the text.
  EXPECT_EQ(std::string(request.begin() + 33, request.begin() + 51), "Please let me join");
  EXPECT_EQ(me.ipAddress, Ip("127.0.0.2"));
  _InitPeerCallBack();  // as the front end does, ending the handler's wait
  // The record was passed in with id 0. The host's number replaces it while the squadron given by
  // the caller is kept.
  EXPECT_EQ(netLobby.ownPlayer.playerId, 6u);
  EXPECT_EQ(netLobby.ownPlayer.squadron, 2u);

  // The handler sends the own record and asks for everyone's, on its own
  // thread: waited for (at most 10 s), as a busy machine may run it late.
  std::vector<uint8_t> fromHandler;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The two packets may turn up in different drains, so their types are gathered across turns. If
  // they never come, the loop ends and the comparison below fails instead of hanging.
  while (fromHandler.size() < 2 && std::chrono::steady_clock::now() < giveUp) {
    for (uint8_t t : Types(Drain())) fromHandler.push_back(t);
    if (fromHandler.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(fromHandler, (std::vector<uint8_t>{LOBBY_PLAYER, LOBBY_ALL_RECORDS}));

  // Withdrawn: not accepted, then gone, then no game.
  _CancelApplicationToGame();
  // Only the withdrawal's packets are left here, as the loop above has already drained the
  // handler's two.
  const auto sent = Drain();
  ASSERT_EQ(Types(sent), (std::vector<uint8_t>{LOBBY_STATUS, LOBBY_LEAVE}));
  EXPECT_EQ(net::ReadPlayerRecord(sent[0].payload.data() + 5).status, NET_STATUS_NOT_ACCEPTED);
  EXPECT_EQ(sent[1].Word(5), 6u);
  EXPECT_EQ(netLobby.ownPlayer.playerId, 0u);
  EXPECT_EQ(OwnGameId(), 0u);
}

TEST_F(LobbyExports, AJoinWithoutAnswerEndsWithTheTimer) {
  NetGameRecord open{}, closed{};
  open.gameId = kOtherGame;
  open.state = NET_GAME_OPEN;
  // The state stays zero, which is not NET_GAME_OPEN, so this game is listed but cannot be joined.
  closed.gameId = 0x0800007F;
  Handle(WithGame(LOBBY_ANNOUNCE, open));
  Handle(WithGame(LOBBY_ANNOUNCE, closed));
  NetPlayerRecord me = Player(0, "Me");
  EXPECT_EQ(_JoinGame(0x0700007F, &me), 1);  // not listed
  EXPECT_EQ(_JoinGame(0x0800007F, &me), 2);  // not open
  // A timeout returns 1 just as an unlisted game does; only joinState tells them apart.
  EXPECT_EQ(_JoinGame(kOtherGame, &me), 1);  // the join timer fires on the test clock
  EXPECT_EQ(netLobby.joinState.load(), NET_JOIN_TIMED_OUT);
}

// The same exports are tried first as a client, then as a host, with a reset between the two
// roles.
TEST_F(LobbyExports, KicksListRequestsUpdatesAndCancelling) {
  Joined(kOtherGame, 5);
  EXPECT_EQ(_KickPlayer(1), 0);  // not hosting
  EXPECT_EQ(_GetPlayerList(0x0700007F, nullptr), 0);
  NetPlayerListEntry buffer[16];
  EXPECT_EQ(_GetPlayerList(kOtherGame, buffer), 1);
  EXPECT_EQ(_UpdatePlayer(5, 0, 4), 1);
  // Only the call with flag 0 produces a squadron packet. A known player returns 1 either way, an
  // unknown one 0.
  EXPECT_EQ(_UpdatePlayer(5, 1, 6), 1);  // another flag: nothing more
  EXPECT_EQ(_UpdatePlayer(9, 0, 4), 0);
  auto sent = Drain();
  ASSERT_EQ(Types(sent), (std::vector<uint8_t>{LOBBY_LIST_REQUEST, LOBBY_SQUADRON}));
  EXPECT_EQ(std::string(sent[0].payload.begin() + 5, sent[0].payload.end()), "Kro");
  EXPECT_EQ(sent[1].Word(13), 4u);

  net::ResetLobby();
  Host();
  ASSERT_EQ(Applicant(Player(0, "Alpha")), 2u);
  _SetApplicantStatus(2, NET_STATUS_ACCEPTED);
  Drain();
  EXPECT_EQ(_KickPlayer(1), 0);  // never the host itself
  EXPECT_EQ(_KickPlayer(9), 0);
  EXPECT_EQ(_KickPlayer(2), 1);
  // Kicking an accepted player first takes back the acceptance, which sends the new count and the
  // record, and only then sends the kick.
  EXPECT_EQ(Types(Drain()), (std::vector<uint8_t>{LOBBY_GAME_STATUS, LOBBY_STATUS, LOBBY_KICK}));
  EXPECT_EQ(_GetPlayerFromID(2, nullptr), 0);
  _CancelGame();
  sent = Drain();
  ASSERT_EQ(Types(sent), std::vector<uint8_t>{LOBBY_GAME_GONE});
  EXPECT_EQ(sent[0].Word(1), kHostGame);
  EXPECT_EQ(netLobby.host, 0);
  _CancelGame();  // not hosting any more: nothing
  EXPECT_TRUE(Drain().empty());
}

// With a null callback the default one posts each event to the window, the code in wParam and the
// data in lParam.
TEST_F(LobbyExports, EventsReachTheWindowAndListsHandOutTheirRecords) {
  qortest::TestWindow window;
  _SetNetCallBackFunction(window.handle(), nullptr);
  Joined(kOtherGame, 5);
  _GetPlayers();
  _GetServers();
  std::vector<uint8_t> chat = Words(LOBBY_CHAT, {kOtherGame});
  chat.insert(chat.end(), {'y', 'o', 0});
  Handle(chat, -1);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  const auto seen = window.Seen(WM_APP);
  // Posting keeps the order of the calls: players 1 and 5, the game, then the chat.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].wParam, NEWAPPLICANT);
  // For players and games lParam points to a record that the receiver does not free, unlike the
  // text block below.
  EXPECT_EQ(reinterpret_cast<const NetPlayerRecord*>(seen[0].lParam)->playerId, 1u);
  EXPECT_EQ(reinterpret_cast<const NetPlayerRecord*>(seen[1].lParam)->playerId, 5u);
  EXPECT_EQ(seen[2].wParam, NEWGAMEFOUND);
  EXPECT_EQ(reinterpret_cast<const NetGameRecord*>(seen[2].lParam)->gameId, kOtherGame);
  EXPECT_EQ(seen[3].wParam, TXTMSG);
  auto* block = reinterpret_cast<TextBlock*>(seen[3].lParam);
  EXPECT_STREQ(block->text, "yo");
  std::free(block);  // the receiver releases it
  // Without a window to post to, the block is released by the network.
  _SetNetCallBackFunction(nullptr, nullptr);
  Handle(chat, -1);
}

}  // namespace
}  // namespace nettest

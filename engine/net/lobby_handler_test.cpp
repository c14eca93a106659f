// The lobby packet handler on built packets, with every message this machine
// sends read back at its peer: events by notification bits, hop counts, the
// host's checks on applicants, payloads too short to read, the join reply,
// and the reconciliation with the host's list.
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <ctime>
#include <thread>

#include "engine/net/lobby_test_fixture.h"

namespace nettest {
namespace {

// Under ThreadSanitizer every step would pass through its runtime, for
// seconds: there, and on processors other than x86-64, the call below runs
// straight through.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QOR_UNDER_TSAN 1
#endif
#endif
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__) && !defined(QOR_UNDER_TSAN)
#define QOR_STEPS 1
#else
#define QOR_STEPS 0
#endif

// A thread paused by the scheduler right after it clears the join-in-progress
// flag: the thread runs a call one instruction at a time (the x86-64 trap
// flag) and the step that finds the flag clear holds it there until another
// thread lets it go (10 s at most), then lets it run on at full speed.
class PausedAfterTheFlagClears {
 public:
  // Runs fn on this thread; true when it was held.
  static bool Run(void (*fn)()) {
#if QOR_STEPS
    struct sigaction step {}, old {};
    step.sa_sigaction = OnStep;
    step.sa_flags = SA_SIGINFO;
    sigemptyset(&step.sa_mask);
    sigaction(SIGTRAP, &step, &old);
    held_ = false;
    // The flags, pushed clear of the red zone, come back with the trap flag
    // set: every instruction from the next one on traps.
    __asm__ volatile("sub $128, %%rsp\n\tpushfq\n\torq $0x100, (%%rsp)\n\tpopfq\n\tadd $128, %%rsp" ::: "memory",
                     "cc");
    fn();
    __asm__ volatile("sub $128, %%rsp\n\tpushfq\n\tandq $~0x100, (%%rsp)\n\tpopfq\n\tadd $128, %%rsp" ::: "memory",
                     "cc");
    sigaction(SIGTRAP, &old, nullptr);
    return held_;
#else
    fn();
    return false;
#endif
  }
  static void LetGo() { letGo_.store(true); }
  static void Reset() { letGo_.store(false); }

 private:
#if QOR_STEPS
  // Reads plain words and sleeps through the system call itself: it calls
  // nothing that the trapped step may be inside of (a lock, the allocator).
  static void OnStep(int, siginfo_t*, void* context) {
    auto* flag = reinterpret_cast<volatile int32_t*>(&netLobby.joinInProgress);
    if (*flag != 0) return;
    held_ = true;
    auto* letGo = reinterpret_cast<volatile bool*>(&letGo_);
    const timespec ms{0, 1000000};
    for (int i = 0; i < 10000 && !*letGo; ++i) syscall(SYS_nanosleep, &ms, nullptr);
    static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EFL] &= ~0x100LL;
  }
  static inline volatile bool held_ = false;
#endif
  static inline std::atomic<bool> letGo_{false};
};

using LobbyHandler = LobbyTest;

constexpr uint32_t kHostGame = 0x0200007F;  // 127.0.0.2, this machine's address
constexpr uint32_t kOtherGame = 0x0900007F;

NetGameRecord Announced(uint32_t id, uint8_t password = 0) {
  NetGameRecord g{};
  g.gameId = id;
  g.state = NET_GAME_OPEN;
  g.password = password;
  return g;
}

TEST_F(LobbyHandler, GameEventsFollowTheNotificationBits) {
  // No family is on after the registration: a new game is listed silently.
  Handle(WithGame(LOBBY_ANNOUNCE, Announced(kOtherGame)));
  EXPECT_EQ(_GetGameFromID(kOtherGame, nullptr), 1);
  EXPECT_TRUE(Events().empty());
  _InitNewGameCallBack();  // empties the list, turns games on
  Drain();
  Handle(WithGame(LOBBY_ANNOUNCE, Announced(kOtherGame)));
  NetGameRecord changed = Announced(kOtherGame);
  changed.accepted = 9;
  HandleFrom(1, WithGame(LOBBY_ANNOUNCE, changed));  // known, from elsewhere: neither raised nor changed
  NetGameRecord listed;
  ASSERT_EQ(_GetGameFromID(kOtherGame, &listed), 1);
  EXPECT_EQ(listed.accepted, 0);
  changed.accepted = 8;
  Handle(WithGame(LOBBY_ANNOUNCE, changed));  // known, from its host: changed, not raised
  ASSERT_EQ(_GetGameFromID(kOtherGame, &listed), 1);
  EXPECT_EQ(listed.accepted, 8);
  Handle(WithGame(LOBBY_ANNOUNCE, Announced(0x0A00007F, 0xFF)));  // a game in flight
  std::vector<uint8_t> marked = LobbyPacket(WithGame(LOBBY_ANNOUNCE, Announced(0x0B00007F)));
  marked[24] = 1;
  LobbyPacketHandler(marked.data(), marked.data() + NET_LOBBY_HEADER_SIZE, NET_SOURCE_IPX);
  Handle(Words(LOBBY_GAME_STATUS, {kOtherGame}) + std::vector<uint8_t>{4});
  Handle(Words(LOBBY_GAME_GONE, {kOtherGame}));
  const auto got = Events();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].code, NEWGAMEFOUND);
  EXPECT_EQ(got[0].data, kOtherGame);
  EXPECT_EQ(got[1].code, GAMESTATUSCHANGE);
  EXPECT_EQ(got[2].code, GAMEGONE);
  EXPECT_EQ(_GetGameFromID(kOtherGame, nullptr), 0);
  ASSERT_EQ(_GetGameFromID(0x0A00007F, &listed), 1);
  EXPECT_EQ(listed.password, 0xFF);
}

// A game's information (type 17) counts only for a game listed here, from
// where the game was announced; for a game nobody lists it raises nothing.
TEST_F(LobbyHandler, GameInformationCountsOnlyForAListedGameFromItsHost) {
  Handle(WithGame(LOBBY_ANNOUNCE, Announced(kOtherGame)));
  NetGameRecord info = Announced(0x0D00007F);
  info.accepted = 5;
  EXPECT_EQ(Handle(WithGame(LOBBY_GAME_INFO, info)), 0);  // not listed
  EXPECT_EQ(_GetGameFromID(0x0D00007F, nullptr), 0);
  info.gameId = kOtherGame;
  EXPECT_EQ(HandleFrom(1, WithGame(LOBBY_GAME_INFO, info)), 0);  // not from its host
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(Handle(WithGame(LOBBY_GAME_INFO, info)), 1);
  EXPECT_EQ(Codes(), std::vector<uint32_t>{GAMEINFOCHANGE});
  NetGameRecord listed;
  ASSERT_EQ(_GetGameFromID(kOtherGame, &listed), 1);
  EXPECT_EQ(listed.accepted, 5);
}

TEST_F(LobbyHandler, ApplicantBitAloneRaisesNewApplicantsButNoStatusChange) {
  Host();
  ASSERT_EQ(Applicant(Player(0, "Alpha")), 2u);
  Handle(Words(LOBBY_GAME_STATUS, {kHostGame}) + std::vector<uint8_t>{2});
  ASSERT_EQ(Codes(), std::vector<uint32_t>{NEWAPPLICANT});
  EXPECT_EQ(Events()[0].data, 2);
}

TEST_F(LobbyHandler, HopCountsDecideTheRelay) {
  const std::vector<uint8_t> unknown = {30, 1, 2};  // no lobby type: only relayed
  for (uint8_t hops : {5, 2, 1, 0}) Handle(unknown, 0, 0, hops);
  const auto sent = Drain();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].header[8], 4);
  EXPECT_EQ(sent[1].header[8], 1);
  EXPECT_EQ(sent[0].payload, unknown);
  Handle({5}, 0, 0, 3);  // type 5 is not handled either
  ASSERT_EQ(Drain().size(), 1u);
}

TEST_F(LobbyHandler, PayloadsTooShortToReadAreDropped) {
  Host("pw");
  Joined(kOtherGame, 5);
  const struct {
    uint8_t type;
    uint32_t length;  // one byte short of the type's shortest payload
  } cases[] = {{1, 5},   {3, 312}, {4, 4},  {6, 22}, {7, 8},  {8, 132}, {9, 8},   {10, 5},
               {12, 132}, {13, 72}, {16, 12}, {17, 312}, {22, 16}, {23, 5}, {24, 8}, {25, 7},
               {26, 8},  {27, 8}};
  for (const auto& c : cases) {
    std::vector<uint8_t> p(c.length, 0);
    p[0] = c.type;
    if (c.length >= 5) pelPut32(p.data() + 1, kOtherGame);
    EXPECT_EQ(Handle(p), 0) << int(c.type);
  }
  EXPECT_TRUE(Drain().empty());
  EXPECT_TRUE(Events().empty());
}

TEST_F(LobbyHandler, APasswordGameAnswersOnlyARequestProvingThePassword) {
  Host("letmein");
  // The game carries a nonce of the host's where the password was; the
  // password is nowhere in what goes out.
  uint8_t nonce[NET_HOST_NONCE_SIZE];
  std::memcpy(nonce, netLobby.ownGame.passwordField, sizeof nonce);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(nonce), sizeof nonce).find("letmein"), std::string::npos);
  EXPECT_NE(std::vector<uint8_t>(nonce, nonce + 32), std::vector<uint8_t>(32, 0));

  auto replies = [&](const std::vector<uint8_t>& request, uint32_t temporary) {
    TestClock::now += NET_ATTEMPT_INTERVAL_MS;  // each within the attempts a second
    Handle(request, 0, temporary, NET_FORM_HOPS);
    uint32_t count = 0;
    for (const Sent& s : Drain()) count += s.type() == LOBBY_JOIN_REPLY;
    return count;
  };
  const std::vector<uint8_t> right = JoinRequest(0xF0000013, "letmein");
  std::vector<uint8_t> tampered = right;
  tampered.back() ^= 1;
  const struct {
    const char* what;
    std::vector<uint8_t> request;
    uint32_t temporary;
    uint32_t answered;
  } cases[] = {
      {"no proof", JoinRequest(0xF0000011, nullptr), 0xF0000011, 0},
      {"wrong password", JoinRequest(0xF0000012, "guess"), 0xF0000012, 0},
      {"tampered proof", tampered, 0xF0000013, 0},
      {"proof for another applicant", right, 0xF0000014, 0},
      {"right password", right, 0xF0000013, 1},
      {"the same request again", right, 0xF0000013, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(replies(c.request, c.temporary), c.answered) << c.what;

  // Every announcement carries the nonce, never the password.
  Handle({LOBBY_QUERY, 'q'});
  auto sent = Drain();
  ASSERT_EQ(sent[0].type(), LOBBY_ANNOUNCE);
  EXPECT_EQ(std::memcmp(sent[0].payload.data() + 1 + 8, nonce, 32), 0);
  AnnounceGameTimerProc(nullptr, WM_TIMER, netLobby.announceTimer.load(), 0);
  sent = Drain();
  ASSERT_EQ(Types(sent), (std::vector<uint8_t>{LOBBY_ANNOUNCE, LOBBY_PLAYER_LIST}));
  EXPECT_EQ(std::memcmp(sent[0].payload.data() + 1 + 8, nonce, 32), 0);
}

// After NET_USED_NONCES proved requests the host draws a new nonce (the
// salt of the key stays) and announces it at once; the next requests prove
// under the new nonce, and a request made under the old one is refused.
TEST_F(LobbyHandler, AHostsNewNonceIsAnnouncedAtOnce) {
  Host("letmein");
  const std::vector<uint8_t> before(netLobby.ownGame.passwordField, netLobby.ownGame.passwordField + 32);
  const std::vector<uint8_t> stale = JoinRequest(0xF0000021, "letmein");
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    std::array<uint8_t, NET_NONCE_SIZE> used{};
    for (uint32_t i = 0; netLobby.usedNonces.size() < NET_USED_NONCES; ++i) {
      pelPut32(used.data(), i);
      netLobby.usedNonces.push_back(used);
    }
  }
  Handle(JoinRequest(0xF0000020, "letmein"), 0, 0xF0000020, NET_FORM_HOPS);
  auto sent = Drain();
  ASSERT_EQ(Types(sent), (std::vector<uint8_t>{LOBBY_ANNOUNCE, LOBBY_JOIN_REPLY, LOBBY_JOIN}));  // and the relay
  const std::vector<uint8_t> after(sent[0].payload.begin() + 9, sent[0].payload.begin() + 41);
  EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + NET_SALT_SIZE),
            std::vector<uint8_t>(before.begin(), before.begin() + NET_SALT_SIZE));
  EXPECT_NE(std::vector<uint8_t>(after.begin() + NET_SALT_SIZE, after.end()),
            std::vector<uint8_t>(before.begin() + NET_SALT_SIZE, before.end()));
  EXPECT_EQ(std::memcmp(netLobby.ownGame.passwordField, after.data(), 32), 0);

  Handle(stale, 0, 0xF0000021, NET_FORM_HOPS);
  EXPECT_TRUE(Drain().empty());
  TestClock::now += NET_ATTEMPT_BURST * NET_ATTEMPT_INTERVAL_MS;
  Handle(JoinRequest(0xF0000022, "letmein"), 0, 0xF0000022, NET_FORM_HOPS);
  sent = Drain();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].type(), LOBBY_JOIN_REPLY);
}

TEST_F(LobbyHandler, APasswordCheckIsJudgedByTheHost) {
  Host("letmein");
  auto verdict = [&](const char* password) {
    const std::vector<uint8_t> check = PasswordCheck(password);
    Handle(check);
    const auto sent = Drain();
    if (sent.size() != 1 || sent[0].type() != LOBBY_PASSWORD_VERDICT) return -1;
    EXPECT_EQ(sent[0].payload.size(), NET_VERDICT_SIZE);
    EXPECT_EQ(std::memcmp(sent[0].payload.data() + 5, check.data() + 5, NET_NONCE_SIZE), 0);
    return int(sent[0].payload[5 + NET_NONCE_SIZE]);
  };
  EXPECT_EQ(verdict("letmein"), 1);
  EXPECT_EQ(verdict("letmeout"), 0);
}

TEST_F(LobbyHandler, IdsAreReservedForTheirApplicantsUntilTheirRecordsCome) {
  Host();
  // Requests from machines 1 to 3 (IPX nodes).
  auto request = [&](uint8_t machine, uint32_t temporary) {
    std::vector<uint8_t> p = Words(LOBBY_JOIN, {kHostGame});
    p.resize(23, 'x');
    HandleFrom(machine, p, 0, temporary, NET_FORM_HOPS);
    for (const Sent& s : Drain())
      if (s.type() == LOBBY_JOIN_REPLY) return std::make_pair(s.Word(5), s.HeaderWord(20));
    return std::make_pair(0u, 0u);
  };
  EXPECT_EQ(request(1, 0xF0000001), std::make_pair(2u, 0xF0000001u));
  EXPECT_EQ(request(2, 0xF0000002), std::make_pair(3u, 0xF0000002u));
  EXPECT_EQ(request(1, 0xF0000001), std::make_pair(2u, 0xF0000001u));  // asked again: the same id
  // A machine holds one reservation: its request with another temporary id
  // takes its id over.
  EXPECT_EQ(request(2, 0xF0000005), std::make_pair(3u, 0xF0000005u));
  uint32_t held = 0;
  for (const NetIdReservation& r : netLobby.reservations) held += r.playerId != 0;
  EXPECT_EQ(held, 2u);
  // Player 2's record arrives from its machine: listed, its reservation
  // released, and entered as not accepted whatever it claims. From another
  // machine the record for player 3 is not taken.
  HandleFrom(1, WithPlayer(LOBBY_PLAYER, kHostGame, Player(2, "Alpha", NET_STATUS_ACCEPTED)));
  HandleFrom(1, WithPlayer(LOBBY_PLAYER, kHostGame, Player(3, "Bravo")));
  EXPECT_EQ(_GetApplicantStatus(2), NET_STATUS_NOT_ACCEPTED);
  EXPECT_EQ(_GetApplicantStatus(3), -1);
  EXPECT_EQ(request(3, 0xF0000003), std::make_pair(4u, 0xF0000003u));
}

TEST_F(LobbyHandler, TheHostTakesOnlyWithdrawalsFromItsPeers) {
  Host();
  ASSERT_EQ(Applicant(Player(0, "Alpha")), 2u);
  Handle(WithPlayer(LOBBY_STATUS, kHostGame, Player(2, "Alpha", NET_STATUS_ACCEPTED)));
  EXPECT_EQ(_GetApplicantStatus(2), NET_STATUS_NOT_ACCEPTED);
  ASSERT_EQ(_SetApplicantStatus(2, NET_STATUS_ACCEPTED), 1);
  EXPECT_EQ(netLobby.ownGame.accepted, 2);
  Drain();
  Handle(WithPlayer(LOBBY_STATUS, kHostGame, Player(2, "Alpha", NET_STATUS_NOT_ACCEPTED)));
  EXPECT_EQ(_GetApplicantStatus(2), NET_STATUS_NOT_ACCEPTED);
  EXPECT_EQ(netLobby.ownGame.accepted, 1);
  // The withdrawal's accepted count goes out; the record does not (bit 7).
  const auto sent = Drain();
  EXPECT_EQ(Types(sent), (std::vector<uint8_t>{LOBBY_GAME_STATUS, LOBBY_STATUS}));  // then the relay
  EXPECT_EQ(sent[0].payload[5], 1);
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{NEWAPPLICANT, JOINREQUESTREPLY}));
}

TEST_F(LobbyHandler, AHostIgnoresForItsGameWhatOnlyAHostSends) {
  Host();
  ASSERT_EQ(Applicant(Player(0, "Alpha")), 2u);
  _SetApplicantStatus(2, NET_STATUS_ACCEPTED);
  Drain();
  ClearEvents();
  StartList forged{1, {2}};
  std::vector<uint8_t> start = Words(LOBBY_START, {kHostGame});
  start.resize(5 + NET_START_LIST_SIZE);
  net::WriteStartList(forged, start.data() + 5);
  NetGameRecord info = netLobby.ownGame;
  info.accepted = 99;
  const std::vector<std::vector<uint8_t>> forgeries = {
      Words(LOBBY_GAME_GONE, {kHostGame}),
      start,
      Words(LOBBY_RENUMBER, {kHostGame, 2, 7}),
      WithGame(LOBBY_GAME_INFO, info),
      List(LOBBY_PLAYER_LIST, kHostGame, {Player(9, "Nobody")}),
      Words(LOBBY_KICK, {kHostGame, 2}),
  };
  for (const auto& f : forgeries) Handle(f);
  EXPECT_EQ(Types(Drain()), (std::vector<uint8_t>{4, 13, 16, 17, 23, 24}));  // relayed, nothing else
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(netLobby.host, 1);
  EXPECT_EQ(netTransport.handler.load(), LobbyPacketHandler);
  EXPECT_EQ(_GetApplicantStatus(2), NET_STATUS_ACCEPTED);
  EXPECT_EQ(_GetApplicantStatus(9), -1);
  EXPECT_EQ(netLobby.ownGame.accepted, 2);
}

TEST_F(LobbyHandler, ChatBecomesTextBlocksCutAt199AndNoticesAskForSquadrons) {
  Joined(kOtherGame, 5);
  auto chat = [&](const std::string& text, int32_t to) {
    std::vector<uint8_t> p = Words(LOBBY_CHAT, {kOtherGame});
    p.insert(p.end(), text.begin(), text.end());
    p.push_back(0);
    Handle(p, to);
  };
  chat("hello", -1);
  chat("for five", 5);
  chat("for six", 6);  // not this machine's
  chat(std::string(250, 'c'), -1);
  // A notice for player 1 (listed, no squadron yet): this machine asks.
  chat(std::string{char(NET_PLAYER_NOTICE), 1}, -1);
  const auto got = Events();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].text, "hello");
  EXPECT_EQ(got[1].text, "for five");
  EXPECT_EQ(got[2].text, std::string(199, 'c'));
  const auto sent = Drain();
  EXPECT_EQ(Types(sent), (std::vector<uint8_t>{LOBBY_CHAT, LOBBY_CHAT, LOBBY_CHAT, LOBBY_CHAT, 27}));
  EXPECT_EQ(sent[4].Word(5), 1u);
}

TEST_F(LobbyHandler, AJoinReplyIsTakenOnlyByItsApplicantWhichThenWaitsForTheFrontEnd) {
  NetGameRecord g = Announced(kOtherGame);
  Handle(WithGame(LOBBY_ANNOUNCE, g));
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    netLobby.ownGame = g;
    netLobby.ownPlayer = Player(0xF0001234, "Me", 0);
    netLobby.joinState = NET_JOIN_WAITING;
    netLobby.joinInProgress = 1;
    netLobby.hostOrigin = net::PacketOrigin(NET_SOURCE_IPX);  // where the announcement came from
    netEvents.notifyMask = NOTIFY_GAMES;
  }
  Drain();
  Handle(Words(LOBBY_JOIN_REPLY, {kOtherGame, 4}), 0xF0009999);  // another applicant's
  Handle(Words(LOBBY_JOIN_REPLY, {kOtherGame, 4}), 0);
  EXPECT_EQ(netLobby.ownPlayer.playerId, 0xF0001234u);
  EXPECT_TRUE(Drain().empty());  // not relayed

  // Its own: accepted at once; the front end turns game events off and its
  // _InitPeerCallBack ends the wait, which holds no lock meanwhile. The front
  // end holds no lock either (as go_net_lobby's), and the scheduler pauses it
  // right after it ends the wait: peer events are on by then. The clock
  // stays short of the wait's 5 s meanwhile.
  TestClock::Gate(1000);
  PausedAfterTheFlagClears::Reset();
  std::atomic<bool> paused{false};
  std::thread frontEnd([&paused] {
    while (netLobby.joinState.load() != NET_JOIN_ACCEPTED) std::this_thread::yield();
    _TerminateNewGameCallBack();
    paused = PausedAfterTheFlagClears::Run(_InitPeerCallBack);
  });
  Handle(Words(LOBBY_JOIN_REPLY, {kOtherGame, 4}), 0xF0001234);
  PausedAfterTheFlagClears::LetGo();
  frontEnd.join();
  TestClock::Open();
#if QOR_STEPS
  EXPECT_TRUE(paused.load()) << "the front end never cleared the flag";
#endif
  EXPECT_EQ(netLobby.ownPlayer.playerId, 4u);
  EXPECT_EQ(netTransport.ownPlayerId.load(), 4u);
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{MYASSIGNEDID}));
  const auto sent = Drain();
  ASSERT_EQ(Types(sent), (std::vector<uint8_t>{LOBBY_PLAYER, LOBBY_ALL_RECORDS}));
  EXPECT_EQ(net::ReadPlayerRecord(sent[0].payload.data() + 5).status, NET_STATUS_NOT_ACCEPTED);
  // Now it has its id: a second reply is ignored.
  Handle(Words(LOBBY_JOIN_REPLY, {kOtherGame, 7}), 4);
  EXPECT_EQ(netLobby.ownPlayer.playerId, 4u);
}

TEST_F(LobbyHandler, TheJoinReplysWaitForTheFrontEndGivesUp) {
  Handle(WithGame(LOBBY_ANNOUNCE, Announced(kOtherGame)));
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    netLobby.ownGame = Announced(kOtherGame);
    netLobby.ownPlayer = Player(0xF0000001, "Me", 0);
    netLobby.joinState = NET_JOIN_WAITING;
    netLobby.joinInProgress = 1;
    netLobby.hostOrigin = net::PacketOrigin(NET_SOURCE_IPX);  // where the announcement came from  // nobody clears it
  }
  Drain();
  Handle(Words(LOBBY_JOIN_REPLY, {kOtherGame, 2}), 0xF0000001);
  EXPECT_EQ(netLobby.joinState.load(), NET_JOIN_ACCEPTED);
  EXPECT_EQ(Types(Drain()), (std::vector<uint8_t>{LOBBY_PLAYER, LOBBY_ALL_RECORDS}));
}

TEST_F(LobbyHandler, CountsOfListsAreBoundedByThePayloadAndBySixteen) {
  Joined(kOtherGame, 5);
  std::vector<NetPlayerRecord> seventeen;
  for (uint32_t i = 0; i < 17; ++i) seventeen.push_back(Player(10 + i, "P"));
  EXPECT_EQ(Handle(List(LOBBY_PLAYER_LIST, kOtherGame, seventeen)), 0);
  auto claimsTwo = List(LOBBY_PLAYER_LIST, kOtherGame, {Player(1, "Host", NET_STATUS_HOST)});
  claimsTwo[5] = 2;  // one entry there
  EXPECT_EQ(Handle(claimsTwo), 0);
  StartList tooMany{17, {}};
  std::vector<uint8_t> start = Words(LOBBY_START, {kOtherGame});
  start.resize(5 + NET_START_LIST_SIZE);
  net::WriteStartList(tooMany, start.data() + 5);
  EXPECT_EQ(Handle(start), 0);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(netTransport.handler.load(), LobbyPacketHandler);

  // A full list of 16 is read.
  NetPlayerListEntry buffer[16];
  netLobby.listRequested = 1;
  netLobby.listBuffer = buffer;
  std::vector<NetPlayerRecord> sixteen(seventeen.begin(), seventeen.end() - 1);
  EXPECT_EQ(Handle(List(LOBBY_LIST_REPLY, kOtherGame, sixteen)), 1);
  EXPECT_EQ(buffer[15].record.playerId, 25u);
  EXPECT_EQ(Codes(), std::vector<uint32_t>{PLAYERLIST});
}

TEST_F(LobbyHandler, ReconcilingWithTheHostsList) {
  Joined(kOtherGame, 5);
  Handle(WithPlayer(LOBBY_PLAYER, kOtherGame, Player(6, "Six", NET_STATUS_ACCEPTED, 2)));
  Handle(WithPlayer(LOBBY_PLAYER, kOtherGame, Player(7, "Seven", NET_STATUS_ACCEPTED)));
  ClearEvents();
  // The host lists itself and this machine as they are, player 6 with
  // another squadron, player 8 new, and not player 7.
  Handle(List(LOBBY_PLAYER_LIST, kOtherGame,
              {Player(1, "Host", NET_STATUS_HOST), Player(5, "Me"), Player(6, "Six", NET_STATUS_ACCEPTED, 3),
               Player(8, "Eight")}));
  const auto got = Events();
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].code, NEWPEERFOUND);  // 8, added while player 1 is compared
  EXPECT_EQ(got[0].data, 8);
  EXPECT_EQ(got[1].code, TXTMSG);  // the notice for 6's squadron
  EXPECT_EQ(got[1].text, std::string("\x04\x06\0\0\0", 5));
  EXPECT_EQ(got[2].code, PEERGONE);  // 6's copy differed from the host's entry: it goes
  EXPECT_EQ(got[2].data, 6);
  EXPECT_EQ(got[3].code, NEWPEERFOUND);  // and comes back while player 7 is compared
  EXPECT_EQ(got[3].data, 6);
  EXPECT_EQ(got[4].code, PEERGONE);
  EXPECT_EQ(got[4].data, 7);
  NetPlayerRecord six;
  ASSERT_EQ(_GetPlayerFromID(6, &six), 1);
  EXPECT_EQ(six.squadron, 3u);
  EXPECT_EQ(_GetPlayerFromID(7, nullptr), 0);
  EXPECT_TRUE(beeps.empty());
}

TEST_F(LobbyHandler, AClientMissingFromTheHostsListBeepsWaitsAndIsGone) {
  Joined(kOtherGame, 5, "Me");
  // The host lists id 5 under another name. The handler's wait runs on the
  // tick count: it ends once 2000 ms have passed on the test clock, which
  // moves on at every look.
  Handle(List(LOBBY_PLAYER_LIST, kOtherGame, {Player(1, "Host", NET_STATUS_HOST), Player(5, "Imposter")}));
  EXPECT_EQ(beeps, std::vector<UINT>{MB_OK});
  EXPECT_EQ(OwnGameId(), 0u);
  EXPECT_EQ(netLobby.joinState.load(), NET_JOIN_WAITING);
  const auto got = Events();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back().code, PEERGONE);
  EXPECT_EQ(got.back().data, 5);
}

TEST_F(LobbyHandler, AJoinedClientStaysUntilTheHostHasListedItAndThenDropsIt) {
  Joined(kOtherGame, 5, "Me");
  ClearEvents();
  auto departures = [&] {
    int n = 0;
    for (const auto& e : Events()) n += e.code == PEERGONE && e.data == 5;
    return n;
  };
  // A list sent before the host had this machine's record.
  Handle(List(LOBBY_PLAYER_LIST, kOtherGame, {Player(1, "Host", NET_STATUS_HOST)}));
  EXPECT_TRUE(beeps.empty());
  EXPECT_EQ(departures(), 0);
  EXPECT_EQ(_GetPlayerFromID(5, nullptr), 1);
  EXPECT_EQ(OwnGameId(), kOtherGame);
  // Admitted, the host's copy differs from the own one: it stays.
  Handle(List(LOBBY_PLAYER_LIST, kOtherGame,
              {Player(1, "Host", NET_STATUS_HOST), Player(5, "Me", NET_STATUS_ACCEPTED)}));
  EXPECT_TRUE(beeps.empty());
  EXPECT_EQ(departures(), 0);
  EXPECT_EQ(_GetPlayerFromID(5, nullptr), 1);
  // Then left out of the host's list: out of the game.
  Handle(List(LOBBY_PLAYER_LIST, kOtherGame, {Player(1, "Host", NET_STATUS_HOST)}));
  EXPECT_EQ(beeps, std::vector<UINT>{MB_OK});
  EXPECT_EQ(departures(), 1);
  EXPECT_EQ(OwnGameId(), 0u);
}

// The host accepts an applicant as soon as its record arrives, and sends the
// players' records (the client's own among them) when the client's request
// for them arrives, a datagram later: over a link that spaces datagrams
// apart, the acceptance comes first. The client, whose list its front end
// emptied as it turned peer events on, lists its own record from the
// acceptance (which carries it) and raises both events; the host's copy then
// adds nothing. The same message from anyone but the host, or on another
// player it does not list, still counts for nothing.
TEST_F(LobbyHandler, AClientTakesItsAcceptanceThatComesBeforeItsOwnRecord) {
  Joined(kOtherGame, 5, "Me");
  _InitPeerCallBack();
  ClearEvents();
  const std::vector<uint8_t> accepted = WithPlayer(LOBBY_STATUS, kOtherGame, Player(5, "Me", NET_STATUS_ACCEPTED, 2));
  HandleFrom(9, accepted);
  Handle(WithPlayer(LOBBY_STATUS, kOtherGame, Player(7, "Seven", NET_STATUS_ACCEPTED)));
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(_GetPlayerFromID(5, nullptr), 0);

  Handle(accepted);
  const auto got = Events();
  ASSERT_EQ(Codes(), (std::vector<uint32_t>{NEWPEERFOUND, JOINREQUESTREPLY}));
  EXPECT_EQ(got[0].data, 5);
  EXPECT_EQ(got[1].data, 5);
  NetPlayerRecord own;
  ASSERT_EQ(_GetPlayerFromID(5, &own), 1);
  EXPECT_EQ(own.status, NET_STATUS_ACCEPTED);
  EXPECT_EQ(own.squadron, 2u);

  ClearEvents();
  Handle(WithPlayer(LOBBY_PLAYER, kOtherGame, Player(1, "Host", NET_STATUS_HOST)));
  Handle(WithPlayer(LOBBY_PLAYER, kOtherGame, Player(5, "Me", NET_STATUS_ACCEPTED, 2)));
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{NEWPEERFOUND}));
  EXPECT_EQ(Events()[0].data, 1);
}

TEST_F(LobbyHandler, AStartForAnotherGameRemovesItAndRenumberingKeepsEachIdApart) {
  Joined(kOtherGame, 3);
  Handle(WithGame(LOBBY_ANNOUNCE, Announced(0x0C00007F)));
  Handle(WithPlayer(LOBBY_PLAYER, kOtherGame, Player(2, "Two", NET_STATUS_ACCEPTED)));
  Handle(WithPlayer(LOBBY_PLAYER, kOtherGame, Player(4, "Four", NET_STATUS_NOT_ACCEPTED)));
  _SetApplicantStatus(3, NET_STATUS_ACCEPTED);
  ClearEvents();
  std::vector<uint8_t> other = Words(LOBBY_START, {0x0C00007F});
  other.resize(5 + NET_START_LIST_SIZE);
  Handle(other);
  EXPECT_EQ(Codes(), std::vector<uint32_t>{GAMEGONE});
  EXPECT_EQ(_GetGameFromID(0x0C00007F, nullptr), 0);

  // The host numbered 1, 3 (this machine), 2: renumbering 3 to 2 and then 2
  // to 3 must not take the new 2 for the old one.
  Handle(Words(LOBBY_RENUMBER, {kOtherGame, 1, 1}));
  Handle(Words(LOBBY_RENUMBER, {kOtherGame, 3, 2}));
  Handle(Words(LOBBY_RENUMBER, {kOtherGame, 2, 3}));
  EXPECT_EQ(netLobby.ownPlayer.playerId, 2u);
  EXPECT_EQ(netTransport.ownPlayerId.load(), 2u);
  NetPlayerRecord r;
  ASSERT_EQ(_GetPlayerFromID(2, &r), 1);
  EXPECT_STREQ(r.name, "Me");
  ASSERT_EQ(_GetPlayerFromID(3, &r), 1);
  EXPECT_STREQ(r.name, "Two");

  StartList list{3, {1, 3, 2}};
  std::vector<uint8_t> start = Words(LOBBY_START, {kOtherGame});
  start.resize(5 + NET_START_LIST_SIZE);
  net::WriteStartList(list, start.data() + 5);
  ClearEvents();
  Handle(start);
  const auto got = Events();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].code, STARTGAME);
  const auto* started = reinterpret_cast<const StartList*>(got[0].data);
  EXPECT_EQ(started->count, 3u);
  EXPECT_EQ(started->ids[1], 3u);
  EXPECT_EQ(_GetPlayerFromID(4, nullptr), 0);  // not accepted: dropped
  EXPECT_EQ(netTransport.handler.load(), GamePacketHandler);
  EXPECT_EQ(netTransport.builder.load(), BuildGameHeader_);
  EXPECT_EQ(netTransport.headerLength.load(), NET_GAME_HEADER_SIZE);
}

}  // namespace
}  // namespace nettest

// The start-of-flight handshake on a hand-driven clock: _SyncGames runs on
// the test's thread while a script beside it moves the clock, hands the
// peers' sync messages to the packet handler and reads what this machine
// sends at the peer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "engine/net/in_flight_fixture.h"
#include "platform/window.h"

namespace nettest {
namespace {

struct SyncSent {
  uint8_t type;
  std::string text;
  uint32_t number;
  bool operator==(const SyncSent&) const = default;
};

class SyncGamesTest : public InFlightTest {
 protected:
  static inline std::atomic<uint32_t> now{0};
  static inline std::atomic<uint64_t> looks{0};
  static DWORD Clock() {
    ++looks;
    return now.load();
  }

  void SetUp() override {
    InFlightTest::SetUp();
    now = 100000;
    plat::SetTickSourceForTesting(Clock);
  }
  void TearDown() override {
    plat::SetTickSourceForTesting(TestClock::Tick);  // the network's close waits on it
    InFlightTest::TearDown();
  }

  // Waits until the handshake has looked at the clock twice more: whatever
  // it decided on the time before has been done.
  static void Settle() {
    const uint64_t seen = looks.load();
    for (int i = 0; i < kWaitMs && looks.load() < seen + 2; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  static void Advance(uint32_t milliseconds) {
    Finish(milliseconds);
    Settle();
  }
  // The last move: the handshake ends on it, and looks no more.
  static void Finish(uint32_t milliseconds) {
    Settle();
    now += milliseconds;
  }
  template <typename Predicate>
  static bool WaitUntil(Predicate done) {
    for (int i = 0; i < kWaitMs; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  static std::vector<uint8_t> SyncMessage(uint8_t type, const char* text, uint32_t number) {
    std::vector<uint8_t> m(16);
    m[0] = type;
    std::memcpy(m.data() + 1, text, 11);
    pelPut32(m.data() + 12, number);
    return m;
  }
  // A peer's sync message, as the handler gets it.
  static void From(uint32_t player, uint8_t type, const char* text, uint32_t number = 0) {
    EXPECT_EQ(Take(Control(SyncMessage(type, text, number ? number : player), player)), 1);
  }
  // The sync messages sent since the last look.
  std::vector<SyncSent> SentSyncs() const {
    std::vector<SyncSent> out;
    for (const Sent& s : Drain()) {
      EXPECT_EQ(s.header[1], NET_LONG_HEADER_MARK);
      EXPECT_EQ(s.HeaderWord(20), 0xFFFFFFFFu);
      if (s.payload.size() == 16)
        out.push_back({s.type(), std::string(s.payload.begin() + 1, s.payload.begin() + 12), s.Word(12)});
    }
    return out;
  }
  // Waits for the next sync message to reach the peer.
 public:
  SyncSent NextSync() const {
    const auto d = peer_->Receive();
    if (d.size() != NET_LOBBY_HEADER_SIZE + 16) return {0, "", 0};
    return {d[28], std::string(d.begin() + 29, d.begin() + 40), pelGet32(d.data() + 40)};
  }


 protected:
  // Runs the handshake here and the script beside it.
  int32_t Run(int32_t players, const std::function<void()>& script) {
    std::thread beside(script);
    const int32_t result = _SyncGames(players);
    beside.join();
    return result;
  }
  static void Hosting() {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    netLobby.host = 1;
  }
};

const SyncSent kServer1{NET_CONTROL_SERVER_SYNC, "ServerSync1", 1};
const SyncSent kServer2{NET_CONTROL_SERVER_SYNC, "ServerSync2", 1};
const SyncSent kPlayer1{NET_CONTROL_PLAYER_SYNC, "PlayerSync1", 1};
const SyncSent kPlayer2{NET_CONTROL_PLAYER_SYNC, "PlayerSync2", 1};

TEST_F(SyncGamesTest, TheHostAnswersOnceEveryPlayerHasBeenHeardInEachPhase) {
  Hosting();
  EXPECT_EQ(Run(3, [&] {
              Advance(2000);
              for (int i = 0; i < 3; ++i) From(2, NET_CONTROL_PLAYER_SYNC, "PlayerSync1");
              From(3, NET_CONTROL_PLAYER_SYNC, "PlayerSync1", 16);  // no such number
              Settle();
              EXPECT_EQ(netSyncRecord.count.load(), 1);
              EXPECT_TRUE(SentSyncs().empty());
              From(3, NET_CONTROL_PLAYER_SYNC, "PlayerSync1");
              EXPECT_EQ(NextSync(), kServer1);
              EXPECT_EQ(NextSync(), kServer1);
              Settle();
              From(2, NET_CONTROL_PLAYER_SYNC, "PlayerSync1");  // a late first-phase message counts
              EXPECT_TRUE(SentSyncs().empty());
              From(3, NET_CONTROL_PLAYER_SYNC, "PlayerSync2");
              EXPECT_EQ(NextSync(), kServer2);
              EXPECT_EQ(NextSync(), kServer2);
              Finish(100);
            }),
            0);
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  for (uint32_t id : {2u, 3u}) {
    EXPECT_EQ(Record(id)->lastHeard, now.load());
    EXPECT_TRUE(net::FindPlayer(id)->heard);
  }
}

TEST_F(SyncGamesTest, AHostFlyingAlonePassesBothPhasesAtOnce) {
  Hosting();
  EXPECT_EQ(Run(1, [&] {
              Advance(2000);
              EXPECT_EQ(NextSync(), kServer1);
              EXPECT_EQ(NextSync(), kServer1);
              EXPECT_EQ(NextSync(), kServer2);
              EXPECT_EQ(NextSync(), kServer2);
              Finish(100);
            }),
            0);
  EXPECT_TRUE(SentSyncs().empty());
}

TEST_F(SyncGamesTest, AClientAnnouncesItselfEvery500MsAndIgnoresALateFirstAnswer) {
  EXPECT_EQ(Run(2, [&] {
              Advance(2000);
              EXPECT_TRUE(SentSyncs().empty());
              Advance(500);
              EXPECT_TRUE(SentSyncs().empty());
              Advance(1);
              EXPECT_EQ(NextSync(), kPlayer1);
              Advance(500);
              EXPECT_TRUE(SentSyncs().empty());
              Advance(1);
              EXPECT_EQ(NextSync(), kPlayer1);
              From(2, NET_CONTROL_SERVER_SYNC, "ServerSync1");
              EXPECT_TRUE(WaitUntil([] { return netSyncRecord.phase.load() == 1; }));
              From(2, NET_CONTROL_SERVER_SYNC, "ServerSync1");  // the host's second copy
              From(3, NET_CONTROL_PLAYER_SYNC, "PlayerSync2");  // another client's
              Advance(501);
              EXPECT_EQ(NextSync(), kPlayer2);
              EXPECT_EQ(netSyncRecord.count.load(), 1);
              From(2, NET_CONTROL_SERVER_SYNC, "ServerSync2");
              From(3, NET_CONTROL_PLAYER_SYNC, "PlayerSync2");  // late: the answer stays
            }),
            0);
}

TEST_F(SyncGamesTest, EachPhaseGivesUpAtItsTimeOut) {
  struct Case {
    const char* name;
    bool host;
    std::function<void(SyncGamesTest&)> script;
  };
  const Case cases[] = {
      {"host, first phase", true, [](SyncGamesTest&) { Advance(2000), Advance(300000), Finish(1); }},
      {"host, second phase", true,
       [](SyncGamesTest& t) {
         Advance(2000);
         From(2, NET_CONTROL_PLAYER_SYNC, "PlayerSync1");
         EXPECT_EQ(t.NextSync(), kServer1);
         Advance(20000);
         Finish(1);
       }},
      {"client, first phase", false, [](SyncGamesTest&) { Advance(2000), Advance(300000), Finish(1); }},
      {"client, second phase", false,
       [](SyncGamesTest&) {
         Advance(2000);
         From(2, NET_CONTROL_SERVER_SYNC, "ServerSync1");
         EXPECT_TRUE(WaitUntil([] { return netSyncRecord.phase.load() == 1; }));
         Advance(20000);
         Finish(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
      netLobby.host = c.host ? 1 : 0;
    }
    EXPECT_EQ(Run(2, [&] { c.script(*this); }), 1);
    Drain();
  }
}

// The wait box's "Abort" arrives as a window message, which the first phase
// dispatches.
TEST_F(SyncGamesTest, AbortInTheFirstPhaseGivesUp) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_USER + 1) SyncGames_Abort = 1;
    return DefWindowProcA(window, message, wParam, lParam);
  };
  wc.lpszClassName = "sync_abort";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "sync_abort", "", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  _SetNetCallBackFunction(window, CaptureEvent);
  SyncGames_Abort = 1;  // an earlier answer does not count
  EXPECT_EQ(Run(2, [&] {
              Advance(2000);
              Advance(10);
              EXPECT_TRUE(SentSyncs().empty());  // still waiting
              PostMessageA(window, WM_USER + 1, 0, 0);
            }),
            1);
  DestroyWindow(window);
}

}  // namespace
}  // namespace nettest

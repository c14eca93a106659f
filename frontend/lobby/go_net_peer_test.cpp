// The lobby against another machine: net_peer runs on 127.0.0.3 (and .4),
// the front end on 127.0.0.2, on a UDP port nobody holds; broadcasts stay on
// the loopback. Every wait is bounded; a peer still running at the end is
// killed.
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "frontend/program/go_startup.h"
#include "frontend/lobby/go_net_fixture.h"
#include "frontend/common/go_program.h"
#include "frontend/home/go_home.h"
#include "frontend/screens/go_launch.h"
#include "frontend/screens/go_loadout.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/program/menu_input.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_display.h"
#include "platform/dynlib.h"

namespace {

using nettest::LobbyTest;
using Names = std::vector<std::string>;

// Filled by the trace hook, which has no captures; cleared before each test.
std::vector<std::string> traced;

using gotest::FreePort;

// Runs net_peer as a child process with its own loopback address and a log file. The object owns
// the process: whatever is still running when it goes out of scope is killed and reaped.
class Peer {
 public:
  Peer(const std::string& address, uint16_t port, const std::string& log, const std::vector<std::string>& steps)
      : log_(log) {
    const std::string program = plat::ProgramDir() + "/net_peer";
    // The steps follow the fixed options as arguments. The 20-second limit is the child's own and
    // is shorter than the 30 seconds PumpUntil waits.
    std::vector<std::string> args = {program, "--port", std::to_string(port), "--timeout-ms", "20000"};
    args.insert(args.end(), steps.begin(), steps.end());
    // These pointers lead into the strings of args, which must not change until the process has
    // been spawned; envp depends on env in the same way.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment with the peer's own address.
    std::vector<std::string> env = {"QOR_NET_ADDRESS=" + address, "QOR_NET_BROADCAST=127.255.255.255"};
    // Inherited QOR_NET_ variables are dropped, since SetUp has given this process the front end's
    // address and the peer needs its own.
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "QOR_NET_", 8) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Error output joins standard output in the log, so a failed expectation can print both.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // A peer that failed to start counts as ended, with status -1, so waits on it finish at once
    // and the status check fails.
    done_ = pid_ <= 0;
  }
  ~Peer() {
    if (pid_ > 0 && !done_) {
      // Skipped once Ended has reaped the child, because its process id may by then belong to
      // another process.
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // True once the peer has ended; its exit status in status().
  bool Ended() {
    if (done_) return true;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child runs. The child can be reaped only once, so
    // the result is kept in done_ and status_.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      done_ = true;
      // An end by a signal has no exit code and is reported as -1.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return done_;
  }
  int status() const { return status_; }
  // Reads the log afresh on each call, so tests can poll it while the peer is still writing.
  std::string Output() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string log_;
  pid_t pid_ = -1;
  bool done_ = false;
  int status_ = -1;
};

// Sets the pilot up for UDP on a free port with known names, and gives the tests bounded waits on
// the window's messages.
class LobbyPeer : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    traced.clear();
    goTraceHook = [](const char* text, intptr_t) { traced.emplace_back(text); };
    setenv("QOR_NET_ADDRESS", "127.0.0.2", 1);
    setenv("QOR_NET_BROADCAST", "127.255.255.255", 1);
    for (const char* v : {"QOR_COM1", "QOR_COM2", "QOR_COM3", "QOR_COM4"}) setenv(v, "/nonexistent/tty", 1);
    port_ = FreePort();
    goPilot = GoPilot{};
    // goNetSetupParams takes 1 as UDP and reads the port back from its decimal text.
    goPilot.ProtocolSelected = 1;
    std::snprintf(goPilot.UDPPort, sizeof goPilot.UDPPort, "%u", port_);
    std::strcpy(goPilot.PlayerName, "Kestrel");
    std::strcpy(goPilot.LocalGameName, "FrontGame");
  }
  void TearDown() override {
    // Closes the network while the window still exists; the base class takes its turn last.
    goNetClose(window_.handle());
    for (const char* v : {"QOR_NET_ADDRESS", "QOR_NET_BROADCAST"}) unsetenv(v);
    // The ports lead nowhere again, as the test program started them.
    for (const char* v : {"QOR_COM1", "QOR_COM2", "QOR_COM3", "QOR_COM4"}) setenv(v, "/nonexistent/tty", 1);
    goPilot = GoPilot{};
    // A test may have pointed this at a mission on its own stack, which is gone by now.
    goCurrentMultiplayerMission = nullptr;
    LobbyTest::TearDown();
  }
  std::string Log(const char* name) const { return dir_.path() + "/" + name; }
  // Handles the window's messages until the condition holds, at most 30 s.
  bool PumpUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      // Messages are handled before the condition is checked, because notices from the network
      // reach the lobby through them.
      Pump();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // The trace without the lines starting with "goNet", for failure messages.
  static std::string Trace() {
    std::string all;
    for (const std::string& t : traced)
      if (t.rfind("goNet", 0) != 0) all += t + "\n";
    return all;
  }
  static bool Traced(const std::string& text) {
    return std::find(traced.begin(), traced.end(), text) != traced.end();
  }

  // Shared by the front end and the peers of a test, which differ only in address.
  uint16_t port_ = 0;
};

TEST_F(LobbyPeer, TheFrontEndHostsAPeerJoinsPicksASquadronAndChatsAndALateOneIsTurnedAway) {
  GoMissionInfo mission{};
  char file[] = "MISSIONS\\NETDUEL.MIS";
  mission.MISFile = file;
  mission.MissionNumber = 2;
  goCurrentMultiplayerMission = &mission;
  // Two pilots including the host, so Osprey takes the last place.
  goPilot.NumberOfPlayers = 2;
  // Set before hosting, or the host's own name would not reach a squadron list.
  goSetScreen(GO_SCREEN_HOST_LOBBY_MISSION);
  ASSERT_EQ(goNetHostMission(window_.handle(), 2), 1) << Box();

  // The pause between squadron and chat lets the squadron's notice arrive first. The long wait at
  // the end keeps Osprey in the game while the next pilot applies.
  Peer osprey("127.0.0.3", port_, Log("osprey.txt"),
              {"search", "await:NEWGAMEFOUND", "join:Osprey:0", "peers", "squadron:1",
               "wait:300", "chat:hello from Osprey", "wait:20000", "close"});
  ASSERT_TRUE(PumpUntil([] { return Chat() == "hello from Osprey"; })) << osprey.Output() << Trace();
  // The squadron's notice shows the pilot in the squadron's list.
  EXPECT_EQ(Items(goNetHostMissionLists[0]), Names{"Osprey"}) << osprey.Output() << Trace();
  EXPECT_EQ(Items(goNetHostMissionLists[1]), Names{"Kestrel"});
  EXPECT_EQ(Box(), "");
  EXPECT_NE(osprey.Output().find("join -> 0"), std::string::npos) << osprey.Output();

  // The game holds two pilots: a third is kicked as soon as it applies.
  Peer late("127.0.0.4", port_, Log("late.txt"),
            {"search", "await:NEWGAMEFOUND", "join:Late:0", "await:PLAYERKICKED", "close"});
  ASSERT_TRUE(PumpUntil([&] { return late.Ended(); }));
  EXPECT_EQ(late.status(), 0) << late.Output();
  // The host is 1 and Osprey 2, so the late pilot applied as 3.
  EXPECT_NE(late.Output().find("event PLAYERKICKED 0x00000003"), std::string::npos) << late.Output();
  EXPECT_EQ(Items(goNetHostMissionLists[0]), Names{"Osprey"});

  // Leaving cancels the game: the peer hears of it.
  EXPECT_EQ(goNetLeaveHost(window_.handle()), 1);
  // goNetLeaveHost empties the squadron lists as well as ending the game.
  EXPECT_TRUE(Items(goNetHostMissionLists[0]).empty());
}

TEST_F(LobbyPeer, TheFrontEndFindsAndJoinsThePeersGame) {
  // The pauses after accepting and chatting give the front end time to enter its lobby and show
  // the line before the game starts.
  Peer host("127.0.0.3", port_, Log("host.txt"),
            {"host:PeerGame", "applicants", "await:NEWAPPLICANT", "accept", "wait:500", "chat:welcome", "wait:500",
             "start", "wait:1500", "close"});
  // The search asks once: the peer's game must be up by then.
  ASSERT_TRUE(PumpUntil([&] { return host.Output().find("host 0x") != std::string::npos; })) << host.Output();
  goSetScreen(GO_SCREEN_JOIN_GAME);
  ASSERT_EQ(goNetStartSearch(window_.handle()), 1) << Box();
  ASSERT_TRUE(PumpUntil([] { return LobbyTest::Items(goNetJoinList) == Names{"PeerGame"}; })) << host.Output();
  // Stands in for a click on the list: the password check and the join both look the game up by
  // this text.
  std::strcpy(goNetJoinList->selectedText, "PeerGame");
  EXPECT_EQ(goNetGameNeedsPassword(), 0);
  // 1 is the kind of the joined game, a mission, and so decides which lobby follows.
  ASSERT_EQ(goNetJoinGame(window_.handle()), 1) << Box() << host.Output();
  // The lobby must be current before more messages are handled, since pilots and chat go to the
  // widgets of the current screen.
  goSetScreen(GO_SCREEN_CLIENT_LOBBY_MISSION);
  ASSERT_TRUE(PumpUntil([] { return Chat() == "welcome"; })) << host.Output();
  // The host has id 1, so the first pilot to join gets 2.
  EXPECT_EQ(goNetMyId, 2);
  EXPECT_EQ(Items(goNetClientMissionLists[0]), Names{"Host"});

  // The start names a mission this machine does not describe: back to the
  // join list with a box.
  ASSERT_TRUE(PumpUntil([] { return Traced("STARTGAME"); })) << host.Output();
  EXPECT_EQ(Box(), "Network error!: Cannot join this game.");
  EXPECT_EQ(goOKBoxState.returnScreen, GO_SCREEN_JOIN_GAME);
  // Waits for the peer to finish its steps, so that its exit status can be checked.
  ASSERT_TRUE(PumpUntil([&] { return host.Ended(); }));
  EXPECT_EQ(host.status(), 0) << host.Output();
}

// A game with a password: the host judges what the pilot types, and a wrong
// password leaves the game unjoined.
TEST_F(LobbyPeer, TheFrontEndJoinsAPasswordGameWithTheRightPasswordOnly) {
  Peer host("127.0.0.3", port_, Log("host.txt"),
            {"host:SecretGame:secret", "applicants", "await:NEWAPPLICANT", "accept", "wait:1000", "close"});
  ASSERT_TRUE(PumpUntil([&] { return host.Output().find("host 0x") != std::string::npos; })) << host.Output();
  goSetScreen(GO_SCREEN_JOIN_GAME);
  ASSERT_EQ(goNetStartSearch(window_.handle()), 1) << Box();
  ASSERT_TRUE(PumpUntil([] { return LobbyTest::Items(goNetJoinList) == Names{"SecretGame"}; })) << host.Output();
  std::strcpy(goNetJoinList->selectedText, "SecretGame");
  // Also stores the game's id, without which the password checks below would have no game to ask
  // about.
  EXPECT_EQ(goNetGameNeedsPassword(), 1);
  // Exactly 0 shows that the host refused the password; a timeout would give GO_NET_NO_VERDICT.
  EXPECT_EQ(goNetCheckPassword("guess"), 0) << host.Output();
  EXPECT_EQ(goNetCheckPassword("secret"), 1) << host.Output();
  ASSERT_EQ(goNetJoinGame(window_.handle()), 1) << Box() << host.Output();
  // The join has returned before this id is known; it arrives with the messages handled here.
  EXPECT_TRUE(PumpUntil([] { return goNetMyId == 2; })) << host.Output();
  ASSERT_TRUE(PumpUntil([&] { return host.Ended(); }));
  EXPECT_EQ(host.status(), 0) << host.Output();
}

}  // namespace

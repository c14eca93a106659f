/*
 * Runs the network set-up, hosting and joining code against the loopback and checks what it leaves
 * in memory, on screen and on the port. The fixture points the network addresses at 127.0.0.x,
 * swaps in a clock that moves by itself and makes screen 40 the place that boxes return to. Tests
 * then fill the global goPilot, call one goNet function and read the result as raw bytes at fixed
 * offsets, as the text of a box or as the items of a list. Because goPilot, the environment and
 * the net state are global, the teardown puts them back before the next test starts.
 */
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "engine/net/transport.h"
#include "engine/player/stores/armament.h"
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
#include "platform/clock.h"

namespace {

using nettest::LobbyTest;

// Runs on from test to test without a reset, so a later test does not see the clock step
// backwards.
DWORD fakeNow = 1000;
// Every look advances 50 ms, so that the serial probe's waits end at once.
DWORD Advancing() { return fakeNow += 50; }

// Reads four bytes, lowest first, whatever the machine's own byte order: 92 10 00 00 hex gives
// 0x1092, which is 4242. The top byte is cast before its shift because a value of 0x80 or more
// would not fit a signed int.
uint32_t U32(const uint8_t* bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

using gotest::FreePort;

// 1 when the port can be bound again on 127.0.0.2 (nobody holds it).
bool PortFree(uint16_t port) {
  // Binding is the whole test, since a UDP socket that is bound and not yet closed blocks a second
  // bind to the same address and port. The probe closes its own socket afterwards, so asking does
  // not itself take the port.
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(0x7F000002);
  const bool free = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return free;
}

// Each test gets a new fixture object, so the terminal handles start closed, while the globals
// behind it live through the whole program and need the explicit resets in SetUp and TearDown.
class NetSetup : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    // Nothing leaves the loopback; COM ports are a pseudo-terminal at most.
    setenv("QOR_NET_ADDRESS", "127.0.0.2", 1);
    setenv("QOR_NET_BROADCAST", "127.255.255.255", 1);
    for (const char* v : {"QOR_COM1", "QOR_COM2", "QOR_COM3", "QOR_COM4"}) setenv(v, "/nonexistent/tty", 1);
    // The clock is replaced before a test can probe the hardware, or the serial waits would run in
    // real time.
    plat::SetTickSourceForTesting(Advancing);
    net::ForgetHardwareForTesting();
    goPilot = GoPilot{};
    std::strcpy(goPilot.PlayerName, "Kestrel");
    // The handler answers 0 to whatever it is sent, so screen 40 adds no behaviour of its own. Its
    // number is what the box tests compare the return screen with.
    goCreateScreen(40, 0, 0, 640, 480, MakeBackground(), [](HWND, int32_t, intptr_t, intptr_t) { return 0; });
    goReturnScreen = 40;
    goSetScreen(40);
  }
  void TearDown() override {
    // The network closes first, while the test clock, the addresses and any terminal it may have
    // opened still exist.
    _CloseMultiPlayer();
    plat::SetTickSourceForTesting(nullptr);
    net::ForgetHardwareForTesting();
    for (const char* v : {"QOR_NET_ADDRESS", "QOR_NET_BROADCAST"}) unsetenv(v);
    // The ports lead nowhere again, as the test program started them.
    for (const char* v : {"QOR_COM1", "QOR_COM2", "QOR_COM3", "QOR_COM4"}) setenv(v, "/nonexistent/tty", 1);
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    goPilot = GoPilot{};
    // A test may have pointed this at a mission on its own stack, which is gone by now.
    goCurrentMultiplayerMission = nullptr;
    LobbyTest::TearDown();
  }
  // COM1 a pseudo-terminal that opens at every rate.
  void TerminalOnCom1() {
    char name[256];
    // A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    setenv("QOR_COM1", name, 1);
    net::ForgetHardwareForTesting();
  }
  int32_t Setup(std::vector<uint8_t>* bytes) {
    NetStartRecord start;
    NetHardwareRecord hardware;
    // The fill makes a byte that the call did not write show up as 0xAB, so the zeros the tests
    // expect must really have been written.
    std::memset(&start, 0xAB, sizeof start);
    const int32_t result = goNetSetupParams(window_.handle(), &start, &hardware);
    bytes->assign(reinterpret_cast<const uint8_t*>(&start), reinterpret_cast<const uint8_t*>(&start) + sizeof start);
    return result;
  }

  // Below zero means not opened; TearDown and the case loop both test for it.
  int master_ = -1, slave_ = -1;
};

// Offsets are those of the finished record. Four blocks of 208 bytes begin at 24 (24, 232, 440,
// 648), and the addresses follow at 24 + 4 * 208 = 856 in slots of 50 bytes, so the third is at
// 956 and the fifth at 1056.
TEST_F(NetSetup, TheStartRecordCarriesOnlyTheChosenTransport) {
  std::vector<uint8_t> r;
  goPilot.ProtocolSelected = 1;
  std::strcpy(goPilot.UDPPort, "4242");
  std::strcpy(goPilot.UDPAddresses1, "127.0.0.3");
  std::strcpy(goPilot.UDPAddresses3, std::string(60, '7').c_str());  // cut to 49
  std::strcpy(goPilot.UDPAddresses5, "127.0.0.5");
  ASSERT_EQ(Setup(&r), 1) << Box();
  EXPECT_EQ(U32(r.data(), 0), 0u);
  EXPECT_EQ(U32(r.data(), 4), 4242u);
  for (size_t at : {8, 12, 16, 20}) EXPECT_EQ(U32(r.data(), at), 0u);
  for (size_t at : {24, 232, 440, 648}) EXPECT_EQ(U32(r.data(), at), 0xFFFFFFFFu) << at;
  EXPECT_EQ(r[28], 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(&r[856]), "127.0.0.3");
  EXPECT_EQ(r[906], 0);  // the empty second address
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[956])), std::string(49, '7'));
  EXPECT_STREQ(reinterpret_cast<const char*>(&r[1056]), "127.0.0.5");
  EXPECT_EQ(r[1106], 0);
  EXPECT_EQ(r[1855], 0);

  // goPilot still holds UDP port 4242 and its addresses here. The zeros expected at 4 and 856 show
  // that the protocol, not a filled field, decides what is copied.
  goPilot.ProtocolSelected = 0;
  std::strcpy(goPilot.IPXPort, "213");
  ASSERT_EQ(Setup(&r), 1) << Box();
  EXPECT_EQ(U32(r.data(), 0), 213u);
  EXPECT_EQ(U32(r.data(), 4), 0u);
  EXPECT_EQ(r[856], 0);

  TerminalOnCom1();
  goPilot.ProtocolSelected = 2;
  // The choice is COM 3 although only COM1 leads to a terminal; the set-up still succeeds, with 0
  // in the word at 8 and the rate in the word at 16.
  std::strcpy(goPilot.COMPort, "COM 3");
  std::strcpy(goPilot.BaudRate, "19200");
  ASSERT_EQ(Setup(&r), 1) << Box();
  EXPECT_EQ(U32(r.data(), 8), 0u);
  EXPECT_EQ(U32(r.data(), 12), 0u);
  EXPECT_EQ(U32(r.data(), 16), 19200u);
  EXPECT_EQ(U32(r.data(), 20), 0u);
  EXPECT_EQ(U32(r.data(), 0) | U32(r.data(), 4), 0u);
}

TEST_F(NetSetup, AnUnusableChoiceShowsItsBoxOverTheReturnScreen) {
  struct Case {
    int32_t protocol;
    const char* comPort;
    bool terminal;
    const char* box;
  };
  // The order of the rows matters: the first needs a machine with no serial port, and once a row
  // has opened the terminal it stays open for the rows after it.
  const Case cases[] = {
      {2, "COM 1", false, "Network error!: Serial not initialised on this machine."},
      {2, "COM 5", true, "Network error!: Serial not initialised on this machine."},
      {2, "LPT 1", true, "Network error!: Serial not initialised on this machine."},
      {9, "COM 1", false, "Network error!: Protocol not recognised - check your selection."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comPort);
    if (c.terminal && master_ < 0) TerminalOnCom1();
    // Another screen is made current so that a return to 40 can only come from goReturnScreen.
    goSetScreen(GO_SCREEN_HOST_LOBBY_MISSION);
    goPilot.ProtocolSelected = c.protocol;
    std::strcpy(goPilot.COMPort, c.comPort);
    std::vector<uint8_t> r;
    EXPECT_EQ(Setup(&r), 0);
    EXPECT_EQ(Box(), c.box);
    EXPECT_EQ(goOKBoxState.returnScreen, 40);
    goSetScreen(40);
  }
}

TEST_F(NetSetup, APortInUseIsABindErrorBox) {
  const uint16_t port = FreePort();
  const int holder = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(0x7F000002);
  // The holder takes the same address the fixture gave the network, so the search that follows
  // meets an occupied port.
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  goPilot.ProtocolSelected = 1;
  std::snprintf(goPilot.UDPPort, sizeof goPilot.UDPPort, "%u", port);
  EXPECT_EQ(goNetStartSearch(window_.handle()), 0);
  EXPECT_EQ(Box(), "Network error!: A UDP bind error occured.");
  close(holder);
}

TEST_F(NetSetup, TheSettingsBlockIsWrittenByteByByte) {
  GoPilot pilot{};
  std::strcpy(pilot.LocalGameName, "A game name of 25 chars..");
  pilot.NumberOfPlayers = 6;
  pilot.Skill = 2;
  pilot.NumberOfSquadrons = 4;
  pilot.NumberOfAlliances = 2;
  NetGameRecord game;
  std::memset(&game, 0xCD, sizeof game);
  game.gameKind = 1;
  goNetWriteMissionSettings(&game, pilot, "MISSIONS\\NETDUEL.MIS", 3);
  // The view aliases the record, so the same pointer also shows what the second write below
  // leaves.
  const auto* b = reinterpret_cast<const uint8_t*>(&game);
  EXPECT_EQ(b[187], 0xCD);  // the network's bytes stay
  EXPECT_EQ(b[188], 1);
  // Text fields here are 20 bytes with their terminator: 19 characters of the name stay, and the
  // next field begins at 189 + 20 = 209. The file name there has lost its directory.
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 189), "A game name of 25 c");
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 209), "NETDUEL.MIS");
  EXPECT_EQ(b[229], 3);
  EXPECT_EQ(b[230], 6);
  EXPECT_EQ(b[231], 2);
  for (int at = 232; at < 312; ++at) ASSERT_EQ(b[at], 0) << at;

  // Instant action with a frag limit only.
  InstantActionBlock& ia = pilot.InstantAction;
  std::strcpy(ia.Area, "Rift Valley");
  std::strcpy(ia.TimeOfDay, "Dusk");
  std::strcpy(ia.WeatherConditions, "Overcast with showers later");
  // The array lists the members in the order of their bytes from 294 on, so entry i belongs at 294
  // + i and the sixteenth at 309.
  int32_t* settings[16] = {&ia.NoCroundCollision, &ia.NoHits,         &ia.StartPosition,     &ia.WeaponsAndFuel,
                           &ia.NumberOfPlanes,    &ia.NumberOfHelicopters, &ia.NumberOfTransports, &ia.NumberOfTanks,
                           &ia.NumberOfGroundVehicles, &ia.NumberOfShips, &ia.TotalPlanes,    &ia.TotalHelicopters,
                           &ia.TotalTransports,   &ia.TotalTanks,     &ia.TotalGroundVehicles, &ia.TotalShips};
  for (int i = 0; i < 16; ++i) *settings[i] = i + 1;
  ia.TotalShips = 0x1FF;  // the low byte goes
  // Flag and value share one byte in the record: a limit that is off is stored as 0 and its 30 is
  // lost, while the frag limit that is on is stored as 12.
  ia.TimeLimit = 0;
  ia.Time = 30;
  ia.FragLimit = 1;
  ia.Frags = 12;
  game.gameKind = 2;
  goNetWriteInstantSettings(&game, pilot, "VELT-MAP.MIS", 14);
  EXPECT_EQ(b[188], 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 232), "Rift Valley");
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 252), "Dusk");
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 272), "Overcast with showe");
  EXPECT_EQ(b[291], 0);
  EXPECT_EQ(b[292], 4);
  EXPECT_EQ(b[293], 2);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(b[294 + i], i + 1) << i;
  EXPECT_EQ(b[309], 0xFF);
  EXPECT_EQ(b[310], 0);
  EXPECT_EQ(b[311], 12);

  // A client's start takes each limit under its own flag.
  InstantActionBlock client;
  // The block starts uninitialised, so the checked values must come from the call. It rebuilds
  // each flag from its byte: 0 gives flag 0 and value 0, 12 gives flag 1 and value 12.
  goNetInstantBlockFromGame(game, &client);
  EXPECT_STREQ(client.Area, "Rift Valley");
  EXPECT_STREQ(client.WeatherConditions, "Overcast with showe");
  EXPECT_EQ(client.TimeLimit, 0);
  EXPECT_EQ(client.Time, 0);
  EXPECT_EQ(client.FragLimit, 1);
  EXPECT_EQ(client.Frags, 12);
  EXPECT_EQ(client.NumberOfTanks, 8);
  EXPECT_EQ(client.TotalShips, 0xFF);
  EXPECT_EQ(client.MissionNumber, 14);
  EXPECT_STREQ(client.MissionFileName, "VELT-MAP.MIS");
}

TEST_F(NetSetup, HostingOnTheLoopbackListsTheHostAndLeavingClosesEverything) {
  const uint16_t port = FreePort();
  goPilot.ProtocolSelected = 1;
  std::snprintf(goPilot.UDPPort, sizeof goPilot.UDPPort, "%u", port);
  std::strcpy(goPilot.PlayerName, "A pilot name of 25 chars.");
  std::strcpy(goPilot.LocalGameName, "Duel");
  goPilot.NumberOfPlayers = 4;
  GoMissionInfo mission{};
  char file[] = "MISSIONS\\NETDUEL.MIS";
  mission.MISFile = file;
  mission.MissionNumber = 2;
  goCurrentMultiplayerMission = &mission;
  // The stores the host chose on its weapons screen.
  auto* chosen = reinterpret_cast<ArmamentConfiguration*>(goPilot.MultiplayerRecord.Armament);
  _PlayerArmament_InitialiseConfiguration(chosen);
  // One pylon differs from the initial configuration, so the comparison below cannot pass on
  // untouched stores.
  chosen->pylons[2] = ArmamentPylon{2, 20, {}};
  goSetScreen(GO_SCREEN_HOST_LOBBY_MISSION);
  ASSERT_EQ(goNetHostMission(window_.handle(), 2), 1) << Box();
  EXPECT_EQ(goNetMyId, 1);
  // The host's lobby record, which arms its jet in the game, carries them.
  NetPlayerRecord host{};
  ASSERT_TRUE(_GetPlayerFromID(1, &host));
  EXPECT_EQ(std::memcmp(host.armament, goPilot.MultiplayerRecord.Armament, sizeof host.armament), 0);
  EXPECT_EQ(static_cast<uint32_t>(goNetGameId), htonl(0x7F000002));  // the own address names the game
  EXPECT_EQ(Items(goNetHostMissionLists[1]), std::vector<std::string>{"A pilot name of 25 "});
  // The port is checked while hosting as well as after leaving; without this the later check would
  // pass even if hosting had opened nothing.
  EXPECT_FALSE(PortFree(port));

  // Kick Pilot with nothing selected asks for id 0: nothing changes.
  EXPECT_EQ(goNetKickPlayer(window_.handle(), ""), 0);
  EXPECT_EQ(Items(goNetHostMissionLists[1]).size(), 1u);

  EXPECT_EQ(goNetLeaveHost(window_.handle()), 1);
  EXPECT_EQ(goNetMyId, 0);
  EXPECT_EQ(goNetGameId, 0);
  EXPECT_EQ(goNetPlayers, nullptr);
  EXPECT_TRUE(Items(goNetHostMissionLists[1]).empty());
  EXPECT_TRUE(PortFree(port));

  // Instant action in an area no description names: the network closes again.
  std::strcpy(goPilot.InstantAction.Area, "Nowhere");
  // The UDP port in goPilot is unchanged, so this attempt uses the port just released. It fails
  // without a box, and the port must be free once more.
  goSetScreen(GO_SCREEN_HOST_LOBBY_INSTANT);
  EXPECT_EQ(goNetHostInstant(window_.handle(), 1), 0);
  EXPECT_EQ(Box(), "");
  EXPECT_EQ(goNetMyId, 0);
  EXPECT_TRUE(PortFree(port));
}

// The refusal comes from the listed counts, four of four, with no network opened in this test. The
// chosen game's id stays in goNetGameId, and the box returns to the join screen rather than to 40.
TEST_F(NetSetup, AFullGameIsRefusedWithoutAskingTheHost) {
  ListGame(5, "Full", 1, 4, 4);
  goNetGames = goNetCreateList("Full", 5, 0);
  goScrollListAdd(goNetJoinList, "Full");
  goSetScreen(GO_SCREEN_JOIN_GAME);
  EXPECT_EQ(goNetJoinGame(window_.handle()), 0);
  EXPECT_EQ(Box(), "Network error!: Too many pilots.");
  EXPECT_EQ(goNetGameId, 5);
  EXPECT_EQ(goOKBoxState.returnScreen, GO_SCREEN_JOIN_GAME);
}

}  // namespace

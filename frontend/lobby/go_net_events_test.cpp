#include <cstdlib>
#include <cstring>

#include <mutex>

#include "engine/net/lobby.h"
#include "engine/net/transport.h"
#include "frontend/program/go_startup.h"
#include "frontend/flight/go_flight.h"
#include "frontend/lobby/go_net_fixture.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/window.h"

namespace {

using nettest::LobbyTest;
using Names = std::vector<std::string>;

// A text block as the network hands one over: from malloc, owned by the
// receiver from delivery on (ASan reports a block freed twice or never).
intptr_t Block(const char* text, size_t length) {
  auto* block = static_cast<char*>(std::malloc(200));
  std::memset(block, 'x', 200);
  std::memcpy(block, text, length);
  return reinterpret_cast<intptr_t>(block);
}

TEST_F(LobbyTest, GamesFoundAndGoneKeepTheJoinListNamesApart) {
  ListGame(5, "Duel");
  ListGame(6, "Duel");
  // A name of twenty characters without a terminator is cut to nineteen.
  ListGame(7, "ABCDEFGHIJKLMNOPQRST");
  goSetScreen(GO_SCREEN_JOIN_GAME);
  Post(NEWGAMEFOUND, 5);
  Post(NEWGAMEFOUND, 6);
  Post(NEWGAMEFOUND, 7);
  Post(NEWGAMEFOUND, 8);  // no longer listed: nothing
  EXPECT_EQ(Items(goNetJoinList), (Names{"Duel", "Duel ", "ABCDEFGHIJKLMNOPQRS"}));
  EXPECT_EQ(goJoinListGameCount(), 3);

  Post(GAMEGONE, 5);
  EXPECT_EQ(Items(goNetJoinList), (Names{"Duel ", "ABCDEFGHIJKLMNOPQRS"}));
  EXPECT_EQ(goNetGetIDFromName(goNetGames, "Duel "), 6);
  Post(GAMEGONE, 9);
  EXPECT_EQ(Items(goNetJoinList).size(), 2u);

  // The selection names the game a join or password check is about.
  std::strcpy(goNetJoinList->selectedText, "Duel ");
  EXPECT_EQ(goNetGameNeedsPassword(), 0);
  EXPECT_EQ(goNetGameId, 6);
}

TEST_F(LobbyTest, PeersAndApplicantsComeAndGoFromTheirSidesLists) {
  goSetScreen(GO_SCREEN_CLIENT_LOBBY_MISSION);
  goNetMyId = 3;
  ListPlayer(1, "Host", 1);
  ListPlayer(2, "Kestrel", 2);
  ListPlayer(4, "Undecided", 0);  // no squadron yet: not shown
  for (intptr_t id : {1, 2, 4}) Post(NEWPEERFOUND, id);
  EXPECT_EQ(Items(goNetClientMissionLists[0]), Names{"Host"});
  EXPECT_EQ(Items(goNetClientMissionLists[1]), Names{"Kestrel"});
  EXPECT_EQ(goNetGetIDFromName(goNetPlayers, "Undecided"), 0);

  // Unlisted ids change nothing, by any of the three events.
  for (uint32_t code : {PEERGONE, PLAYERKICKED, APPLICANTGONE}) Post(code, 9);
  EXPECT_EQ(Items(goNetClientMissionLists[1]), Names{"Kestrel"});
  EXPECT_EQ(Box(), "");

  Post(PEERGONE, 2);
  EXPECT_TRUE(Items(goNetClientMissionLists[1]).empty());
  Post(PLAYERKICKED, 1);
  EXPECT_TRUE(Items(goNetClientMissionLists[0]).empty());
  EXPECT_EQ(goNetGetNameFromID(goNetPlayers, 1), nullptr);

  // On the host's side applicants leave the host lists.
  goSetScreen(GO_SCREEN_HOST_LOBBY_INSTANT);
  goNetAddPlayer("Merlin", 5, 6);
  EXPECT_EQ(Items(goNetHostInstantLists[5]), Names{"Merlin"});
  Post(APPLICANTGONE, 5);
  EXPECT_TRUE(Items(goNetHostInstantLists[5]).empty());
}

TEST_F(LobbyTest, SquadronNoticesShowAPilotOnceAndAnUnknownSquadronIsABox) {
  goSetScreen(GO_SCREEN_CLIENT_LOBBY_INSTANT);
  ListPlayer(7, "Osprey", 3);
  // The network's notice (32-bit id) and the chooser's (one byte) both come.
  const char networkNotice[5] = {4, 7, 0, 0, 0};
  const char chooserNotice[3] = {4, 7, 0};
  Post(TXTMSG, Block(networkNotice, 5));
  Post(TXTMSG, Block(chooserNotice, 3));
  EXPECT_EQ(Items(goNetClientInstantLists[2]), Names{"Osprey"});
  EXPECT_STREQ(goNetGetNameFromID(goNetPlayers, 7), "Osprey");
  EXPECT_NE(goNetDoesNameExist(goNetPlayers, "Osprey "), nullptr);
  EXPECT_EQ(Box(), "");

  // A notice that overtook the player's squadron: a box, the player stays.
  ListPlayer(8, "Harrier", 0);
  const char early[3] = {4, 8, 0};
  Post(TXTMSG, Block(early, 3));
  EXPECT_EQ(Box(), "Network error!: A new pilot has invalid data.");
  NetPlayerRecord still{};
  EXPECT_EQ(_GetPlayerFromID(8, &still), 1);
  EXPECT_EQ(goOKBoxState.returnScreen, GO_SCREEN_CLIENT_LOBBY_INSTANT);
}

TEST_F(LobbyTest, AChatLineIsCutAndShownOnlyOnALobbyScreen) {
  goSetScreen(GO_SCREEN_HOST_LOBBY_MISSION);
  // Two hundred bytes without a terminator: the line is its first 199.
  std::string line(200, 'c');
  Post(TXTMSG, Block(line.data(), 200));
  EXPECT_EQ(Chat(), std::string(199, 'c'));
  goSetScreen(GO_SCREEN_JOIN_GAME);
  EXPECT_EQ(goNetShowChat(window_.handle(), "hello"), 0);
  goSetScreen(GO_SCREEN_HOST_LOBBY_MISSION);
  EXPECT_EQ(Chat(), std::string(199, 'c'));
}

TEST_F(LobbyTest, EachDropOutLeavesAnEmptyJoinListThatRefills) {
  struct Case {
    uint32_t code;
    const char* box;
  };
  const Case cases[] = {
      {PLAYERKICKED, "Network event.: You have been kicked from the game"},
      {PEERGONE, "Network event.: Join request Timed-out"},
      {TERMINATEGAME, "Network event.: The game has been cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    ListGame(5, "Duel");
    ListGame(6, "Melee");
    goSetScreen(GO_SCREEN_JOIN_GAME);
    Post(NEWGAMEFOUND, 5);
    Post(NEWGAMEFOUND, 6);
    goNetGameId = 5;
    goNetMyId = 3;
    goSetScreen(GO_SCREEN_CLIENT_LOBBY_MISSION);
    ListPlayer(2, "Kestrel", 2);
    Post(NEWPEERFOUND, 2);
    ASSERT_EQ(Items(goNetClientMissionLists[1]), Names{"Kestrel"});

    Post(c.code, c.code == TERMINATEGAME ? 0 : 3);
    EXPECT_EQ(Box(), c.box);
    EXPECT_EQ(goOKBoxState.returnScreen, GO_SCREEN_JOIN_GAME);
    EXPECT_TRUE(Items(goNetJoinList).empty());
    EXPECT_TRUE(Items(goNetClientMissionLists[1]).empty());
    EXPECT_EQ(goNetGames, nullptr);
    EXPECT_EQ(goNetPlayers, nullptr);

    // The search runs again: games announced now fill the list.
    ListGame(6, "Melee");
    Post(NEWGAMEFOUND, 6);
    EXPECT_EQ(Items(goNetJoinList), Names{"Melee"});
    goNetClearLists(window_.handle());
    goSetScreen(GO_SCREEN_JOIN_GAME);
    ClearPlayerList_();
  }
}

TEST_F(LobbyTest, ACriticalErrorShowsItsBoxOverTheReturnScreen) {
  goReturnScreen = GO_SCREEN_CLIENT_LOBBY_MISSION;
  goSetScreen(GO_SCREEN_LOADING);
  static const char kReason[] = "Too Many packets dropped";
  Post(NET_CRITICAL_ERROR, reinterpret_cast<intptr_t>(kReason));
  EXPECT_EQ(Box(), "Network error!: CRITICAL NET ERROR Too Many packets dropped");
  EXPECT_EQ(goOKBoxState.returnScreen, GO_SCREEN_CLIENT_LOBBY_MISSION);
}

TEST_F(LobbyTest, AStartThatCannotGoAheadReturnsToTheJoinList) {
  // The local player missing from the start list, an unknown kind, a mission
  // not described here.
  struct Case {
    const char* what;
    uint32_t myId;
    uint8_t kind;
  };
  const Case cases[] = {{"not in the list", 9, 1}, {"unknown kind", 3, 7}, {"no such mission", 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListGame(5, "Duel", c.kind);
    goNetGameId = 5;
    goNetMyId = static_cast<int32_t>(c.myId);
    goSetScreen(GO_SCREEN_CLIENT_LOBBY_MISSION);
    StartList list{};
    list.count = 3;
    list.ids[0] = 1;
    list.ids[1] = 2;
    list.ids[2] = 3;
    Post(STARTGAME, reinterpret_cast<intptr_t>(&list));
    EXPECT_EQ(Box(), "Network error!: Cannot join this game.");
    EXPECT_EQ(goOKBoxState.returnScreen, GO_SCREEN_JOIN_GAME);
    EXPECT_GE(ShowCursor(TRUE), 1);  // the pointer shows again
    ShowCursor(FALSE);
    goSetScreen(GO_SCREEN_JOIN_GAME);
  }
}

TEST_F(LobbyTest, AClientStartsAsItsPlaceInTheStartListWithTheHostsSettings) {
  ListGame(5, "Melee", 2);
  {
    // The host's settings block: a frag limit only.
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    NetGameNode* game = net::FindGame(5);
    ASSERT_NE(game, nullptr);
    std::strcpy(reinterpret_cast<char*>(game->record.instantSettings), "Rift Valley");
    game->record.instantSettings[78] = 0;
    game->record.instantSettings[79] = 15;
    game->record.missionNumber = 14;
  }
  goNetGameId = 5;
  goNetMyId = 4;
  goInstantStartRequest = {};
  goSetScreen(GO_SCREEN_CLIENT_LOBBY_INSTANT);
  StartList list{};
  list.count = 5;
  const uint32_t ids[5] = {1, 2, 7, 4, 3};
  std::memcpy(list.ids, ids, sizeof ids);
  Post(STARTGAME, reinterpret_cast<intptr_t>(&list));
  ASSERT_EQ(goInstantStartRequest.made, 1);
  EXPECT_EQ(goInstantStartRequest.players, 5);
  EXPECT_EQ(goInstantStartRequest.index, 3);
  EXPECT_EQ(goInstantStartRequest.networkGame, 1);
  EXPECT_EQ(goInstantStartRequest.gameId, 5u);
  EXPECT_STREQ(goInstantStartRequest.block.Area, "Rift Valley");
  EXPECT_EQ(goInstantStartRequest.block.FragLimit, 1);
  EXPECT_EQ(goInstantStartRequest.block.Frags, 15);
  EXPECT_EQ(goInstantStartRequest.block.TimeLimit, 0);
  EXPECT_EQ(goInstantStartRequest.block.MissionNumber, 14);
  // The start failed here: the lobby withdraws and searches again.
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_JOIN_GAME);
  EXPECT_EQ(goNetPlayers, nullptr);
}

DWORD clockNow = 1000;

TEST_F(LobbyTest, AFailedSynchronisationEndsThroughTheEndOfFlight) {
  // No host answers: the client's wait runs out on a clock that moves 50 ms
  // at every look.
  plat::SetTickSourceForTesting([] { return clockNow += 50; });
  const HWND window = window_.handle();
  goReturnScreen = GO_SCREEN_CLIENT_LOBBY_MISSION;
  EXPECT_EQ(goNetEnterFlight(window, 2), 0);
  plat::SetTickSourceForTesting(nullptr);
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(goWindowProc));
}

}  // namespace

// The join screen and the two host set-up screens as a player meets them:
// the program run from a folder of its own on the generated missions, driven
// by mouse and keyboard messages; the games the network would report are put
// in the network layer's list and announced to the window as it would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

#include "engine/net/lobby.h"
#include "engine/net/transport.h"
#include "frontend/program/go_startup.h"
#include "frontend/home/go_home.h"
#include "frontend/lobby/go_join_host.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/lobby/go_net.h"
#include "frontend/common/go_program.h"
#include "frontend/program/menu_input.h"
#include "frontend/program/program_folder_fixture.h"
#include "frontend/program/quit_helper.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_map.h"
#include "frontend/widgets/go_scroll_list.h"
#include "frontend/widgets/go_text_widgets.h"
#include "platform/dynlib.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "testing/pel_fixture.h"
#include "testing/reference_image.h"
#include "testing/temp_dir.h"

namespace {

int SystemBox(const char*, const char*, UINT) { return IDOK; }

using gotest::At;
using gotest::Send;
using gotest::Click;
using gotest::Key;
using gotest::Type;
using gotest::Press;
// A field's text replaced by typing, ended with Enter.
void Retype(HWND w, int x, int y, const char* text) {
  Click(w, x, y);
  Key(w, VK_END);
  for (int i = 0; i < 6; ++i) Key(w, VK_BACK);
  Type(w, text);
  Key(w, VK_RETURN);
}

// Places on the screens.
constexpr int kBarY = 454, kMultiplayerX = 117;
constexpr int kMenuY = 264, kMissionsX = 126, kInstantX = 226;
constexpr int kYesX = 226, kNoX = 326, kBoxY = 264;
constexpr int kJoinX = 276, kConnectX = 276, kPrevX = 435, kNextX = 542;

// The widget of a type placed at (x, y) on a screen (its rectangle holds the
// pixel inside that corner; fields draw their frame outside it).
template <typename T>
T* WidgetAt(int32_t screen, uint8_t type, int x, int y) {
  GoScreen* s = goFindScreen(screen);
  for (GoWidget* w = s ? s->widgets : nullptr; w; w = w->next)
    if (w->type == type && w->rectangle.left <= x + 2 && x + 2 < w->rectangle.right && w->rectangle.top <= y + 2 &&
        y + 2 < w->rectangle.bottom)
      return static_cast<T*>(w);
  return nullptr;
}
std::string PanelText(int32_t screen, bool objectives) {
  // The screen's two text panels; the objectives panel is the newer.
  GoScreen* s = goFindScreen(screen);
  GoTextPanel* found[2] = {};
  int n = 0;
  for (GoWidget* w = s ? s->widgets : nullptr; w && n < 2; w = w->next)
    if (w->type == GO_TEXT_PANEL)
      found[n++] = static_cast<GoTextPanel*>(w);
  GoTextPanel* p = found[objectives ? 0 : 1];
  return p && p->text ? p->text : "";
}
std::string Title(int32_t screen) {
  auto* l = WidgetAt<GoLabel>(screen, GO_LABEL, 0, 0);
  return l && l->text ? l->text : "";
}
bool Greyed(const GoWidget* w) { return w && (w->flags & GO_WIDGET_GREYED); }

using gotest::Capture;

// A game in the network layer's list, announced to the window as the
// network announces one.
void Announce(HWND w, const NetGameRecord& game) {
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    AddGameToList_(&game);
  }
  goNetEvent(w, NEWGAMEFOUND, static_cast<LPARAM>(game.gameId));
}
NetGameRecord Game(uint32_t id, const char* name, uint8_t kind) {
  NetGameRecord g{};
  g.gameId = id;
  g.state = NET_GAME_OPEN;
  g.accepted = 1;
  g.playerLimit = 4;
  g.gameKind = kind;
  std::memcpy(g.gameName, name, std::min(std::strlen(name), sizeof g.gameName));
  return g;
}
void Text(uint8_t* at, const char* text) { std::memcpy(at, text, std::strlen(text)); }

std::function<void(HWND)> script;

// The test's script, then the program is closed.
void RunScript(HWND window) {
  if (script) script(window);
  qortest::PostCloseAndAnswerYes(window);
}

// A pilot and a game typed on the pilots screen, then the multiplayer menu.
void NewPilotToMultiplayer(HWND w) {
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
  gotest::TypeNewPilot(w, "Ace");
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
  Press(w, kMultiplayerX, kBarY);
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_MULTIPLAYER);
}

class JoinHost : public gotest::ProgramFolderTest {
 protected:
  JoinHost() : ProgramFolderTest(SystemBox, RunScript) {}
  void TearDown() override {
    script = nullptr;
    ProgramFolderTest::TearDown();
  }
};

TEST_F(JoinHost, TheJoinListShowsEachGamesDetailsAndJoinsOnlyAListedGameThroughItsPassword) {
  script = [](HWND w) {
    NewPilotToMultiplayer(w);
    // The join screen as the multiplayer menu opens it, without a network.
    goReturnScreen = GO_SCREEN_MAIN_MENU;
    goSetScreen(GO_SCREEN_JOIN_GAME);
    ASSERT_NE(goNetJoinList, nullptr);
    EXPECT_EQ(Title(GO_SCREEN_JOIN_GAME), "");

    // No game listed: Join Game asks about the empty loadout, then does
    // nothing.
    Press(w, kJoinX, kBarY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_YES_NO_BOX);
    Press(w, kYesX, kBoxY);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_JOIN_GAME);

    // A mission game of a mission described here, an instant-action game
    // with only a frag limit, and a mission game of a mission unknown here.
    const GoMissionInfo* mission = goMultiplayerList;
    ASSERT_NE(mission, nullptr);
    const char* file = std::strrchr(mission->MISFile, '\\');
    file = file ? file + 1 : mission->MISFile;
    NetGameRecord missionGame = Game(0x0200007F, "Ace's Game", 1);
    std::memcpy(missionGame.missionFile, file, std::min(std::strlen(file), sizeof missionGame.missionFile));
    missionGame.missionNumber = static_cast<uint8_t>(mission->MissionNumber);
    NetGameRecord instantGame = Game(0x0300007F, "Dogfight", 2);
    Text(instantGame.instantSettings + 0, "Ethiopia");
    Text(instantGame.instantSettings + 20, "Dusk");
    Text(instantGame.instantSettings + 40, "Cloudy");
    instantGame.instantSettings[62 + 2] = 1;  // in flight
    instantGame.instantSettings[62 + 4] = 3;  // planes at once
    instantGame.instantSettings[62 + 10] = 6;  // planes in all
    instantGame.instantSettings[79] = 15;     // frags
    NetGameRecord unknownGame = Game(0x0400007F, "Elsewhere", 1);
    Text(reinterpret_cast<uint8_t*>(unknownGame.missionFile), "NOWHERE.MIS");
    Announce(w, missionGame);
    Announce(w, instantGame);
    Announce(w, unknownGame);
    ASSERT_EQ(goNetJoinList->itemCount, 3);

    // The first game listed is selected and shown.
    EXPECT_STREQ(goNetJoinList->selectedText, "Ace's Game");
    EXPECT_EQ(Title(GO_SCREEN_JOIN_GAME), mission->Title);
    EXPECT_EQ(PanelText(GO_SCREEN_JOIN_GAME, false), mission->MissionDescription);
    EXPECT_NE(PanelText(GO_SCREEN_JOIN_GAME, true).find(mission->PrimaryObjective), std::string::npos);
    goDrawScreen(GO_SCREEN_JOIN_GAME, goBackSurface);
    goUpdate();
    EXPECT_TRUE(qortest::MatchesReference(Capture(), "frontend/lobby/testdata/join_game.png"));

    // The instant-action game: its settings, the fixed objectives, no title.
    const int rowHeight = (goNetJoinList->rectangle.bottom - goNetJoinList->rectangle.top) /
                          std::max(goNetJoinList->visibleRows, 1);
    Click(w, 400, goNetJoinList->rectangle.top + rowHeight + rowHeight / 2);
    EXPECT_STREQ(goNetJoinList->selectedText, "Dogfight");
    const std::string summary = PanelText(GO_SCREEN_JOIN_GAME, false);
    for (const char* part : {"In air", "Ethiopia", "Dusk", "Cloudy", "Frag limit: On (15 kills)", "Time limit: Off",
                             "Planes: 6 (3 on map)"})
      EXPECT_NE(summary.find(part), std::string::npos) << part << " in " << summary;
    EXPECT_EQ(summary.find("Helicopters"), std::string::npos);
    EXPECT_NE(PanelText(GO_SCREEN_JOIN_GAME, true).find("Destroy all enemy offensive craft."), std::string::npos);
    EXPECT_EQ(Title(GO_SCREEN_JOIN_GAME), "");

    // A game whose mission is not described here leaves everything cleared.
    Click(w, 400, goNetJoinList->rectangle.top + 2 * rowHeight + rowHeight / 2);
    EXPECT_STREQ(goNetJoinList->selectedText, "Elsewhere");
    EXPECT_EQ(PanelText(GO_SCREEN_JOIN_GAME, false), "");
    EXPECT_EQ(Title(GO_SCREEN_JOIN_GAME), "");
    EXPECT_EQ(goFillGameDetails(w, "Elsewhere", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(goFillGameDetails(w, "Gone", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(goFillGameDetails(w, "Dogfight", nullptr, nullptr, nullptr), 1);

    // Refresh starts the list afresh: a game announced again is listed once,
    // under its own name.
    Click(w, 400, 89);
    EXPECT_EQ(goNetJoinList->itemCount, 0);
    Announce(w, missionGame);
    ASSERT_EQ(goNetJoinList->itemCount, 1);
    EXPECT_STREQ(goNetJoinList->items->text, "Ace's Game");
    EXPECT_EQ(Title(GO_SCREEN_JOIN_GAME), mission->Title);

    // A game with a password opens the password popup; No to the empty
    // loadout opens the loadout instead.
    NetGameRecord locked = Game(0x0500007F, "Locked", 1);
    locked.password = 1;
    Announce(w, locked);
    Click(w, 400, goNetJoinList->rectangle.top + rowHeight + rowHeight / 2);
    EXPECT_STREQ(goNetJoinList->selectedText, "Locked");
    Press(w, kJoinX, kBarY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_YES_NO_BOX);
    Press(w, kNoX, kBoxY);
    EXPECT_EQ(goCurrentScreen, 88);
    goSetScreen(GO_SCREEN_JOIN_GAME);
    Press(w, kJoinX, kBarY);
    Press(w, kYesX, kBoxY);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_PASSWORD);
    Press(w, 226, 264);  // Cancel
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_JOIN_GAME);

    // PC Setup comes back here; Esc leaves for the main menu.
    Press(w, 117, kBarY);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_PC_SETUP);
    EXPECT_EQ(goReturnScreen, GO_SCREEN_JOIN_GAME);
    goSetScreen(GO_SCREEN_JOIN_GAME);
    Key(w, VK_ESCAPE);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
  };
  EXPECT_EQ(Run(), 0);
}

TEST_F(JoinHost, TheHostsInstantActionScreenKeepsTheSquadronsWithinThePilots) {
  script = [](HWND w) {
    NewPilotToMultiplayer(w);
    // As saved in a pilot file: more squadrons than pilots.
    goPilot.NumberOfPlayers = 2;
    goPilot.NumberOfSquadrons = 3;
    Press(w, kInstantX, kMenuY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_HOST_INSTANT);
    EXPECT_EQ(goPilot.NumberOfSquadrons, 2);
    EXPECT_STREQ(goSquadronCountText, "2");
    EXPECT_STREQ(goPilot.LocalGameName, "Ace's game");

    struct Step {
      bool pilots;  // the pilots' field, else the squadrons'
      const char* typed;
      int32_t pilotsAfter, squadronsAfter;
      const char* squadronText;
    };
    const Step steps[] = {
        {true, "4", 4, 2, "2"},  {false, "9", 4, 4, "4"}, {false, "0", 4, 1, "1"},
        {false, "3", 4, 3, "3"}, {true, "2", 2, 2, "2"},  {true, "7", 4, 2, "2"},
    };
    for (const Step& s : steps) {
      Retype(w, s.pilots ? 290 : 290, s.pilots ? 295 : 325, s.typed);
      EXPECT_EQ(goPilot.NumberOfPlayers, s.pilotsAfter) << s.typed;
      EXPECT_EQ(goPilot.NumberOfSquadrons, s.squadronsAfter) << s.typed;
      EXPECT_STREQ(goSquadronCountText, s.squadronText) << s.typed;
    }

    // The squadrons' rocker brings a value out of range back without
    // touching the field; one in range is written into it.
    GoZoomView* rocker = WidgetAt<GoZoomView>(GO_SCREEN_HOST_INSTANT, GO_ZOOM_VIEW, 243, 316);
    auto* field = WidgetAt<GoEditField>(GO_SCREEN_HOST_INSTANT, GO_EDIT_FIELD, 284, 317);
    ASSERT_NE(rocker, nullptr);
    ASSERT_NE(field, nullptr);
    goPilot.NumberOfPlayers = 3;
    for (auto [value, after, text] : {std::tuple{5, 3, "2"}, {0, 1, "2"}, {-2, 1, "2"}, {3, 3, "3"}}) {
      std::strcpy(goSquadronCountText, "2");
      goPilot.NumberOfSquadrons = value;
      goSyncSquadronCountFromControl(rocker, field);
      EXPECT_EQ(goPilot.NumberOfSquadrons, after) << value;
      EXPECT_STREQ(goSquadronCountText, text) << value;
    }

    // Connect with no stores asks: No opens the loadout, Yes the lobby.
    Press(w, kConnectX, kBarY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_YES_NO_BOX);
    Press(w, kNoX, kBoxY);
    EXPECT_EQ(goCurrentScreen, 84);
    goSetScreen(GO_SCREEN_HOST_INSTANT);
    Press(w, kConnectX, kBarY);
    Press(w, kYesX, kBoxY);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_HOST_LOBBY_INSTANT);
    EXPECT_EQ(goReturnScreen, GO_SCREEN_HOST_INSTANT);
  };
  EXPECT_EQ(Run(), 0);
}

TEST_F(JoinHost, TheHostsMissionScreenWalksTheMissionsWithTheirMapsAndRoutes) {
  script = [](HWND w) {
    NewPilotToMultiplayer(w);
    Press(w, kMissionsX, kMenuY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_HOST_MISSION);
    auto* previous = WidgetAt<GoWidget>(GO_SCREEN_HOST_MISSION, GO_PUSH_BUTTON, kPrevX, kBarY);
    auto* next = WidgetAt<GoWidget>(GO_SCREEN_HOST_MISSION, GO_PUSH_BUTTON, kNextX, kBarY);
    auto* map = WidgetAt<GoMap>(GO_SCREEN_HOST_MISSION, GO_MAP, 330, 110);
    ASSERT_TRUE(previous && next && map);
    ASSERT_EQ(goCurrentMultiplayerMission, goMultiplayerList);
    EXPECT_TRUE(Greyed(previous));
    EXPECT_FALSE(Greyed(next));

    // Each mission in turn: its title, its map picture, and its own route
    // in the multiplayer record, which the map edits.
    int missions = 1;
    for (;;) {
      const GoMissionInfo* m = goCurrentMultiplayerMission;
      EXPECT_EQ(Title(GO_SCREEN_HOST_MISSION), m->Title);
      EXPECT_NE(map->surface, nullptr);
      EXPECT_EQ(map->route, reinterpret_cast<GoMapWaypoint*>(goPilot.MultiplayerRecord.Waypoints));
      uint8_t own[10][12] = {};
      uint32_t count = 0;
      goReadWaypoints(m, own, &count);
      EXPECT_EQ(goPilot.MultiplayerRecord.WaypointCount, count);
      if (Greyed(next)) break;
      Press(w, kNextX, kBarY);
      ASSERT_NE(goCurrentMultiplayerMission, m);
      EXPECT_FALSE(Greyed(previous));
      ++missions;
    }
    EXPECT_GT(missions, 1);
    EXPECT_EQ(goCurrentMultiplayerMission->Next, nullptr);
    Press(w, kPrevX, kBarY);
    EXPECT_FALSE(Greyed(next));

    // An edited route goes back to the mission's own with Reset Waypoints.
    const uint32_t own = goPilot.MultiplayerRecord.WaypointCount;
    ASSERT_GT(own, 1u);
    goPilot.MultiplayerRecord.WaypointCount = 1;
    Click(w, 400, 89);
    EXPECT_EQ(goPilot.MultiplayerRecord.WaypointCount, own);

    // Pilots stay within 2 to 4.
    Retype(w, 290, 325, "9");
    EXPECT_EQ(goPilot.NumberOfPlayers, 4);
    Retype(w, 290, 325, "1");
    EXPECT_EQ(goPilot.NumberOfPlayers, 2);

    // Connect (Yes to no stores) opens the mission lobby, back to here.
    Press(w, kConnectX, kBarY);
    Press(w, kYesX, kBoxY);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_HOST_LOBBY_MISSION);
    EXPECT_EQ(goReturnScreen, GO_SCREEN_HOST_MISSION);
    goSetScreen(GO_SCREEN_HOST_MISSION);
    Key(w, VK_ESCAPE);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
  };
  EXPECT_EQ(Run(), 0);
}

}  // namespace

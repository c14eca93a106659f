// The lobby screens 85, 86, 89 and 90 and the password popup driven by mouse
// and keyboard messages through the front end's window procedure: the
// squadron columns, Start and Kick Pilot waiting for a second pilot, hosting
// on the first click, the joined pilot's one choice and its announcement,
// chat, the visits to the PC set-up that keep the lobby, and a password key
// this machine cannot make or a verdict that never comes.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/net/lobby.h"
#include "engine/net/transport.h"
#include "frontend/home/go_home.h"
#include "frontend/program/go_startup.h"
#include "frontend/lobby/go_lobby.h"
#include "frontend/lobby/go_net_fixture.h"
#include "frontend/common/go_program.h"
#include "frontend/program/menu_input.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_neighbours.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/messages.h"

namespace {

using Names = std::vector<std::string>;

using gotest::At;
using gotest::FreePort;


DWORD fakeNow = 1000;
DWORD Advancing() { return fakeNow += 50; }

class LobbyScreens : public nettest::LobbyTest {
 protected:
  void CreateLobbyScreens(GoBackground* background) override {
    for (GoScreenHandler h : {goScreenHostLobbyMission, goScreenHostLobbyInstant, goScreenClientLobbyMission,
                              goScreenClientLobbyInstant})
      h(window_.handle(), GO_MSG_CREATE, reinterpret_cast<intptr_t>(background), reinterpret_cast<intptr_t>(&style_));
    goCreateScreen(GO_SCREEN_PC_SETUP, 0, 0, 640, 480, background, [](HWND, int32_t, intptr_t, intptr_t) { return 0; });
    goScreenPassword(window_.handle(), GO_MSG_CREATE, reinterpret_cast<intptr_t>(background),
                     reinterpret_cast<intptr_t>(&style_));
  }
  void SetUp() override {
    LobbyTest::SetUp();
    goFontLarge = large_;
    goPilot = GoPilot{};
    std::strcpy(goPilot.PlayerName, "Kestrel");
    // Nothing leaves the loopback; no serial port is probed.
    setenv("QOR_NET_ADDRESS", "127.0.0.2", 1);
    setenv("QOR_NET_BROADCAST", "127.255.255.255", 1);
    for (const char* v : {"QOR_COM1", "QOR_COM2", "QOR_COM3", "QOR_COM4"}) setenv(v, "/nonexistent/tty", 1);
    plat::SetTickSourceForTesting(Advancing);
    net::ForgetHardwareForTesting();
  }
  void TearDown() override {
    _CloseMultiPlayer();
    net::FailPasswordKeyMemoryForTesting(false);
    plat::SetTickSourceForTesting(nullptr);
    net::ForgetHardwareForTesting();
    for (const char* v : {"QOR_NET_ADDRESS", "QOR_NET_BROADCAST", "QOR_COM1", "QOR_COM2", "QOR_COM3", "QOR_COM4"})
      unsetenv(v);
    goPilot = GoPilot{};
    goCurrentMultiplayerMission = nullptr;
    goFontLarge = nullptr;
    LobbyTest::TearDown();
  }

  void Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    gotest::Send(window_.handle(), message, wParam, lParam);
  }
  void Click(int x, int y) { gotest::Click(window_.handle(), x, y); }
  void Key(UINT key) { gotest::Key(window_.handle(), key); }
  // Types a chat line into the chat field and ends it with Enter.
  void Say(const char* text) {
    Click(100, 400);
    gotest::Type(window_.handle(), text);
    Key(VK_RETURN);
  }
  // Enters a screen from another one (not the PC set-up).
  static void Enter(int32_t id, int32_t from) {
    goSetScreen(from);
    goSetScreen(id);
  }
  // Enters the host's mission lobby, over UDP on a free port, for a game of
  // four pilots of the given name in the mission "Night Duel".
  void EnterHostLobby(const char* gameName) {
    goPilot.ProtocolSelected = 1;
    std::snprintf(goPilot.UDPPort, sizeof goPilot.UDPPort, "%u", FreePort());
    std::strcpy(goPilot.LocalGameName, gameName);
    goPilot.NumberOfPlayers = 4;
    std::strcpy(duelFile_, "MISSIONS\\NETDUEL.MIS");
    std::strcpy(duelTitle_, "Night Duel");
    duel_ = GoMissionInfo{};
    duel_.MISFile = duelFile_;
    duel_.MissionNumber = 2;
    duel_.Title = duelTitle_;
    goCurrentMultiplayerMission = &duel_;
    Enter(GO_SCREEN_HOST_LOBBY_MISSION, GO_SCREEN_HOST_MISSION);
  }
  // Enters the joined pilot's mission lobby as Osprey, id 2, in Kestrel's
  // game 77, from the join list.
  void EnterClientLobby() {
    std::strcpy(goPilot.PlayerName, "Osprey");
    ListPlayer(1, "Kestrel", 1);
    ListPlayer(2, "Osprey", 0);
    goNetMyId = 2;
    goNetGameId = 77;
    Enter(GO_SCREEN_CLIENT_LOBBY_MISSION, GO_SCREEN_JOIN_GAME);
  }
  // Lists the game 0x0300007F ("Locked", with a password; no host answers
  // for it) and types the text on the password popup, entered from the join
  // list, ending it with Enter.
  void TypePasswordForLockedGame(const char* typed) {
    ListGame(0x0300007F, "Locked");
    {
      std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
      net::FindGame(0x0300007F)->record.password = 1;
    }
    goNetGameId = 0x0300007F;
    Enter(GO_SCREEN_PASSWORD, GO_SCREEN_JOIN_GAME);
    gotest::Type(window_.handle(), typed);
    Key(VK_RETURN);
  }
  GoMissionInfo duel_{};
  char duelFile_[32] = {};
  char duelTitle_[32] = {};

  template <class T>
  static T* Find(int32_t screen, uint8_t type, const char* text) {
    GoScreen* s = goFindScreen(screen);
    for (GoWidget* w = s ? s->widgets : nullptr; w; w = w->next) {
      if (w->type != type) continue;
      const char* t = type == GO_PUSH_BUTTON ? static_cast<GoButton*>(w)->text : static_cast<GoLabel*>(w)->text;
      if (t && std::strcmp(t, text) == 0) return static_cast<T*>(w);
    }
    return nullptr;
  }
  static GoButton* ButtonOf(int32_t screen, int32_t text) {
    return Find<GoButton>(screen, GO_PUSH_BUTTON, goGetString(goDataModule(), text));
  }
  static bool Greyed(int32_t screen, int32_t text) {
    GoButton* b = ButtonOf(screen, text);
    return b && (b->flags & GO_WIDGET_GREYED);
  }
  static bool LabelShown(int32_t screen, int32_t text) {
    GoLabel* l = Find<GoLabel>(screen, GO_LABEL, goGetString(goDataModule(), text));
    return l && (l->flags & GO_WIDGET_SHOWN);
  }
  static bool Shown(const GoWidget* w) { return w && (w->flags & GO_WIDGET_SHOWN); }
  // The frames drawn around the lists (sunken, from y 93).
  static std::vector<RECT> ListFrames(int32_t screen) {
    std::vector<RECT> out;
    for (const GoPanel* p = goFindScreen(screen)->panels; p; p = p->next)
      if (p->visible && p->style == GO_PANEL_SUNKEN_DARK && p->rectangle.top == 93) out.push_back(p->rectangle);
    return out;
  }
  static std::string ChatText(int32_t screen) {
    const GoTextPanel* p = screen == GO_SCREEN_HOST_LOBBY_MISSION ? goNetHostMissionChat : goNetClientMissionChat;
    return p->text ? p->text : "";
  }
  static std::string FieldText(int32_t screen) {
    GoScreen* s = goFindScreen(screen);
    for (GoWidget* w = s->widgets; w; w = w->next)
      if (w->type == GO_EDIT_FIELD) return static_cast<GoEditField*>(w)->text;
    return "?";
  }
};

TEST_F(LobbyScreens, TheInstantLobbiesPlaceTheirColumnsByTheSquadronCount) {
  struct Case {
    int32_t screen, from, count;
    GoScrollList** lists;
  };
  const Case cases[] = {
      {GO_SCREEN_HOST_LOBBY_INSTANT, GO_SCREEN_HOST_INSTANT, 4, goNetHostInstantLists},
      {GO_SCREEN_CLIENT_LOBBY_INSTANT, GO_SCREEN_JOIN_GAME, 3, goNetClientInstantLists},
      {GO_SCREEN_HOST_LOBBY_INSTANT, GO_SCREEN_HOST_INSTANT, 1, goNetHostInstantLists},
      {GO_SCREEN_CLIENT_LOBBY_INSTANT, GO_SCREEN_JOIN_GAME, 6, goNetClientInstantLists},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "screen " << c.screen << ", " << c.count << " squadrons");
    goPilot.NumberOfSquadrons = goNetSquadronCount = c.count;
    Enter(c.screen, c.from);
    ASSERT_EQ(goCurrentScreen, c.screen);
    const std::vector<RECT> frames = ListFrames(c.screen);
    ASSERT_EQ(frames.size(), static_cast<size_t>(c.count));
    for (int k = 0; k < 6; ++k) {
      const GoScrollList* l = c.lists[k];
      if (k >= c.count) {
        EXPECT_FALSE(Shown(l)) << "column " << k + 1;
        continue;
      }
      const int32_t left = goLobbyColumns[c.count - 1][k][0], right = goLobbyColumns[c.count - 1][k][1];
      EXPECT_TRUE(Shown(l)) << "column " << k + 1;
      EXPECT_EQ(l->drawing.left, left);
      EXPECT_EQ(l->drawing.right, right);
      EXPECT_EQ(l->scrollControl->rectangle.right, right);
      EXPECT_EQ(frames[static_cast<size_t>(k)].left, left - 3);
      EXPECT_EQ(frames[static_cast<size_t>(k)].right, right + 3);
    }
  }
  // The table for four squadrons, as the columns are laid out.
  EXPECT_EQ(goLobbyColumns[3][0][0], 26);
  EXPECT_EQ(goLobbyColumns[3][1][0], 175);
  EXPECT_EQ(goLobbyColumns[3][2][1], 465);
  EXPECT_EQ(goLobbyColumns[3][3][0], 473);

  // An impossible count: the box over the lobby, the columns as they were.
  goPilot.NumberOfSquadrons = 7;
  Enter(GO_SCREEN_HOST_LOBBY_INSTANT, GO_SCREEN_HOST_INSTANT);
  EXPECT_EQ(Box(), "Data error!: Unknown number of squadrons.");
  EXPECT_EQ(ListFrames(GO_SCREEN_HOST_LOBBY_INSTANT).size(), 1u);
  EXPECT_EQ(goNetHostInstantLists[0]->drawing.right, 613);
  Key(VK_RETURN);
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_HOST_LOBBY_INSTANT);
}

TEST_F(LobbyScreens, StartAndKickWaitForASecondPilotInAnyColumn) {
  goPilot.NumberOfSquadrons = 4;
  for (int32_t k = 1; k <= 4; ++k) {
    SCOPED_TRACE(testing::Message() << "second pilot in squadron " << k);
    goNetClearLists(window_.handle());
    Enter(GO_SCREEN_HOST_LOBBY_INSTANT, GO_SCREEN_HOST_INSTANT);
    EXPECT_TRUE(Greyed(GO_SCREEN_HOST_LOBBY_INSTANT, 288));
    EXPECT_TRUE(Greyed(GO_SCREEN_HOST_LOBBY_INSTANT, 170));
    goNetAddPlayer("Kestrel", 1, 1);
    EXPECT_TRUE(Greyed(GO_SCREEN_HOST_LOBBY_INSTANT, 288)) << "the host alone";
    EXPECT_TRUE(LabelShown(GO_SCREEN_HOST_LOBBY_INSTANT, 51));
    goNetAddPlayer("Osprey", 2, k);
    EXPECT_FALSE(Greyed(GO_SCREEN_HOST_LOBBY_INSTANT, 288));
    EXPECT_FALSE(Greyed(GO_SCREEN_HOST_LOBBY_INSTANT, 170));
    EXPECT_FALSE(LabelShown(GO_SCREEN_HOST_LOBBY_INSTANT, 51));
    EXPECT_TRUE(LabelShown(GO_SCREEN_HOST_LOBBY_INSTANT, 52));
  }
  // The pilot leaves again: both grey.
  goScrollListRemove(nullptr, goNetHostInstantLists[3], "Osprey");
  EXPECT_TRUE(Greyed(GO_SCREEN_HOST_LOBBY_INSTANT, 288));
  EXPECT_TRUE(LabelShown(GO_SCREEN_HOST_LOBBY_INSTANT, 51));
}

TEST_F(LobbyScreens, TheHostsFirstClickHostsOnceAndAVisitToThePcSetupKeepsTheLobby) {
  EnterHostLobby("Duel");
  EXPECT_EQ(goFindScreen(GO_SCREEN_HOST_LOBBY_MISSION)->focused, ButtonOf(GO_SCREEN_HOST_LOBBY_MISSION, 288));

  // Before a squadron is chosen a chat line goes nowhere.
  Say("too early");
  EXPECT_EQ(FieldText(GO_SCREEN_HOST_LOBBY_MISSION), "");
  EXPECT_EQ(ChatText(GO_SCREEN_HOST_LOBBY_MISSION), "");

  // The left-hand list is squadron 2: the host's click there hosts the game.
  Click(100, 100);
  EXPECT_EQ(goNetSquadron, 2);
  EXPECT_EQ(goNetMyId, 1);
  const int32_t game = goNetGameId;
  EXPECT_NE(game, 0);
  EXPECT_EQ(Items(goNetHostMissionLists[1]), Names{"Kestrel"});
  EXPECT_TRUE(Greyed(GO_SCREEN_HOST_LOBBY_MISSION, 288));
  // A second click, on the other list, hosts nothing more.
  Click(400, 100);
  EXPECT_EQ(goNetSquadron, 2);
  EXPECT_EQ(goNetGameId, game);
  EXPECT_TRUE(Items(goNetHostMissionLists[0]).empty());

  Say("hello [all]");
  EXPECT_EQ(FieldText(GO_SCREEN_HOST_LOBBY_MISSION), "");
  EXPECT_EQ(ChatText(GO_SCREEN_HOST_LOBBY_MISSION), "[[Kestrel] hello [[all]");

  // PC Setup and back: squadron, lists, chat and greyed buttons stay.
  Click(117 + 44, 454 + 11);
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_PC_SETUP);
  EXPECT_EQ(goReturnScreen, GO_SCREEN_HOST_LOBBY_MISSION);
  goSetScreen(GO_SCREEN_HOST_LOBBY_MISSION);
  EXPECT_EQ(Items(goNetHostMissionLists[1]), Names{"Kestrel"});
  EXPECT_TRUE(Greyed(GO_SCREEN_HOST_LOBBY_MISSION, 288));
  EXPECT_FALSE(LabelShown(GO_SCREEN_HOST_LOBBY_MISSION, 52));
  Say("back");
  EXPECT_EQ(ChatText(GO_SCREEN_HOST_LOBBY_MISSION), "[[Kestrel] hello [[all]\n[[Kestrel] back");
  EXPECT_EQ(goNetGameId, game);

  // Disconnect leaves the game for the mission set-up; a new visit hosts anew.
  Click(565, 349);
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_HOST_MISSION);
  EXPECT_EQ(goNetMyId, 0);
  EXPECT_TRUE(Items(goNetHostMissionLists[1]).empty());
  goSetScreen(GO_SCREEN_HOST_LOBBY_MISSION);
  Click(400, 100);
  EXPECT_EQ(goNetSquadron, 1);
  EXPECT_EQ(Items(goNetHostMissionLists[0]), Names{"Kestrel"});
  // Esc leaves as Disconnect does.
  Key(VK_ESCAPE);
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_HOST_MISSION);
  EXPECT_EQ(goNetMyId, 0);
}

TEST_F(LobbyScreens, AJoinedPilotChoosesOnceAnnouncesItAndLaterClicksOnlyMoveTheHighlight) {
  EnterClientLobby();
  EXPECT_EQ(goFindScreen(GO_SCREEN_CLIENT_LOBBY_MISSION)->focused, ButtonOf(GO_SCREEN_CLIENT_LOBBY_MISSION, 171));
  goNetAddPlayer("Kestrel", 1, 1);
  EXPECT_TRUE(LabelShown(GO_SCREEN_CLIENT_LOBBY_MISSION, 51));
  EXPECT_FALSE(LabelShown(GO_SCREEN_CLIENT_LOBBY_MISSION, 317));
  Say("not yet");
  EXPECT_EQ(ChatText(GO_SCREEN_CLIENT_LOBBY_MISSION), "");

  // Squadron 2 is the left-hand list: the own name there at once, the
  // squadron word in the network's record.
  Click(100, 100);
  EXPECT_EQ(goNetSquadron, 2);
  EXPECT_EQ(Items(goNetClientMissionLists[1]), Names{"Osprey"});
  NetPlayerRecord own{};
  ASSERT_EQ(_GetPlayerFromID(2, &own), 1);
  EXPECT_EQ(own.squadron, 2u);
  EXPECT_FALSE(LabelShown(GO_SCREEN_CLIENT_LOBBY_MISSION, 51));
  EXPECT_TRUE(LabelShown(GO_SCREEN_CLIENT_LOBBY_MISSION, 317));

  // The other list: only the highlight moves.
  Click(400, 100);
  EXPECT_EQ(goNetSquadron, 2);
  EXPECT_STREQ(goNetSelectedName, "Kestrel");
  EXPECT_EQ(goNetClientMissionLists[0]->selectedIndex, 0);
  EXPECT_EQ(goNetClientMissionLists[1]->selectedIndex, -1);
  EXPECT_EQ(Items(goNetClientMissionLists[0]), Names{"Kestrel"});
  EXPECT_EQ(Items(goNetClientMissionLists[1]), Names{"Osprey"});
  ASSERT_EQ(_GetPlayerFromID(2, &own), 1);
  EXPECT_EQ(own.squadron, 2u);

  Say("ready");
  EXPECT_EQ(ChatText(GO_SCREEN_CLIENT_LOBBY_MISSION), "[[Osprey] ready");

  // A visit to the PC set-up keeps the choice.
  Click(117 + 44, 454 + 11);
  EXPECT_EQ(goReturnScreen, GO_SCREEN_CLIENT_LOBBY_MISSION);
  goSetScreen(GO_SCREEN_CLIENT_LOBBY_MISSION);
  EXPECT_TRUE(LabelShown(GO_SCREEN_CLIENT_LOBBY_MISSION, 317));

  // Esc withdraws: the join list, the lobby emptied.
  Key(VK_ESCAPE);
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_JOIN_GAME);
  EXPECT_TRUE(Items(goNetClientMissionLists[1]).empty());
  EXPECT_EQ(goNetPlayers, nullptr);
  goSetScreen(GO_SCREEN_CLIENT_LOBBY_MISSION);
  EXPECT_TRUE(LabelShown(GO_SCREEN_CLIENT_LOBBY_MISSION, 51));
}

// The chat line lies just under the chat panel, with Leave holding the
// focus when the lobby opens: a click on the line's frame edits the line, a
// click anywhere else but a button takes the focus off Leave, so that Enter
// sends the line or does nothing, and never leaves the game unasked.
TEST_F(LobbyScreens, TheFocusGoesWhereTheClickLandsAndEnterInTheChatLineSendsIt) {
  EnterClientLobby();
  GoScreen* lobby = goFindScreen(GO_SCREEN_CLIENT_LOBBY_MISSION);
  GoButton* leave = ButtonOf(GO_SCREEN_CLIENT_LOBBY_MISSION, 171);
  ASSERT_EQ(lobby->focused, leave);
  Click(100, 100);  // squadron 2: chat lines are sent from now on
  ASSERT_TRUE(LabelShown(GO_SCREEN_CLIENT_LOBBY_MISSION, 317));

  struct Case {
    const char* where;
    int y;
    const char* typed;
    const char* chat;  // the panel's last line afterwards
  };
  const Case cases[] = {
      {"inside the chat line", 400, "one", "[[Osprey] one"},
      {"on the chat line's top frame", 392, "two", "[[Osprey] two"},
      {"on the chat panel just above the line", 385, "three", "[[Osprey] two"},
      {"between the lists and the chat", 280, "four", "[[Osprey] two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    lobby->focused = leave;  // as the lobby opens
    Click(100, c.y);
    EXPECT_NE(lobby->focused, leave);
    gotest::Type(window_.handle(), c.typed);
    Key(VK_RETURN);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_CLIENT_LOBBY_MISSION) << "Enter left the game";
    const std::string chat = ChatText(GO_SCREEN_CLIENT_LOBBY_MISSION);
    EXPECT_EQ(chat.substr(chat.rfind('\n') + 1), c.chat);
    // Typing outside the line puts nothing into it.
    EXPECT_EQ(FieldText(GO_SCREEN_CLIENT_LOBBY_MISSION), "");
  }

  // A click on a button still gives it the focus, and Enter presses it.
  Click(117 + 44, 454 + 11);  // PC Setup
  EXPECT_EQ(goReturnScreen, GO_SCREEN_CLIENT_LOBBY_MISSION);
  goSetScreen(GO_SCREEN_CLIENT_LOBBY_MISSION);
  lobby->focused = leave;
  Key(VK_RETURN);
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_JOIN_GAME);
}

TEST_F(LobbyScreens, AChatPanelScrollsToItsLastLine) {
  goSetScreen(GO_SCREEN_HOST_LOBBY_INSTANT);
  GoTextPanel* panel = goNetHostInstantChat;
  for (int i = 0; i < 30; ++i) {
    const std::string line = "line " + std::to_string(i);
    goNetShowChat(window_.handle(), line.c_str());
  }
  ASSERT_NE(panel->text, nullptr);
  EXPECT_EQ(std::string(panel->text).substr(0, 14), "line 0\nline 1\n");
  ASSERT_TRUE(Shown(panel->scrollControl));
  EXPECT_GT(panel->totalLines, panel->visibleLines);
  EXPECT_EQ(panel->firstLine, panel->totalLines - panel->visibleLines);
  const GoSlider* s = panel->scrollControl;
  EXPECT_EQ(s->thumb.bottom, s->rectangle.bottom - (s->rectangle.right - s->rectangle.left));
  EXPECT_GT(s->thumb.top, s->rectangle.top + 12);
}

// A lobby visit starts with no chat of an earlier one, nothing typed in its
// chat line, on the host's screen and the joined pilot's alike; a box the
// lobby shows gives it back with its chat. The password popup starts empty,
// whatever was typed into it before.
TEST_F(LobbyScreens, EachVisitStartsWithoutTheChatOrPasswordOfAnEarlierOne) {
  EnterHostLobby("Duel");
  Click(100, 100);  // hosted
  Say("first game");
  goMessageBox(window_.handle(), "Caption", "A box over the lobby");
  Key(VK_RETURN);
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_HOST_LOBBY_MISSION);
  EXPECT_EQ(ChatText(GO_SCREEN_HOST_LOBBY_MISSION), "[[Kestrel] first game");
  Click(100, 400);
  gotest::Type(window_.handle(), "half a line");
  Click(565, 349);  // Disconnect
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_HOST_MISSION);
  goSetScreen(GO_SCREEN_HOST_LOBBY_MISSION);
  EXPECT_EQ(ChatText(GO_SCREEN_HOST_LOBBY_MISSION), "");
  EXPECT_EQ(FieldText(GO_SCREEN_HOST_LOBBY_MISSION), "");
  Key(VK_ESCAPE);

  EnterClientLobby();
  Click(100, 100);
  Say("first game");
  ASSERT_EQ(ChatText(GO_SCREEN_CLIENT_LOBBY_MISSION), "[[Osprey] first game");
  Key(VK_ESCAPE);  // Leave
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_JOIN_GAME);
  goSetScreen(GO_SCREEN_CLIENT_LOBBY_MISSION);
  EXPECT_EQ(ChatText(GO_SCREEN_CLIENT_LOBBY_MISSION), "");

  Enter(GO_SCREEN_PASSWORD, GO_SCREEN_JOIN_GAME);
  gotest::Type(window_.handle(), "wrong");
  ASSERT_EQ(FieldText(GO_SCREEN_PASSWORD), "wrong");
  Click(226 + 44, 264 + 11);  // Cancel
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_JOIN_GAME);
  goSetScreen(GO_SCREEN_PASSWORD);
  EXPECT_EQ(FieldText(GO_SCREEN_PASSWORD), "");
  gotest::Type(window_.handle(), "right");
  EXPECT_EQ(FieldText(GO_SCREEN_PASSWORD), "right");
}

// This machine cannot make a password's key (the test takes the hash's
// memory away, as a machine short of 64 MiB is). The host's click that would
// host a game with a password, and the password a joiner types for a listed
// game, each end in a box that names the cause; neither calls the password
// wrong, and nothing is hosted.
TEST_F(LobbyScreens, APasswordKeyThisMachineCannotMakeIsSaidAsSuch) {
  const std::string said = std::string(goGetString(goDataModule(), 228)) + ": " + goGetString(goDataModule(), 362);
  net::FailPasswordKeyMemoryForTesting(true);
  goPilot.UsePassword = 1;
  std::strcpy(goPilot.Password, "secret");
  EnterHostLobby("Locked");
  Click(100, 100);
  EXPECT_EQ(Box(), said);
  EXPECT_EQ(goNetMyId, 0);
  EXPECT_EQ(_GetCurrentGameID(), 0u);
  Key(VK_RETURN);
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_HOST_LOBBY_MISSION);
  EXPECT_TRUE(Items(goNetHostMissionLists[1]).empty());
  Key(VK_ESCAPE);

  TypePasswordForLockedGame("secret");
  EXPECT_EQ(Box(), said);
  EXPECT_EQ(goOKBoxState.returnScreen, GO_SCREEN_JOIN_GAME);
}

// The host of a listed game with a password never answers the check (its
// verdict lost on the way, or never sent): the box says the request to join
// timed out, and does not call the password wrong.
TEST_F(LobbyScreens, APasswordCheckNobodyAnswersIsSaidAsTimedOut) {
  const std::string said = std::string(goGetString(goDataModule(), 43)) + ": " + goGetString(goDataModule(), 166);
  TypePasswordForLockedGame("secret");
  EXPECT_EQ(Box(), said);
  EXPECT_EQ(goOKBoxState.returnScreen, GO_SCREEN_JOIN_GAME);
}

}  // namespace

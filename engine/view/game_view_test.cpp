#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "engine/net/network.h"
#include "engine/view/view_fixture.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

using viewtest::viewNeighbourCalls;

class GameViewTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ASSERT_EQ(_bGAMEVIEWCreate(window_, &view_), 1);
  }
  void TearDown() override {
    _GAMEVIEWDispose(&view_);
    ViewTest::TearDown();
  }
  // The view's layers from the newest.
  std::vector<InputLayer*> Layers() const { return viewtest::LayersOf(view_); }

  HWND window_ = reinterpret_cast<HWND>(0x1234);
  GameView view_{};
};

TEST_F(GameViewTest, ANewViewStartsWithItsDefaultsAndAFixedCameraHighAboveTheMap) {
  EXPECT_EQ(view_.window, window_);
  EXPECT_EQ(view_.options, 0x1FDA9u);
  EXPECT_EQ(view_.hudColour, 0xFF32FF32u);
  EXPECT_EQ(view_.mfdColour, 0xFF32FF32u);
  EXPECT_EQ(view_.messageColour, 0xFFFF0000u);
  EXPECT_FALSE(view_.hasLastTick);
  EXPECT_EQ(view_.viewDistance, 2);
  EXPECT_EQ(view_.viewFlags, GVF_G_TINT);
  EXPECT_EQ(view_.followedId, OM_NO_OBJECT);
  EXPECT_EQ(view_.state, 0);
  EXPECT_EQ(Layers(), (std::vector<InputLayer*>{&view_.viewLayer, &view_.generalLayer}));
  EXPECT_EQ(view_.generalLayer.flags, 0x02);
  EXPECT_EQ(view_.flightLayer.keyList, FlightKeyBindings);
  EXPECT_EQ(view_.flightLayer.mouseList, FlightMouseBindings);

  ASSERT_NE(view_.camera, nullptr);
  EXPECT_EQ(view_.camera->mode, CAMERA_FIXED);
  EXPECT_EQ(Position(view_.camera), (std::vector<int32_t>{17000000, HeightAt(17000000, 10000000) - 30000, 10000000}));

  // A null record is refused, but the input handler was reset all the same.
  _p_GVInputHandler_ActivateGameView(&view_);
  EXPECT_EQ(_bGAMEVIEWCreate(window_, nullptr), 0);
  EXPECT_EQ(_p_GVInputHandler_GetActiveGameView(), nullptr);
}

// Whether the notification ring was emptied and set up afresh: it holds no
// line and keeps the next one.
bool NotificationsCleared() { return usernotify::Current().first == 0 && !p_UserNotify_LatestMessage_(); }

TEST_F(GameViewTest, TheFullScreenViewOwnsTheScreenUntilItIsDisposed) {
  UserNotify_Init_();
  UserNotify_AddMessage_(1, "from the last flight");
  GameView full{};
  const HWND window = reinterpret_cast<HWND>(0x5678);
  ASSERT_EQ(_bGAMEVIEWInitialiseFullScreenOnly(window, &full), 1);
  EXPECT_EQ(GameView_FullScreenWindow, window);
  EXPECT_EQ(GameView_NotifyWindow, window);
  EXPECT_EQ(GameView_FullScreenCamera, full.camera);
  EXPECT_EQ(GameView_WindowActive, 1);
  EXPECT_TRUE(full.viewFlags & GVF_FULLSCREEN);
  EXPECT_EQ(full.progressCallback, UserNotify_DrawRestartProgress_);
  EXPECT_TRUE(NotificationsCleared());
  _GAMEVIEWFullVersion(window_);
  EXPECT_EQ(GameView_NotifyWindow, window_);

  _GAMEVIEWActivate(&full);
  EXPECT_EQ(_p_GVInputHandler_GetActiveGameView(), &full);
  _GAMEVIEWDispose(&full);
  EXPECT_EQ(full.camera, nullptr);
  EXPECT_EQ(GameView_FullScreenCamera, nullptr);
  EXPECT_EQ(_p_GVInputHandler_GetActiveGameView(), nullptr);
  _GAMEVIEWDispose(&full);  // a view without camera is left alone
  _GAMEVIEWDispose(nullptr);
}

TEST_F(GameViewTest, SelectingAnObjectFollowsItFromOutsideAndTheLocalPlayerFromTheCockpit) {
  _p_GVInputHandler_ActivateGameView(&view_);
  const ObjectId dead = Thing(100, 1 << 22, -5000, 1 << 22);
  OM_DestroyObject_(dead);
  _GAMEVIEWSelectID(&view_, dead);
  EXPECT_EQ(view_.followedId, OM_NO_OBJECT);
  EXPECT_EQ(view_.camera->targetId, OM_NO_OBJECT);

  // Another object: the orbit view, without the flight keys.
  const ObjectId thing = Thing(100, 1 << 22, -5000, 1 << 22);
  GVInputHandler_PushLayer_(&view_, &view_.flightLayer);
  view_.camera->cameraFlags |= CAMERA_IN_COCKPIT;
  _GAMEVIEWSelectID(&view_, thing);
  EXPECT_EQ(view_.followedId, thing);
  EXPECT_EQ(view_.camera->targetId, thing);
  EXPECT_EQ(view_.camera->mode, CAMERA_ORBIT);
  EXPECT_FALSE(view_.camera->cameraFlags & CAMERA_IN_COCKPIT);
  EXPECT_EQ(Layers(), (std::vector<InputLayer*>{&view_.viewLayer, &view_.generalLayer}));

  // The local player: the cockpit key function, called directly.
  const ObjectId jet = Jet(300, 1 << 22, -5000, 1 << 22);
  _GameView_SetLocalPlayerID(jet);
  _GAMEVIEWSelectID(&view_, jet);
  EXPECT_EQ(view_.camera->targetId, jet);
  EXPECT_EQ(view_.camera->mode, CAMERA_COCKPIT);
  EXPECT_TRUE(view_.camera->cameraFlags & CAMERA_IN_COCKPIT);
  EXPECT_EQ(Layers(), (std::vector<InputLayer*>{&view_.flightLayer, &view_.viewLayer, &view_.generalLayer}));
}

TEST_F(GameViewTest, CockpitViewModesChooseTheFlightLayers) {
  const ObjectId jet = Jet(300, 1 << 22, -5000, 1 << 22);
  const ObjectId thing = Thing(100, 1 << 22, -5000, 1 << 22);
  _GameView_SetLocalPlayerID(jet);
  view_.followedId = jet;
  Camera_idSetTarget_(view_.camera, jet);

  ASSERT_EQ(_bGAMEVIEWSelectViewMode(&view_, 0), 1);
  EXPECT_EQ(view_.camera->mode, CAMERA_COCKPIT);
  EXPECT_TRUE(view_.camera->cameraFlags & CAMERA_IN_COCKPIT);
  EXPECT_EQ(Layers(), (std::vector<InputLayer*>{&view_.flightLayer, &view_.viewLayer, &view_.generalLayer}));

  // The glance asked for: the flight layers go.
  view_.camera->cameraFlags &= static_cast<uint16_t>(~CAMERA_IN_COCKPIT);
  ASSERT_TRUE(bCamera_SelectMode_(view_.camera, CAMERA_ORBIT));
  Camera_SetAngles_(view_.camera, 100, 200, 300);
  ASSERT_EQ(_bGAMEVIEWSelectViewMode(&view_, 10), 1);
  EXPECT_EQ(view_.camera->mode, CAMERA_COCKPIT);
  EXPECT_FALSE(view_.camera->cameraFlags & CAMERA_IN_COCKPIT);
  EXPECT_EQ(view_.camera->viewAngles[1], 0);
  EXPECT_EQ(Layers(), (std::vector<InputLayer*>{&view_.viewLayer, &view_.generalLayer}));

  // Refused: another object's cockpit, other modes, a dead object.
  view_.followedId = thing;
  EXPECT_EQ(_bGAMEVIEWSelectViewMode(&view_, 0), 0);
  EXPECT_EQ(_bGAMEVIEWSelectViewMode(&view_, 5), 0);
  OM_DestroyObject_(thing);
  EXPECT_EQ(_bGAMEVIEWSelectViewMode(&view_, 10), 0);
  EXPECT_EQ(_bGAMEVIEWSelectViewMode(nullptr, 0), 0);
}

TEST_F(GameViewTest, StartingPlayClampsTheVolumeAndResetsTheFlightsRecords) {
  int32_t route[2][3] = {{1, 2, 3}, {4, 5, 6}};
  int armament = 0;
  const ObjectId jet = Jet(300, 1 << 22, -5000, 1 << 22);
  view_.followedId = jet;
  view_.volume = 150;
  view_.state = 3;
  view_.armamentCount = 7;
  view_.armamentTable = &armament;
  view_.waypointCount = 2;
  view_.waypoints = route;
  GameView_ViewCycleCategory = 3;
  GameView_ViewCycleLastIds[3] = jet;
  GameView_WeaponCameraObject = jet;
  GameView_ExitStatus.done = 1;
  GameView_ExitStatus.killLists = &armament;

  UserNotify_Init_();
  UserNotify_AddMessage_(1, "from the last flight");
  ASSERT_NE(p_UserNotify_LatestMessage_(), nullptr);
  _GAMEVIEW_ImplementGameState(&view_);
  EXPECT_EQ(view_.volume, 100u);
  EXPECT_EQ(GameView_LocalPlayerId, jet);
  EXPECT_EQ(view_.state, 0);
  EXPECT_TRUE(NotificationsCleared());
  EXPECT_EQ(PlayerCommon_ArmamentCount, 7u);
  EXPECT_EQ(PlayerCommon_ArmamentTable, &armament);
  EXPECT_EQ(PlayerCommon_RouteCount, 2u);
  EXPECT_EQ(PlayerCommon_Route, route);
  EXPECT_EQ(GameView_WeaponCameraObject, OM_NO_OBJECT);
  EXPECT_EQ(GameView_TargetCameraObject, OM_NO_OBJECT);
  EXPECT_EQ(GameView_ViewCycleCategory, 3);
  EXPECT_EQ(GameView_ViewCycleLastIds[3], OM_NO_OBJECT);
  EXPECT_EQ(GameView_ExitStatus.done, 0);
  EXPECT_EQ(GameView_ExitStatus.killLists, nullptr);
  // The world's ticks read the flight's facts from this view, active or not.
  EXPECT_EQ(GameView_FlightView, &view_);
  _p_GVInputHandler_ActivateGameView(nullptr);
  EXPECT_EQ(GameView_FlightView, &view_);

  view_.volume = 40;
  _GAMEVIEW_ImplementGameState(&view_);
  // A disposed view is no flight's any more.
  _GAMEVIEWDispose(&view_);
  EXPECT_EQ(GameView_FlightView, nullptr);
}

// A system object answering the end-of-flight queries: the objective flags
// and the kill lists of the player it is asked about.
ObjectiveReport g_report;
int g_killLists[16];
ObjectId g_askedAbout;
ObjectId g_objectivesAsker;
OM_Word AnswerCommand(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  if (code == GAMEVIEW_COMMAND_OBJECTIVES) {
    // The answer goes to the first word, as every objective keeper writes it;
    // the asker follows it.
    *reinterpret_cast<ObjectiveReport**>(out) = &g_report;
    g_objectivesAsker = reinterpret_cast<ObjectiveQuery*>(out)->player;
  }
  if (code == GAMEVIEW_COMMAND_KILL_LISTS) {
    auto* query = reinterpret_cast<KillListQuery*>(out);
    g_askedAbout = query->player;
    query->killLists = g_killLists;
  }
  return 0;
}
ObjectClass missionClass = {.name = "Mission", .size = 16, .flags = 0, .init = [] {
                              OM_InitFunctionTable_(&missionClass);
                              missionClass.handlers[OMSlot::Command] = AnswerCommand;
                            }};

TEST_F(GameViewTest, TheExitStatusIsComputedOncePerFlight) {
  const ObjectId mission = Spawn(OM_CreateClass_(&missionClass));
  _OM_DoAI(40);
  OM_RegisterSystemObject_(mission);
  g_report = {1, 0, 1, 0x100};  // only the low byte of each flag is read

  // phase: the autopilot's mode byte (4: no pilot aboard); state: the state
  // bits (0x10 crashed, 0x20 a gear leg collapsed; either means down).
  struct Row {
    bool jet;
    uint8_t phase;
    uint16_t state;
    uint8_t deathBits;
    uint32_t control;
    uint8_t lost, flagA, flagB, flagC, down;
  };
  const Row rows[] = {
      {false, 0, 0, 0, 0, 1, 0, 0, 0, 0},                        // no jet: lost
      {true, 0, 0, 0, 0, 0, 0, 0, 0, 0},                         // flying home
      {true, 0, 0x10, 0, 0, 1, 0, 0, 0, 1},                      // crashed
      {true, 0, 0x20, 0, 0, 0, 0, 0, 0, 1},                      // gear collapsed: down, not lost
      {true, 0, 0, 2, 1u << 10, 1, 0, 0, 1, 0},                  // dead bits, control bit 10
      {true, 4, 0, 0, 0, 1, 0, 1, 0, 0},                         // phase 4 without bit 11
      {true, 4, 0, 0, 1u << 11, 0, 1, 1, 0, 0},                  // phase 4 with bit 11
      {true, 4, 0x10, 0, 1u << 11, 1, 1, 1, 0, 1},               // crashed stays lost
      {true, 0, 0x10, 0, (1u << 8) | (1u << 11), 0, 1, 0, 0, 1},  // bit 8: never lost
  };
  for (const Row& r : rows) {
    ObjectId jet = OM_NO_OBJECT;
    if (r.jet) {
      jet = Jet(300, 1 << 22, -5000, 1 << 22);
      PlayerData& p = JetOf(jet)->player;
      p.autopilot.apMode = r.phase;
      p.stateBits = r.state;
      p.deathBits = r.deathBits;
      p.controlWord = r.control;
    }
    view_.followedId = jet;
    _GAMEVIEW_ImplementGameState(&view_);
    GameView_ComputeLocalPlayerExitStatus_();
    const LocalPlayerExitStatus* s = p_GameView_LocalPlayerExitStatus_();
    const int n = static_cast<int>(&r - rows);
    EXPECT_EQ(s->done, 1) << n;
    EXPECT_EQ(s->jetLost, r.lost) << n;
    EXPECT_EQ(s->outcomeFlagA, r.flagA) << n;
    EXPECT_EQ(s->outcomeFlagB, r.flagB) << n;
    EXPECT_EQ(s->outcomeFlagC, r.flagC) << n;
    EXPECT_EQ(s->down, r.down) << n;
    EXPECT_EQ(s->primaryComplete, 1) << n;
    EXPECT_EQ(s->secondaryComplete, 0) << n;
    EXPECT_EQ(s->bonusComplete, 1) << n;
    EXPECT_EQ(s->missionFailed, 0) << n;
    EXPECT_EQ(s->killLists, g_killLists) << n;
    EXPECT_EQ(g_askedAbout, jet) << n;
    EXPECT_EQ(g_objectivesAsker, jet) << n;
  }

  // Once computed, a later death changes nothing.
  const ObjectId jet = Jet(300, 1 << 22, -5000, 1 << 22);
  view_.followedId = jet;
  _GAMEVIEW_ImplementGameState(&view_);
  GameView_ComputeLocalPlayerExitStatus_();
  EXPECT_EQ(GameView_ExitStatus.jetLost, 0);
  JetOf(jet)->player.stateBits = PSB_CRASHED;
  GameView_ComputeLocalPlayerExitStatus_();
  EXPECT_EQ(GameView_ExitStatus.jetLost, 0);

  // A system object that gives no report leaves the objective bytes clear.
  OM_ReleaseSystemObject_(mission);
  _GAMEVIEW_ImplementGameState(&view_);
  GameView_ComputeLocalPlayerExitStatus_();
  EXPECT_EQ(GameView_ExitStatus.primaryComplete, 0);
  EXPECT_EQ(GameView_ExitStatus.killLists, nullptr);
}

TEST_F(GameViewTest, ViewCyclingFindsTheObjectsOfACategory) {
  _p_GVInputHandler_ActivateGameView(&view_);
  const ObjectId thing = Thing(100, 1 << 22, -5000, 1 << 22);
  OM_Object3DOf(DataOf(thing))->kind = 5;

  GameView_ViewCycleCategory = 7;  // above the last category: the ground kind 1
  EXPECT_EQ(GameView_ViewNextObject_(), 0);
  EXPECT_EQ(GameView_ViewCycleCategory, 4);
  EXPECT_EQ(GameView_ViewCycleLastIds[4], OM_NO_OBJECT);
  EXPECT_EQ(view_.followedId, OM_NO_OBJECT);

  GameView_ViewCycleCategory = 2;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GameView_ViewNextObject_(), 1);
    EXPECT_EQ(GameView_ViewCycleLastIds[2], thing);
    EXPECT_EQ(view_.followedId, thing);
  }

  // Two aircraft, one of them a player aircraft: category 1 takes only the other.
  const ObjectId plane = Thing(100, 1 << 22, -5000, 1 << 22);
  const ObjectId jet = Jet(300, 1 << 22, -5000, 1 << 22);
  OM_Object3DOf(DataOf(plane))->kind = 6;
  OM_Object3DOf(DataOf(jet))->kind |= 4;
  GameView_ViewCycleCategory = 1;
  EXPECT_EQ(GameView_ViewNextObject_(), 1);
  EXPECT_EQ(GameView_ViewNextObject_(), 1);
  EXPECT_EQ(GameView_ViewCycleLastIds[1], plane);
  GameView_ViewCycleCategory = 0;
  EXPECT_EQ(GameView_ViewNextObject_(), 1);
  EXPECT_EQ(GameView_ViewCycleLastIds[0], jet);

  // The only object of a category leaves it: the walk starts over and finds none.
  GameView_ViewCycleCategory = 2;
  OM_Object3DOf(DataOf(thing))->kind = 0;
  EXPECT_EQ(GameView_ViewNextObject_(), 1);
  EXPECT_EQ(GameView_ViewCycleLastIds[2], OM_NO_OBJECT);
}

TEST_F(GameViewTest, SmallExports) {
  _GAMEVIEWSetHUDColour(&view_, 255, 0, 0);
  EXPECT_EQ(view_.hudColour, 0xFFFF0000u);
  _GAMEVIEWSetHUDColour(&view_, 1, 2, 3);
  EXPECT_EQ(view_.hudColour, 0xFF010203u);

  _GameView_TogglePause();  // no active view
  _p_GVInputHandler_ActivateGameView(&view_);
  for (auto [from, to] : {std::pair{0, 1}, {1, 0}, {3, 3}, {14, 14}}) {
    view_.state = static_cast<uint8_t>(from);
    _GameView_TogglePause();
    EXPECT_EQ(view_.state, to) << from;
  }

  // Cockpit drawing follows an object with a cockpit; without one it is off.
  const ObjectId jet = Jet(300, 1 << 22, -5000, 1 << 22);
  view_.followedId = jet;
  CockpitRecord& cockpit = JetOf(jet)->cockpit;
  cockpit.viewFlags = 0x10;
  GameView_ToggleCockpitRendering_(&view_);
  EXPECT_FALSE(view_.options & 0x20);
  EXPECT_EQ(cockpit.viewFlags, 0x10u);
  GameView_ToggleCockpitRendering_(&view_);
  EXPECT_TRUE(view_.options & 0x20);
  EXPECT_EQ(cockpit.viewFlags, 0x12u);
  view_.followedId = OM_NO_OBJECT;
  GameView_ToggleCockpitRendering_(&view_);
  EXPECT_FALSE(view_.options & 0x20);

  // Without a device the view keeps no surface.
  _GAMEVIEWResize(&view_, 1);
  EXPECT_TRUE(view_.viewFlags & GVF_MINIMISED);
  _GAMEVIEWResize(&view_, 0);
  EXPECT_FALSE(view_.viewFlags & GVF_MINIMISED);
  EXPECT_EQ(p_Camera_Surface_(view_.camera), nullptr);

  int32_t* tickLength = nullptr;
  gameExternModuleInit_(&tickLength);
  EXPECT_EQ(tickLength, &OM_TickLength);

  _GameView_SetGameInterfaceHWnd(window_);
  EXPECT_EQ(_GameView_GetGameInterfaceHWnd(), window_);
  GameView_DebugTools_(1);
  EXPECT_EQ(GameView_DebugToolsOn, 1);
  GameView_DebugTools_(0);
}

// The wait box stays open while the handshake waits; its button, pressed as
// the Enter key presses it, arrives as a window message that the handshake's
// first phase dispatches, and ends it as a failed start.
TEST_F(GameViewTest, TheMultiplayerStartWaitsBehindAnAbortBox) {
  _p_GVInputHandler_ActivateGameView(&view_);
  const std::vector<InputLayer*> before = Layers();
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_USER) {
      UserNotify_MenuEnterDown_();
      UserNotify_MenuEnterUp_();
    }
    return DefWindowProcA(window, message, wParam, lParam);
  };
  wc.lpszClassName = "sync_box_events";
  RegisterClassA(&wc);
  static HWND events;
  events = CreateWindowExA(0, "sync_box_events", "", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(events, nullptr);
  _SetNetCallBackFunction(events, nullptr);
  // The clock moves 50 ms at every look; once the handshake has waited past
  // its first two seconds the button is pressed, once.
  static uint32_t now;
  static int32_t boxWhileWaiting;
  now = 0;
  boxWhileWaiting = -1;
  plat::SetTickSourceForTesting([]() -> DWORD {
    now += 50;
    if (now > 3000 && boxWhileWaiting < 0) {
      boxWhileWaiting = usermenu::Current().state;
      PostMessageA(events, WM_USER, 0, 0);
    }
    return now;
  });
  GameView_FrameTime = 0xDEADBEEF;
  EXPECT_EQ(iGameView_SyncMultiplayerGames_(3), 1);  // a client no host answered
  plat::SetTickSourceForTesting(nullptr);
  EXPECT_EQ(boxWhileWaiting, usermenu::QUESTION_BOX);
  EXPECT_EQ(usermenu::Current().texts[0], stGetMessageString_(118));
  EXPECT_EQ(usermenu::Current().texts[1], stGetMessageString_(117));
  EXPECT_NE(GameView_FrameTime, 0xDEADBEEFu);  // one frame of the active view
  EXPECT_LT(now, 10000u);  // ended by the button, long before any time-out
  EXPECT_EQ(usermenu::Current().state, usermenu::NONE);
  EXPECT_EQ(Layers(), before);  // the box's layer is gone again
  EXPECT_EQ(SyncGames_Abort, 1);
  _SetNetCallBackFunction(nullptr, nullptr);
  DestroyWindow(events);
}

}  // namespace

// The key and mouse functions, driven through the window messages the way the
// in-flight window hands them on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/controls/controls.h"
#include "engine/net/transport_fixture.h"
#include "engine/view/input/key_functions.h"
#include "engine/view/view_fixture.h"
#include "platform/input.h"
#include "platform/messages.h"

namespace {

using viewtest::viewNeighbourCalls;

constexpr LPARAM kExtended = 1 << 24;
constexpr LPARAM kAltContext = 1 << 29;

class KeysTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ASSERT_EQ(_bGAMEVIEWCreate(window_, &view_), 1);
    plat::ScriptJoysticks({});
    bControls_Initialise_(&controls_);
    view_.controls = &controls_;
    _p_GVInputHandler_ActivateGameView(&view_);
    GVInputHandler_ResetQualifiers_();
    gvkeys::ResetViewHat();
    jet_ = Jet(300, 1 << 22, -5000, 1 << 22);
    _GameView_SetLocalPlayerID(jet_);
    view_.followedId = jet_;
  }
  void TearDown() override {
    plat::EndScriptedJoysticks();
    GameView_DebugToolsOn = 0;
    PlayerCommon_ClearPlayerTable_();
    _GAMEVIEWDispose(&view_);
    ViewTest::TearDown();
  }

  static void Down(WPARAM key, LPARAM lParam = 0) { _GVInputHandler_KeyEvent(WM_KEYDOWN, key, lParam); }
  static void Up(WPARAM key, LPARAM lParam = 0) { _GVInputHandler_KeyEvent(WM_KEYUP, key, lParam); }
  static void With(WPARAM qualifier, WPARAM key, LPARAM lParam = 0) {
    Down(qualifier);
    Down(key, lParam);
    Up(qualifier);
  }
  static void AltKey(WPARAM key) {
    _GVInputHandler_KeyEvent(WM_SYSKEYDOWN, 0x12, kAltContext);
    _GVInputHandler_KeyEvent(WM_SYSKEYDOWN, key, kAltContext);
    _GVInputHandler_KeyEvent(WM_SYSKEYUP, 0x12, 0);
  }
  PlayerData& Player() { return JetOf(jet_)->player; }
  CockpitRecord& Cockpit() { return JetOf(jet_)->cockpit; }
  bool Requested(int action) const { return (controls_.requestedActions >> action) & 1; }
  uint32_t Field(int width, int shift) const { return (controls_.selections >> shift) & ((1u << width) - 1); }
  std::vector<InputLayer*> Layers() const { return viewtest::LayersOf(view_); }

  HWND window_ = reinterpret_cast<HWND>(0x1234);
  GameView view_{};
  Controls controls_{};
  ObjectId jet_ = OM_NO_OBJECT;
};

TEST_F(KeysTest, F1ReachesTheViewLayersCockpitKeyFirst) {
  Camera* camera = view_.camera;
  Down(0x70);
  EXPECT_EQ(camera->mode, CAMERA_COCKPIT);
  EXPECT_EQ(camera->targetId, jet_);
  // The view layer's key limits the look; the general layer's would not.
  EXPECT_TRUE(camera->cameraFlags & CAMERA_VIEW_LIMIT);
  EXPECT_TRUE(camera->cameraFlags & CAMERA_IN_COCKPIT);
  EXPECT_EQ(Layers(), (std::vector<InputLayer*>{&view_.flightLayer, &view_.viewLayer, &view_.generalLayer}));

  // F2 twice: the orbit view from outside the jet, then its mode flag toggled.
  Down(0x71);
  EXPECT_EQ(camera->mode, CAMERA_ORBIT);
  EXPECT_FALSE(camera->cameraFlags & CAMERA_IN_COCKPIT);
  EXPECT_EQ(Layers(), (std::vector<InputLayer*>{&view_.reducedFlightLayer, &view_.viewLayer, &view_.generalLayer}));
  const uint16_t flags = camera->cameraFlags;
  Down(0x71);
  EXPECT_EQ(camera->mode, CAMERA_ORBIT);
  EXPECT_EQ(camera->cameraFlags, flags ^ CAMERA_MODE_FLAG);

  // Ctrl+Down looks back in the orbit view (0x7FFF, not a half turn).
  With(0x11, 0x28, kExtended);
  EXPECT_EQ(camera->viewAngles[1], 0x7FFF);

  // A pilot who ejected has no cockpit: F1 is taken and nothing changes.
  Player().controlWord |= 1u << 8;
  Down(0x70);
  EXPECT_EQ(camera->mode, CAMERA_ORBIT);
}

TEST_F(KeysTest, DebugPagesPauseAndTheEndOfTheMissionByGameKind) {
  AltKey('3');
  EXPECT_EQ(view_.debugPage, 0) << "debug tools off";
  // Alt+R needs debug tools or option bit 16 when typed, neither when called directly.
  view_.options &= ~(1u << 16);
  AltKey('R');
  EXPECT_FALSE(Requested(29));
  EXPECT_EQ(_bGVInputHandler_CallKeyFunction(41, nullptr, nullptr), 1);
  EXPECT_TRUE(Requested(29));
  EXPECT_TRUE(Requested(30));
  GameView_DebugToolsOn = 1;
  AltKey('3');
  EXPECT_EQ(view_.debugPage, 3);
  AltKey('3');
  EXPECT_EQ(view_.debugPage, 0);
  AltKey('0');
  EXPECT_EQ(view_.debugPage, 10);

  // Single player: P pauses and resumes; Ctrl+Q opens the status menu.
  Down('P');
  EXPECT_EQ(view_.state, 1);
  Down('P');
  EXPECT_EQ(view_.state, 0);
  With(0x11, 'Q');
  EXPECT_EQ(view_.state, 1);
  EXPECT_EQ(usermenu::Current().state, usermenu::ITEM_MENU);
  MenuItem* items = usermenu::Current().items;
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items[0].messageId, 143);
  EXPECT_EQ(items[1].messageId, 142);
  EXPECT_EQ(items[2].messageId, 115);
  UserNotify_CloseMenu_(0);
  usermenu::ResetForTesting();

  // A network game: P does nothing, Ctrl+Q asks to leave without a menu.
  view_.state = 0;
  view_.multiplayer = 1;
  Down('P');
  EXPECT_EQ(view_.state, 0);
  With(0x11, 'Q');
  EXPECT_TRUE(Requested(31));
  EXPECT_EQ(usermenu::Current().state, usermenu::NONE);
  EXPECT_EQ(view_.state, 0);
  EXPECT_EQ(GameView_ExitStatus.done, 1);
}

TEST_F(KeysTest, TheStatusMenuLeavesRestartsOrResumes) {
  ArmamentConfiguration loadout{};
  loadout.pylons[2] = {3, 14, {0, 0, 0}};
  Player().armament.configuration = loadout;
  struct Entry {
    uint32_t id;
    ArmamentConfiguration configuration;
  } table[2] = {{OM_NO_OBJECT, {}}, {jet_, {}}};
  view_.armamentTable = table;
  view_.armamentCount = 2;
  MenuItem leave{142, nullptr, MENUITEM_ENABLED, 0, 0, 0, 0, 0, 0, 0};
  MenuItem restart{143, nullptr, MENUITEM_ENABLED, 0, 0, 0, 0, 0, 0, 0};
  MenuItem cancel{115, nullptr, MENUITEM_ENABLED, 0, 0, 0, 0, 0, 0, 0};

  view_.state = 1;
  GVKey_StatusMenuSelect(&cancel, &view_);
  EXPECT_EQ(view_.state, 0);
  GVKey_StatusMenuSelect(&restart, &view_);
  EXPECT_EQ(view_.state, 2);
  GVKey_StatusMenuSelect(&leave, &view_);
  EXPECT_EQ(view_.state, 3);
  EXPECT_EQ(table[1].configuration.pylons[2].units, 3u);
  EXPECT_EQ(table[1].configuration.pylons[2].store, 14);
  EXPECT_EQ(table[0].configuration.pylons[2].units, 0u);

  // Once the exit status is taken, neither leaving nor restarting is offered again.
  GVKey_StatusMenuSelect(&restart, &view_);
  EXPECT_EQ(view_.state, 0);

  // With no pilot aboard, leaving goes through the jet.
  GameView_ExitStatus = {};
  Player().autopilot.apMode = 4;
  GVKey_StatusMenuSelect(&leave, &view_);
  EXPECT_EQ(view_.state, 0);
  EXPECT_TRUE(Requested(31));
}

TEST_F(KeysTest, ThrottleAfterburnerAndSelectionKeys) {
  Down(0x70);  // the cockpit, with the flight layer
  With(0x10, '0');  // Shift+0: full power
  bControls_Update_(&controls_, 0);
  EXPECT_EQ(uiControls_Throttle_(&controls_), 100u);
  std::vector<uint32_t> seen;
  for (int i = 0; i < 5; ++i) {
    Down('X');
    bControls_Update_(&controls_, 0);
    seen.push_back(uiControls_Throttle_(&controls_));
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{101, 102, 103, 104, 104}));
  seen.clear();
  for (int i = 0; i < 5; ++i) {
    Down('Z');
    bControls_Update_(&controls_, 0);
    seen.push_back(uiControls_Throttle_(&controls_));
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{103, 102, 101, 100, 100}));
  // The - key ramps down while held; its release stops the ramp.
  Down(0xBD);
  bControls_Update_(&controls_, 0);
  bControls_Update_(&controls_, 0);
  Up(0xBD);
  bControls_Update_(&controls_, 0);
  EXPECT_EQ(uiControls_Throttle_(&controls_), 98u);

  // Main-keyboard digits choose the HUD mode, 7 to 9 one higher and 0 as 11.
  for (auto [key, mode] : {std::pair{'7', 8u}, {'1', 1u}, {'9', 10u}, {'0', 11u}}) {
    Down(key);
    EXPECT_EQ(Field(4, 24), mode) << key;
  }
  Down('L');
  EXPECT_EQ(Field(2, 19), 2u);
  With(0x10, 0x25, kExtended);  // Shift+Left
  EXPECT_EQ(Field(3, 21), 4u);
  With(0x11, 0x72);  // Ctrl+F3
  EXPECT_EQ(Field(4, 28), 15u);
  Down('G');
  EXPECT_TRUE(Requested(5));

  // The arrows drive the keyboard axes while held.
  Down(0x26, kExtended);
  EXPECT_EQ(controls_.keyFlags & 0x0C, CONTROLS_KEY_ELEVATORS_DOWN);
  Up(0x26, kExtended);
  EXPECT_EQ(controls_.keyFlags & 0x0C, 0);
}

// Tab asks the jet, through the controls record, to step its waypoint: the
// jet's data changes only in its tick.
TEST_F(KeysTest, TabAsksForAWaypointStepInTheNavigationModes) {
  Down(0x70);
  Player().masterMode = 1;
  Player().waypointCount = 3;
  Down(0x09);
  EXPECT_EQ(Field(CONTROLS_WAYPOINT_WIDTH, CONTROLS_WAYPOINT_SHIFT), CONTROLS_WAYPOINT_NEXT);
  With(0x10, 0x09);
  EXPECT_EQ(Field(CONTROLS_WAYPOINT_WIDTH, CONTROLS_WAYPOINT_SHIFT), CONTROLS_WAYPOINT_PREVIOUS);
  EXPECT_EQ(Player().currentWaypoint, 0);
  EXPECT_FALSE(Player().controlWord & (1u << 25));
  Controls_ClearSelections_(&controls_);
  Player().masterMode = 5;
  Down(0x09);
  EXPECT_TRUE(Requested(11));
  EXPECT_EQ(Field(CONTROLS_WAYPOINT_WIDTH, CONTROLS_WAYPOINT_SHIFT), 0u);

  // Cockpit display keys on this machine.
  Down('U');
  EXPECT_EQ(Cockpit().displaySelector, 3);
  Down('J');
  EXPECT_EQ(Cockpit().displaySwitches[0], 1);
  for (int i = 0; i < 20; ++i) Down(0x6B, 1 << 30);  // Num+ held
  EXPECT_EQ(view_.cockpitOffsetLevel, 16);
  With(0x11, 'B');
  EXPECT_TRUE(Player().controlWord & (1u << 18));
  With(0x10, 'U');
  EXPECT_EQ(Cockpit().displaySelector, 0);
  With(0x11, 'A');
  EXPECT_EQ(Cockpit().displaySwitches[1], 1);
  // Num3 glances from the cockpit and the cockpit shows that glance; F1
  // looks ahead again.
  Down(0x63);
  EXPECT_EQ(Cockpit().lookIndex, 3u);
  Down(0x70);
  EXPECT_EQ(Cockpit().lookIndex, 0u);
}

TEST_F(KeysTest, WithTheJetDeadTheFlightKeysFallThrough) {
  Down(0x70);
  Down('C');
  EXPECT_TRUE(Requested(2));
  controls_.requestedActions = 0;
  OM_DestroyObject_(jet_);
  _OM_DoAI(40);
  Down('C');
  Down(0x26, kExtended);
  EXPECT_EQ(controls_.requestedActions, 0u);
  EXPECT_EQ(controls_.keyFlags, 0);
  // Space then reaches the general layer, which moves only a free camera.
  Down(0x20);
  EXPECT_EQ(controls_.emulatedButtons[1], 0);
}

TEST_F(KeysTest, TheViewHatTurnsWhileHeldAndFourFlicksRecentre) {
  Down(0x71);  // the orbit view
  Camera* camera = view_.camera;
  Camera_SetAngles_(camera, 0, 0, 0);
  QorMouseFunctions_POVHandler_(9000, 20);
  QorMouseFunctions_POVHandler_(9000, 20);
  EXPECT_EQ(camera->viewAngles[0], 0);
  EXPECT_EQ(camera->viewAngles[1], 4000);
  QorMouseFunctions_POVHandler_(0xFFFF, 20);  // centred: no turn
  EXPECT_EQ(camera->viewAngles[1], 4000);
  QorMouseFunctions_POVHandler_(9000, 0);  // no step: ignored
  EXPECT_EQ(camera->viewAngles[1], 4000);

  // Back to forward (a quarter turn is no flick), then four flicks.
  for (int angle : {0, 18000, 0, 18000, 0}) QorMouseFunctions_POVHandler_(angle, 100);
  EXPECT_EQ(camera->viewAngles[0], 0);
  EXPECT_EQ(camera->viewAngles[1], 0);
  // After the hat rests centred, slower flicks just turn: back, forward, back.
  for (int i = 0; i < 4; ++i) QorMouseFunctions_POVHandler_(-1, 100);
  for (int angle : {18000, 0, 18000}) QorMouseFunctions_POVHandler_(angle, 400);
  EXPECT_EQ(camera->viewAngles[0], static_cast<uint16_t>(-2000));
}

TEST_F(KeysTest, ChatLinesCarryThePlayersNameAndAreCut) {
  // The lines go out as lobby chat messages to a peer on the loopback.
  setenv("QOR_NET_ADDRESS", "127.0.0.2", 1);
  setenv("QOR_NET_BROADCAST", "127.255.255.255", 1);
  const uint16_t port = nettest::FreePort();
  nettest::Endpoint peer("127.0.0.3", port);
  NetStartRecord start{};
  start.udpPort = port;
  for (auto& m : start.modems) m.lineDevice = 0xFFFFFFFF;
  std::strcpy(start.peers[0], "127.0.0.3");
  ASSERT_EQ(_InitMultiPlayer(start), NET_STARTED);
  // The chat message: type 10, the game id, the line with its terminator.
  auto chatLine = [&]() -> std::string {
    const auto datagram = peer.Receive();
    if (datagram.size() < NET_LOBBY_HEADER_SIZE + 6 || datagram[NET_LOBBY_HEADER_SIZE] != 10) return "?";
    EXPECT_EQ(pelGet32(datagram.data() + NET_LOBBY_HEADER_SIZE + 1), 7u);
    EXPECT_EQ(pelGet32(datagram.data() + 20), 0xFFFFFFFFu);  // to every player
    EXPECT_EQ(datagram.back(), 0);
    return std::string(datagram.begin() + NET_LOBBY_HEADER_SIZE + 5, datagram.end() - 1);
  };

  view_.multiplayer = 1;
  view_.chatGameId = 7;
  playerTable[0] = {jet_, 1, "Ace"};
  char text[] = "hello";
  GVKey_SendChat(text);
  EXPECT_EQ(chatLine(), "Ace:  hello");
  std::string longText(300, 'x');
  GVKey_SendChat(longText.data());
  EXPECT_EQ(chatLine().size(), 127u);
  GVKey_SendChat(nullptr);
  view_.multiplayer = 0;
  GVKey_SendChat(text);
  // Nothing more went: the next message is this one.
  const uint8_t marker[] = {30};
  SendLobbyMessage_(marker, sizeof marker);
  const auto next = peer.Receive();
  ASSERT_EQ(next.size(), NET_LOBBY_HEADER_SIZE + 1);
  EXPECT_EQ(next.back(), 30);
  EXPECT_EQ(_CloseMultiPlayer(), 1);

  // Alt+M opens the chat box in a network game only.
  AltKey('M');
  EXPECT_EQ(usermenu::Current().state, usermenu::NONE);
  view_.multiplayer = 1;
  AltKey('M');
  EXPECT_EQ(usermenu::Current().state, usermenu::TEXT_ENTRY);
}

TEST_F(KeysTest, TheMouseLooksAroundWhileTheRightButtonIsHeld) {
  Down(0x71);  // the orbit view
  Camera* camera = view_.camera;
  Camera_SetAngles_(camera, 0, 0, 0);
  view_.captureCentreX = 100, view_.captureCentreY = 100;
  _GVInputHandler_MouseEvent(WM_RBUTTONDOWN, MK_RBUTTON, (100 << 16) | 100);
  EXPECT_EQ(gvinput::Current().captured, 1);
  EXPECT_TRUE(view_.viewFlags & GVF_MOUSE_HELD);
  view_.captureCentreX = 100, view_.captureCentreY = 100;  // the capture measured a window we do not have
  GVInputHandler_RecentreMouse_();
  _GVInputHandler_MouseEvent(WM_MOUSEMOVE, MK_RBUTTON, (98 << 16) | 103);
  EXPECT_EQ(camera->viewAngles[0], static_cast<uint16_t>(-64));
  EXPECT_EQ(camera->viewAngles[1], 96);
  EXPECT_EQ(gvinput::Current().dx, 0) << "recentred";
  _GVInputHandler_MouseEvent(WM_RBUTTONUP, 0, (98 << 16) | 103);
  EXPECT_EQ(gvinput::Current().captured, 0);
  EXPECT_FALSE(view_.viewFlags & GVF_MOUSE_HELD);
  // Without the button the mouse moves nothing.
  _GVInputHandler_MouseEvent(WM_MOUSEMOVE, 0, (90 << 16) | 90);
  EXPECT_EQ(camera->viewAngles[1], 96);
}

}  // namespace

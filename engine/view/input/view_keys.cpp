// The key functions of the general and view layers: camera views and the
// view cycle, pause and the end of the mission, the chat box, the
// mission-status menu, notifications and the developer's debug keys.
#include <cstdio>
#include <cstring>

#include "engine/controls/controls.h"
#include "engine/net/network.h"
#include "engine/view/input/key_functions.h"
#include "engine/view/overlay/notify.h"

namespace {

// Implements the keys for camera views, pause, chat, the status menu and debugging, which
// FillViewKeyFunctions installs by number in the function table. A function returns 1 when it has
// dealt with the key and 0 when it declines. Switching a view usually means aiming the camera at
// an object, asking for a mode and, once that is accepted, setting the camera flags and swapping
// input layers through CockpitLayers, OutsideLayers or NoFlightLayers. Mission flow goes through
// view->state: 0 runs, 1 is paused and 3 ends the mission.
constexpr uint32_t kOptionDebugActions = 1u << 16;
constexpr uint32_t kControlEjected = 1u << 8;
constexpr int32_t kActionLeaveGame = 31;
constexpr uint8_t kNoPilot = 4;  // autopilot mode: no pilot aboard
constexpr int32_t kChatBufferSize = 64;
constexpr int32_t kChatLineSize = 128;
constexpr double kGlanceScale = 0.0118343195;  // 1 / 84.5

// Cockpit glances of the keypad keys 0 to 9: eye offset in the jet's frame and
// angles relative to the jet.
constexpr GlancePreset kGlances[10] = {
    {0, {0, 0, 0}, {0, 0, 0}},
    {0, {0, 0, 0}, {6000, static_cast<uint16_t>(-8922), 2730}},
    {0, {0, -1000, -2500}, {5200, 0, 0}},
    {0, {0, 0, 0}, {6000, 8922, static_cast<uint16_t>(-2730)}},
    {0, {-1500, 2750, 3200}, {4400, 0, 0}},
    {0, {0, 1800, 1300}, {10000, 0, 0}},
    {0, {1500, 2750, 3200}, {4400, 0, 0}},
    {0, {-1400, 1800, 2800}, {1700, static_cast<uint16_t>(-2000), 0}},
    {0, {0, 0, -100}, {3200, 0, 0}},
    {0, {1400, 1800, 2800}, {1700, 2000, 0}},
};
// Angles count 65536 to the full turn, so 10000 is about 55 degrees of pitch and 12000 about 66
// degrees of heading. A negative limit is stored as its 16-bit wrap: -10000 becomes 55536.
constexpr uint16_t kLookLow[3] = {static_cast<uint16_t>(-10000), static_cast<uint16_t>(-12000), 0};
constexpr uint16_t kLookHigh[3] = {10000, 12000, 0};

// At file scope because the text box is handed this storage and goes on using it after
// GVKey_ChatMessage has returned. The same holds for g_statusMenu and the status menu.
char g_chatBuffer[kChatBufferSize];
MenuItem g_statusMenu[3];

// An entry of the front end's armament table.
struct ArmamentTableEntry {
  // Holds 32 bits of an id, which is why GVKey_StatusMenuSelect masks the local player's id before
  // comparing.
  uint32_t objectId;
  uint8_t configuration[PLAYER_LOADOUT_BYTES];
};
// That is 4 bytes of id and 72 of loadout. GVKey_StatusMenuSelect casts view->armamentTable to
// this type, so another size would misplace the entries after the first; the assertion stops the
// build instead.
static_assert(sizeof(ArmamentTableEntry) == 76, "the front end's armament table has 76-byte entries");

Camera* CameraOf(GameView* view) { return view->camera; }
// Does nothing without a camera. The cast is needed because the 16-bit operands are promoted to
// int by the bit operations.
void SetFlag(Camera* camera, uint16_t flag, bool on) {
  if (!camera) return;
  camera->cameraFlags = static_cast<uint16_t>(on ? camera->cameraFlags | flag : camera->cameraFlags & ~flag);
}
// A null camera is in no mode, so a caller may use the pointer freely once this has returned true.
bool InMode(const Camera* camera, int8_t mode) { return camera && camera->mode == mode; }

// Slots 2 and 7: the orbit and chase views of the followed object.
int32_t OutsideMode(GameView* view, int8_t mode) {
  Camera* camera = CameraOf(view);
  // Pressing the key again in the same mode only flips CAMERA_MODE_FLAG; target, angles and input
  // layers stay as they are.
  if (InMode(camera, mode)) {
    camera->cameraFlags ^= CAMERA_MODE_FLAG;
    return 1;
  }
  Camera_idSetTarget_(camera, view->followedId);
  // A refused mode still counts as handled. By then the target has been set, but flags and layers
  // keep their old values, so the keys still match the view on screen.
  if (!bCamera_SelectMode_(camera, mode)) return 1;
  Camera_SetViewLimit_(camera, 0);
  SetFlag(camera, CAMERA_LEVEL_FOLLOW, false);
  SetFlag(camera, CAMERA_IN_COCKPIT, false);
  gvkeys::OutsideLayers(view);
  return 1;
}

int32_t GVKey_CockpitView(KeyEvent*, GameView* view) {
  // Declines unless the view follows the local player and that player's data exists. Unlike
  // GVKey_EnterCockpit, this does not move the view to the local player, and it leaves the view
  // limit off.
  if (!gvkeys::FollowsLocalPlayer(view) || !gvkeys::FollowedPlayer(view)) return 0;
  Camera* camera = CameraOf(view);
  Camera_idSetTarget_(camera, view->followedId);
  if (!bCamera_SelectMode_(camera, CAMERA_COCKPIT)) return 0;
  Camera_SetAngles_(camera, 0, 0, 0);
  Camera_SetViewLimit_(camera, 0);
  SetFlag(camera, CAMERA_LEVEL_FOLLOW, false);
  SetFlag(camera, CAMERA_IN_COCKPIT, true);
  gvkeys::CockpitLayers(view);
  return 1;
}

int32_t GVKey_ViewMode4(KeyEvent*, GameView* view) { return OutsideMode(view, CAMERA_ORBIT); }
int32_t GVKey_ViewMode5(KeyEvent*, GameView* view) { return OutsideMode(view, CAMERA_CHASE); }

// Sets an absolute heading and levels the other two angles, so earlier turns are dropped. Outside
// the orbit and chase modes the key is declined.
int32_t Look(GameView* view, uint16_t heading) {
  Camera* camera = CameraOf(view);
  if (!InMode(camera, CAMERA_ORBIT) && !InMode(camera, CAMERA_CHASE)) return 0;
  Camera_SetAngles_(camera, 0, heading, 0);
  return 1;
}
// The back and side looks keep the headings 0x7FFF and 0xBFFE, a step short
// of the half and three-quarter turns.
int32_t GVKey_LookForward(KeyEvent*, GameView* view) { return Look(view, 0); }
int32_t GVKey_LookBack(KeyEvent*, GameView* view) { return Look(view, 0x7FFF); }
int32_t GVKey_LookRight(KeyEvent*, GameView* view) { return Look(view, 0xBFFE); }
int32_t GVKey_LookLeft(KeyEvent*, GameView* view) { return Look(view, 0x3FFF); }

int32_t GVKey_ViewMode6(KeyEvent*, GameView* view) {
  Camera* camera = CameraOf(view);
  Camera_idSetTarget_(camera, view->followedId);
  // Unlike OutsideMode, a second press asks for the mode again instead of flipping
  // CAMERA_MODE_FLAG, and CAMERA_LEVEL_FOLLOW keeps its value.
  if (!bCamera_SelectMode_(camera, CAMERA_FLYBY)) return 1;
  SetFlag(camera, CAMERA_IN_COCKPIT, false);
  gvkeys::OutsideLayers(view);
  return 1;
}

int32_t GVKey_SelectCockpitMode(KeyEvent*, GameView* view) {
  SetFlag(CameraOf(view), CAMERA_LEVEL_FOLLOW, false);
  _bGAMEVIEWSelectViewMode(view, CAMERA_COCKPIT);
  return 1;
}

int32_t GVKey_ViewMode7(KeyEvent*, GameView* view) {
  Camera* camera = CameraOf(view);
  Camera_idSetTarget_(camera, view->followedId);
  if (!bCamera_SelectMode_(camera, CAMERA_TRAIL)) return 1;
  SetFlag(camera, CAMERA_LEVEL_FOLLOW, false);
  SetFlag(camera, CAMERA_IN_COCKPIT, false);
  gvkeys::OutsideLayers(view);
  return 1;
}

// The step is a template parameter because the function table takes plain functions without extra
// arguments; each direction is its own instance. A step of 500 is about 2.7 degrees per call.
template <int32_t Pitch, int32_t Heading>
int32_t GVKey_TurnView(KeyEvent*, GameView* view) {
  Camera_AddAngles_(CameraOf(view), Pitch, Heading, 0);
  return 1;
}

int32_t GVKey_ZoomIn(KeyEvent*, GameView* view) {
  uiCamera_ZoomIn_(CameraOf(view));
  return 1;
}
int32_t GVKey_ZoomOut(KeyEvent*, GameView* view) {
  uiCamera_ZoomOut_(CameraOf(view));
  return 1;
}

int32_t StepViewCategory(int32_t step) {
  // Tries each category at most once and stops at the first where GameView_ViewNextObject_
  // succeeds. The last try is the category it started from, so when all fail the category ends
  // unchanged.
  for (int i = 0; i < GAMEVIEW_VIEW_CATEGORIES; ++i) {
    // The number of categories is added before the remainder so that a step of -1 from category 0
    // gives the last category and not a negative index.
    GameView_ViewCycleCategory = (GameView_ViewCycleCategory + step + GAMEVIEW_VIEW_CATEGORIES) % GAMEVIEW_VIEW_CATEGORIES;
    if (GameView_ViewNextObject_()) break;
  }
  return 1;
}
int32_t GVKey_NextViewCategory(KeyEvent*, GameView*) { return StepViewCategory(1); }
int32_t GVKey_PreviousViewCategory(KeyEvent*, GameView*) { return StepViewCategory(-1); }
int32_t GVKey_NextObjectInCategory(KeyEvent*, GameView*) {
  GameView_ViewNextObject_();
  return 1;
}

int32_t GVKey_ClearNotifications(KeyEvent*, GameView*) {
  UserNotify_AddMessage_(1, nullptr);
  return 1;
}

int32_t GVKey_CycleOverlayColour(KeyEvent*, GameView* view) {
  static constexpr uint32_t kCycle[] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  constexpr int n = sizeof kCycle / sizeof kCycle[0];
  for (int i = 0; i < n; ++i)
    if (view->messageColour == kCycle[i]) {
      // One step along the cycle, with white wrapping to black; a colour outside the table stays.
      // The break matters: without it the new colour would match the next entry in turn, and black
      // would run through all five and end as black again.
      view->messageColour = kCycle[(i + 1) % n];
      break;
    }
  return 1;
}

int32_t GVKey_MenuEnterDown(KeyEvent*, GameView*) {
  UserNotify_MenuEnterDown_();
  return 1;
}
int32_t GVKey_MenuEnterUp(KeyEvent*, GameView*) {
  UserNotify_MenuEnterUp_();
  return 1;
}
int32_t GVKey_MenuNextField(KeyEvent*, GameView*) {
  UserNotify_MenuNextField_();
  return 1;
}
int32_t GVKey_MenuPreviousField(KeyEvent*, GameView*) {
  UserNotify_MenuPreviousField_();
  return 1;
}
int32_t GVKey_MenuCharacter(KeyEvent* event, GameView*) {
  // Accepts a character only when neither Ctrl nor Alt is down, so shortcuts do not end up as text
  // in a box. Other events still return 1.
  if ((event->flags & (KEY_CHARACTER | KEY_CTRL | KEY_ALT)) == KEY_CHARACTER)
    UserNotify_MenuTypeCharacter_(static_cast<int32_t>(event->key));
  return 1;
}

int32_t GVKey_DescribeFollowedObject(KeyEvent*, GameView* view) {
  if (OM_IsLive(view->followedId))
    if (const char* text = gvkeys::DescribeObject(view->followedId)) UserNotify_AddMessage_(0, text);
  return 1;
}

int32_t GVKey_EndMission(KeyEvent*, GameView* view) {
  view->state = 3;
  // In a network game the leave request goes out in addition to state 3.
  if (view->multiplayer) Controls_RequestAction_(view->controls, kActionLeaveGame);
  return 1;
}

int32_t GVKey_ChatMessage(KeyEvent*, GameView* view) {
  if (view->multiplayer) {
    // Emptied on each opening so that the previous message does not reappear. GVKey_SendChat
    // receives the finished text.
    g_chatBuffer[0] = 0;
    UserNotify_OpenTextEntry_(121, 116, 115, g_chatBuffer, kChatBufferSize, GVKey_SendChat);
  }
  return 1;
}

int32_t GVKey_TogglePause(KeyEvent*, GameView* view) {
  // Network games cannot be paused. Only 0 and 1 are swapped; in states 2 and 3 the key has no
  // effect, so pausing cannot undo a mission that is being left.
  if (view->multiplayer == 0) {
    if (view->state == 0) view->state = 1;
    else if (view->state == 1) view->state = 0;
  }
  return 1;
}

int32_t GVKey_FreeCamera(KeyEvent*, GameView* view) {
  if (!GameView_DebugToolsOn) return 1;
  Camera* camera = CameraOf(view);
  // As in OutsideMode, a repeated press flips CAMERA_MODE_FLAG. No target is set here, and both
  // flight layers come off.
  if (InMode(camera, CAMERA_FREE)) {
    camera->cameraFlags ^= CAMERA_MODE_FLAG;
    return 1;
  }
  if (!bCamera_SelectMode_(camera, CAMERA_FREE)) return 1;
  Camera_SetViewLimit_(camera, 0);
  SetFlag(camera, CAMERA_IN_COCKPIT, false);
  gvkeys::NoFlightLayers(view);
  return 1;
}

// Shares freeCameraMotion with the mouse buttons in view_mouse.cpp, which write 1 and 0. The last
// writer wins, so releasing the key also ends a motion begun with the mouse.
int32_t FreeCameraMotion(GameView* view, uint8_t motion) {
  Camera* camera = CameraOf(view);
  if (!InMode(camera, CAMERA_FREE)) return 0;
  camera->freeCameraMotion = motion;
  return 1;
}
int32_t GVKey_FreeCameraMoveDown(KeyEvent*, GameView* view) { return FreeCameraMotion(view, 2); }
int32_t GVKey_FreeCameraMoveUp(KeyEvent*, GameView* view) { return FreeCameraMotion(view, 0); }

int32_t GVKey_DebugActionL(KeyEvent*, GameView* view) {
  if (GameView_DebugToolsOn) Controls_RequestAction_(view->controls, 27);
  return 1;
}
int32_t GVKey_DebugActionO(KeyEvent*, GameView* view) {
  if (GameView_DebugToolsOn) Controls_RequestAction_(view->controls, 28);
  return 1;
}

int32_t GVKey_DebugActionR(KeyEvent* event, GameView* view) {
  // A direct call (key 0) is always allowed.
  const bool allowed = event->key == 0 || (view->options & kOptionDebugActions) || GameView_DebugToolsOn;
  if (!allowed) return 1;
  // Past the permission test the key is declined, not swallowed, when the view follows another
  // object or the object is gone. The two requests below are made together, 29 before 30.
  if (!gvkeys::FollowsLocalPlayer(view) || !OM_IsLive(view->followedId)) return 0;
  Controls_RequestAction_(view->controls, 29);
  Controls_RequestAction_(view->controls, 30);
  return 1;
}

int32_t GVKey_ScreenshotRequest(KeyEvent*, GameView* view) {
  // Rewrites bit 0 alone: set with the debug tools on, cleared with them off. The other request
  // bits are kept.
  view->requests = static_cast<uint8_t>((view->requests & ~1u) | (GameView_DebugToolsOn ? 1u : 0u));
  return 1;
}

int32_t GVKey_DebugPage(KeyEvent* event, GameView* view) {
  if (!GameView_DebugToolsOn) return 1;
  // Keys 1 to 9 choose pages 1 to 9 and key 0 chooses page 10, since page 0 means none. Choosing
  // the page already shown turns it off: key 3 on page 3 gives 0, on page 5 it gives 3.
  int32_t n = static_cast<int32_t>(event->key) - '0';
  if (n == 0) n = 10;
  view->debugPage = static_cast<uint8_t>(view->debugPage == n ? 0 : n);
  return 1;
}

int32_t GVKey_CockpitGlance(KeyEvent* event, GameView* view) {
  const PlayerData* player = gvkeys::FollowsLocalPlayer(view) ? gvkeys::FollowedPlayer(view) : nullptr;
  Camera* camera = CameraOf(view);
  if (!player || (uiPlayerCommon_ControlWord_(player) & kControlEjected) || !camera ||
      !(camera->cameraFlags & CAMERA_IN_COCKPIT))
    return 0;
  // 0x60 is the Windows key code of keypad 0, so 0x65 gives 5. The result indexes the ten entries
  // of kGlances, so this function must be bound to the codes 0x60 to 0x69 only.
  const int32_t n = static_cast<int32_t>(event->key) - 0x60;
  Camera_SetAngles_(camera, 0, 0, 0);
  Camera_SetGlanceScale_(camera, kGlanceScale);
  // The scale and the table go in before bCamera_SelectGlance_, which picks an entry by number.
  Camera_SetGlanceTable_(camera, kGlances, 10);
  bCamera_SelectGlance_(camera, n);
  bCamera_SelectMode_(camera, CAMERA_GLANCE);
  // Ends a mouse-look in progress. In glance mode GVMouse_CockpitRightUp declines, because
  // CockpitLook wants CAMERA_COCKPIT, so without this the later button release would leave the
  // mouse captured.
  GVInputHandler_ReleaseMouse_();
  view->viewFlags = static_cast<uint8_t>(view->viewFlags & ~GVF_MOUSE_HELD);
  if (CockpitRecord* cockpit = gvkeys::FollowedCockpit(view)) cockpitSetLookIndex_(cockpit, static_cast<uint32_t>(n));
  // Keypad 0 looks forward from the cockpit itself, with the look limited.
  if (n == 0 && bCamera_SelectMode_(camera, CAMERA_COCKPIT)) {
    Camera_SetAngles_(camera, 0, 0, 0);
    Camera_SetLookLimits_(camera, kLookLow, kLookHigh);
    Camera_SetViewLimit_(camera, 1);
  }
  SetFlag(camera, CAMERA_IN_COCKPIT, true);
  return 1;
}

// The cameras of the weapon and target views: the object must be live.
int32_t GVKey_WeaponView(KeyEvent*, GameView* view) {
  const ObjectId id = GameView_WeaponCameraObject;
  // Tested before the camera is touched, so a lost object leaves the current view alone.
  // view->followedId is not changed either, and the outside-view keys lead back to it.
  if (!OM_IsLive(id)) return 0;
  Camera* camera = CameraOf(view);
  Camera_idSetTarget_(camera, id);
  if (!bCamera_SelectMode_(camera, CAMERA_CHASE)) return 0;
  // A pitch of 2000 is about 11 degrees. GVKey_TargetView uses 3000, about 16.5 degrees, in the
  // orbit mode and with CAMERA_LEVEL_FOLLOW off.
  Camera_SetAngles_(camera, 2000, 0, 0);
  Camera_SetViewLimit_(camera, 0);
  SetFlag(camera, CAMERA_LEVEL_FOLLOW, true);
  SetFlag(camera, CAMERA_IN_COCKPIT, false);
  gvkeys::NoFlightLayers(view);
  return 1;
}

int32_t GVKey_TargetView(KeyEvent*, GameView* view) {
  const ObjectId id = GameView_TargetCameraObject;
  if (!OM_IsLive(id)) return 0;
  Camera* camera = CameraOf(view);
  Camera_idSetTarget_(camera, id);
  if (!bCamera_SelectMode_(camera, CAMERA_ORBIT)) return 0;
  Camera_idSetTarget_(camera, id);
  Camera_SetAngles_(camera, 3000, 0, 0);
  Camera_SetViewLimit_(camera, 0);
  SetFlag(camera, CAMERA_LEVEL_FOLLOW, false);
  SetFlag(camera, CAMERA_IN_COCKPIT, false);
  gvkeys::NoFlightLayers(view);
  return 1;
}

int32_t GVKey_StatusMenu(KeyEvent*, GameView* view) {
  // A network game cannot be held while a menu is open, so the key leaves at once. Otherwise the
  // mission is paused and the menu opened, but only from states 0 and 1.
  if (view->multiplayer) {
    GameView_ComputeLocalPlayerExitStatus_();
    Controls_RequestAction_(view->controls, kActionLeaveGame);
    return 1;
  }
  if (view->state == 0 || view->state == 1) {
    view->state = 1;
    const int32_t ids[3] = {143, 142, 115};
    // Refilled on each opening. GVKey_StatusMenuSelect tells the items apart by these message ids,
    // so the two places must change together.
    for (int i = 0; i < 3; ++i) g_statusMenu[i] = MenuItem{ids[i], nullptr, MENUITEM_ENABLED, 0, 0, 0, 0, 0, 0, 0};
    p_UserNotify_OpenItemMenu_(g_statusMenu, 3, GVKey_StatusMenuSelect, view);
  }
  return 1;
}

int32_t GVKey_EnterCockpit(KeyEvent*, GameView* view) {
  const ObjectId local = GameView_LocalPlayerId;
  const PlayerData* player = p_PlayerCommon_PlayerData_(local);
  // Without a player, or after an ejection, the key is used up and nothing changes.
  if (!player || (uiPlayerCommon_ControlWord_(player) & kControlEjected)) return 1;
  // Set before the mode is tried: if the cockpit mode is refused, the function returns 0 with the
  // view already following the local player.
  view->followedId = local;
  Camera* camera = CameraOf(view);
  Camera_idSetTarget_(camera, local);
  if (!bCamera_SelectMode_(camera, CAMERA_COCKPIT)) return 0;
  Camera_SetAngles_(camera, 0, 0, 0);
  Camera_SetLookLimits_(camera, kLookLow, kLookHigh);
  Camera_SetViewLimit_(camera, 1);
  SetFlag(camera, CAMERA_LEVEL_FOLLOW, false);
  SetFlag(camera, CAMERA_IN_COCKPIT, true);
  if (CockpitRecord* cockpit = gvkeys::FollowedCockpit(view)) cockpitSetLookIndex_(cockpit, 0);
  gvkeys::CockpitLayers(view);
  return 1;
}

}  // namespace

extern "C" {

void GVKey_SendChat(char* text) {
  GameView* view = _p_GVInputHandler_GetActiveGameView();
  if (!text || !view || !view->multiplayer) return;
  // The line is cut to the buffer: a long name or text loses its end.
  char line[kChatLineSize];
  const char* name = p_cPlayerCommon_PlayerName_(GameView_LocalPlayerId);
  // The size includes the final zero. A text of 63 characters and the three of the separator leave
  // 61 for the name before the end of the text is lost.
  const int written = std::snprintf(line, sizeof line, "%s:  %s", name ? name : "", text);
  if (written < 0) return;
  _SendGameChatMsg(line, static_cast<uint32_t>(std::strlen(line)), view->chatGameId, -1);
}

void GVKey_StatusMenuSelect(MenuItem* item, void* context) {
  auto* view = static_cast<GameView*>(context);
  if (!item || !view) return;
  // The pause ends first, whatever was chosen. Item 115 has no branch of its own and so simply
  // resumes, while 142 and 143 may set another state below.
  view->state = 0;
  if (item->messageId == 142) {
    if (GameView_ExitStatus.done == 1) return;
    GameView_ComputeLocalPlayerExitStatus_();
    if (view->multiplayer) {
      Controls_RequestAction_(view->controls, kActionLeaveGame);
      return;
    }
    const ObjectId local = GameView_LocalPlayerId;
    const PlayerData* player = p_PlayerCommon_PlayerData_(local);
    auto* table = static_cast<ArmamentTableEntry*>(view->armamentTable);
    // Stores the player's current loadout in the matching armament entry before the mission is
    // ended. Without a player, a table or a matching id the copy is skipped and the ending goes
    // on.
    for (uint32_t i = 0; player && table && i < view->armamentCount; ++i)
      if (table[i].objectId == (local & 0xFFFFFFFFu)) {
        PlayerCommon_CopyLoadout_(player, table[i].configuration);
        break;
      }
    // With no pilot aboard the leave action is requested and the state stays 0; otherwise state 3
    // ends the mission directly.
    if (player && uiPlayerCommon_AutopilotMode_(player) == kNoPilot)
      Controls_RequestAction_(view->controls, kActionLeaveGame);
    else
      view->state = 3;
  } else if (item->messageId == 143) {
    if (GameView_ExitStatus.done != 1) view->state = 2;
  }
}

}  // extern "C"

namespace gvkeys {

// Together with the next two functions this keeps at most one of the two flight layers in use. The
// layers are popped without asking whether they are on the chain, so GVInputHandler_PopLayer_ must
// accept one that is not.
void CockpitLayers(GameView* view) {
  GVInputHandler_PopLayer_(view, &view->reducedFlightLayer);
  GVInputHandler_PushLayer_(view, &view->flightLayer);
}

void OutsideLayers(GameView* view) {
  // The reduced flight keys stay available outside only while the view follows the local player;
  // for another object both layers go.
  if (FollowsLocalPlayer(view) && FollowedPlayer(view)) {
    GVInputHandler_PopLayer_(view, &view->flightLayer);
    GVInputHandler_PushLayer_(view, &view->reducedFlightLayer);
  } else {
    NoFlightLayers(view);
  }
}

void NoFlightLayers(GameView* view) {
  GVInputHandler_PopLayer_(view, &view->flightLayer);
  GVInputHandler_PopLayer_(view, &view->reducedFlightLayer);
}

const char* DescribeObject(ObjectId id) {
  if (!OM_IsLive(OM_SystemObject)) return nullptr;
  // The system object is asked in the local player's name.
  const ObjectId me = OM_MyId;
  OM_MyId = GameView_LocalPlayerId;
  const OM_Word text = OM_Send(OM_SystemObject, OMSlot::DescribeObject, static_cast<OM_Word>(id));
  OM_MyId = me;
  return reinterpret_cast<const char*>(text);
}

// The index is the function number that the key bindings carry, so moving an entry means changing
// the binding lists too. Numbers not listed, such as 0, 21 and 44 to 73, are left untouched, and
// the table must reach at least index 124.
void FillViewKeyFunctions(GVKeyFunction* k, GVMouseFunction* mouse) {
  k[1] = GVKey_CockpitView;
  k[2] = GVKey_ViewMode4;
  k[3] = GVKey_LookForward;
  k[4] = GVKey_LookBack;
  k[5] = GVKey_LookRight;
  k[6] = GVKey_LookLeft;
  k[7] = GVKey_ViewMode5;
  k[8] = GVKey_ViewMode6;
  k[9] = GVKey_SelectCockpitMode;
  k[10] = GVKey_ViewMode7;
  k[11] = GVKey_TurnView<-500, 500>;
  k[12] = GVKey_TurnView<-500, 0>;
  k[13] = GVKey_TurnView<-500, -500>;
  k[14] = GVKey_TurnView<0, 500>;
  k[15] = GVKey_TurnView<0, -500>;
  k[16] = GVKey_TurnView<500, 500>;
  k[17] = GVKey_TurnView<500, 0>;
  k[18] = GVKey_TurnView<500, -500>;
  k[19] = GVKey_ZoomIn;
  k[20] = GVKey_ZoomOut;
  k[22] = GVKey_NextViewCategory;
  k[23] = GVKey_PreviousViewCategory;
  k[24] = GVKey_NextObjectInCategory;
  k[25] = GVKey_ClearNotifications;
  k[26] = GVKey_CycleOverlayColour;
  k[27] = GVKey_MenuEnterDown;
  k[28] = GVKey_MenuEnterUp;
  k[29] = GVKey_MenuNextField;
  k[30] = GVKey_MenuPreviousField;
  k[31] = GVKey_MenuCharacter;
  k[32] = GVKey_DescribeFollowedObject;
  k[33] = GVKey_EndMission;
  k[34] = GVKey_ChatMessage;
  k[35] = GVKey_TogglePause;
  k[36] = GVKey_FreeCamera;
  k[37] = GVKey_FreeCameraMoveDown;
  k[38] = GVKey_FreeCameraMoveUp;
  k[39] = GVKey_DebugActionL;
  k[40] = GVKey_DebugActionO;
  k[41] = GVKey_DebugActionR;
  k[42] = GVKey_ScreenshotRequest;
  k[43] = GVKey_DebugPage;
  k[74] = GVKey_CockpitGlance;
  k[78] = GVKey_WeaponView;
  k[79] = GVKey_TargetView;
  k[80] = GVKey_StatusMenu;
  k[124] = GVKey_EnterCockpit;
  FillMouseFunctions(mouse);
}

}  // namespace gvkeys

// The game view's record and lifecycle: creation for the flight's window,
// following an object, the cockpit views, the start of play, and the small
// exports the front end and the key functions use.
//
// The front end allocates the record and writes several fields itself; the
// engine initialises it, owns its camera and keeps one set of module globals.
#include <cstring>

#include "devices/devices.h"
#include "engine/loader/loader.h"
#include "engine/view/game_view.h"
#include "pel/fill/terrain.h"

extern "C" {

// Sets up and tears down the in-flight view: creation zeroes the record, stacks its input layers
// and gives it a camera, and disposal detaches and destroys that camera again. Between the two,
// picking an object or a cockpit mode changes the camera and decides which flight key layer is on
// the stack. The start of play copies the record's player, armament, route and volume to module
// globals and other modules, so those fields must be filled in first. The globals here exist once
// per process, so a second view shares them.
ObjectId GameView_LocalPlayerId = OM_NO_OBJECT;
Camera* GameView_FullScreenCamera;
HWND GameView_FullScreenWindow;
int32_t GameView_SoundWindowGiven;
HWND GameView_PreviousWindow;
int32_t GameView_WindowActive;
HWND GameView_NotifyWindow;
uint32_t GameView_FrameTime;
int32_t GameView_DebugToolsOn;
HWND GameView_GameInterfaceWindow;
int32_t GameView_ViewCycleCategory;
// The entries are spelled out because an omitted one would be zero-initialised instead of
// OM_NO_OBJECT; a larger GAMEVIEW_VIEW_CATEGORIES needs more of them.
ObjectId GameView_ViewCycleLastIds[GAMEVIEW_VIEW_CATEGORIES] = {OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT,
                                                                OM_NO_OBJECT, OM_NO_OBJECT};
LocalPlayerExitStatus GameView_ExitStatus;
ObjectId GameView_WeaponCameraObject = OM_NO_OBJECT;
ObjectId GameView_TargetCameraObject = OM_NO_OBJECT;
GameView* GameView_FlightView = nullptr;

}  // extern "C"

namespace {

// Where a new view's camera starts, before it follows anything.
constexpr int32_t kStartX = 17000000;
constexpr int32_t kStartZ = 10000000;
// Subtracted from the terrain height, since y decreases upwards: ground at y = -2000 puts the
// camera at y = -32000.
constexpr int32_t kStartAboveGround = 30000;
constexpr int32_t kCameraRange = 0x240000;
// Bit 5, kOptionCockpitDrawn, is set in this value, so the first cockpit toggle on a new view
// clears it.
constexpr uint32_t kCreationOptions = 0x1FDA9;
constexpr uint32_t kGreen = 0xFF32FF32;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kOptionCockpitDrawn = 1u << 5;
constexpr uint32_t kCockpitDrawnBit = 1u << 1;
constexpr uint8_t kLayerStop = 0x02;

void ReleaseSurface(pelSurface* surface) {
  if (surface && surface->header.release) surface->header.release(surface);
}

// Callers don't track which of the two layers is on the stack, so this relies on
// GVInputHandler_PopLayer_ accepting one that isn't pushed.
void PopFlightLayers(GameView* view) {
  GVInputHandler_PopLayer_(view, &view->flightLayer);
  GVInputHandler_PopLayer_(view, &view->reducedFlightLayer);
}

// The start-of-flight wait box's answer goes to the synchronisation.
void SyncAnswer(int32_t answer, void*) { SyncGames_Abort = answer; }

}  // namespace

extern "C" {

// Returns 0 for a null view or when no camera could be made; in the second case the record is
// already cleared and two layers are pushed.
int32_t _bGAMEVIEWCreate(HWND window, GameView* view) {
  GVInputHandler_Init_();
  if (!view) return 0;
  // Wipes whatever the caller wrote earlier, so fields such as volume or the armament table must
  // be set after creation.
  std::memset(view, 0, sizeof *view);
  view->window = window;
  GVInputHandler_InitLayer_(&view->generalLayer, kLayerStop, GeneralKeyBindings, GeneralMouseBindings);
  GVInputHandler_PushLayer_(view, &view->generalLayer);
  GVInputHandler_InitLayer_(&view->viewLayer, 0, ViewKeyBindings, nullptr);
  GVInputHandler_PushLayer_(view, &view->viewLayer);
  // The two flight layers are only prepared here; _bGAMEVIEWSelectViewMode pushes one once the
  // local player is being followed.
  GVInputHandler_InitLayer_(&view->reducedFlightLayer, 0, ReducedFlightKeyBindings, nullptr);
  GVInputHandler_InitLayer_(&view->flightLayer, 0, FlightKeyBindings, FlightMouseBindings);
  view->followedId = OM_NO_OBJECT;
  view->savedNoticeTime = 0;
  view->requests &= static_cast<uint8_t>(~1u);

  view->camera = p_Camera_Create_(nullptr, kCameraRange, 100, 100);
  if (!view->camera) return 0;
  Camera_MoveTo_(view->camera, kStartX, HeightAt(kStartX, kStartZ) - kStartAboveGround, kStartZ);

  view->state = 0;
  view->viewDistance = 2;
  view->hasLastTick = false;  // the first frame has a delta of 0
  view->cockpitOffsetLevel = view->cockpitOption = view->pilotSetting = view->debugPage = 0;
  view->messageColour = kRed;
  view->hudColour = view->mfdColour = kGreen;
  view->options = kCreationOptions;
  view->viewFlags = GVF_G_TINT;
  cockpitInit_();
  return 1;
}

int32_t _bGAMEVIEWInitialiseFullScreenOnly(HWND window, GameView* view) {
  if (!_bGAMEVIEWCreate(window, view)) return 0;
  GameView_FullScreenWindow = GameView_NotifyWindow = window;
  GameView_FullScreenCamera = view->camera;
  GameView_WindowActive = 1;
  // Must follow creation, which assigns viewFlags outright and would drop this bit.
  view->viewFlags |= GVF_FULLSCREEN;
  view->progressCallback = UserNotify_DrawRestartProgress_;
  UserNotify_AddMessage_(1, nullptr);
  return 1;
}

// Frees what the view holds but not the record itself. A second call stops at the null camera.
void _GAMEVIEWDispose(GameView* view) {
  // Done ahead of the camera check, so that a view whose camera was never created is still
  // forgotten.
  if (view && GameView_FlightView == view) GameView_FlightView = nullptr;
  if (!view || !view->camera) return;
  if (_p_GVInputHandler_GetActiveGameView() == view) _p_GVInputHandler_ActivateGameView(nullptr);
  ReleaseSurface(p_Camera_SetSurface_(view->camera, nullptr));
  // The full-screen global must not outlive the camera it names.
  if (GameView_FullScreenCamera == view->camera) GameView_FullScreenCamera = nullptr;
  Camera_Destroy_(view->camera);
  view->camera = nullptr;
}

void _GAMEVIEWFullVersion(HWND window) { GameView_NotifyWindow = window; }

// A null view or an id that isn't live leaves the current target and mode untouched.
void _GAMEVIEWSelectID(GameView* view, ObjectId id) {
  if (!view || !OM_IsLive(id)) return;
  view->followedId = id;
  Camera_idSetTarget_(view->camera, id);
  if (id == GameView_LocalPlayerId) {
    // The cockpit key function sets up the local player's view and layers.
    _bGVInputHandler_CallKeyFunction(124, nullptr, _p_GVInputHandler_GetActiveGameView());
    return;
  }
  // The local player's flight keys must not stay in force while another object is being watched.
  PopFlightLayers(view);
  if (view->camera) view->camera->cameraFlags &= static_cast<uint16_t>(~CAMERA_IN_COCKPIT);
  bCamera_SelectMode_(view->camera, CAMERA_ORBIT);
}

// Accepts only 0 and 10, and both select CAMERA_COCKPIT; 10 here is not CAMERA_GLANCE. Mode 0
// requires the local player and sets CAMERA_IN_COCKPIT, while mode 10 takes any live object and
// leaves that flag alone. A refused request returns 0 before the input layers are touched.
int32_t _bGAMEVIEWSelectViewMode(GameView* view, int32_t mode) {
  if (!view || !view->camera) return 0;
  Camera* camera = view->camera;
  const bool live = OM_IsLive(view->followedId);
  const bool local = view->followedId == GameView_LocalPlayerId;
  if (mode == 0) {
    // The camera call comes last, so a dead or foreign target is refused without changing the
    // camera's mode.
    if (!live || !local || !bCamera_SelectMode_(camera, CAMERA_COCKPIT)) return 0;
    std::memset(camera->viewAngles, 0, sizeof camera->viewAngles);
    camera->cameraFlags |= CAMERA_IN_COCKPIT;
  } else if (mode == 10) {
    if (!live || !bCamera_SelectMode_(camera, CAMERA_COCKPIT)) return 0;
    std::memset(camera->viewAngles, 0, sizeof camera->viewAngles);
  } else {
    return 0;
  }

  // The flight keys work from the local player's cockpit, the reduced set
  // from outside the jet, neither for other objects.
  if (!local || camera->mode == CAMERA_FREE || mode == 10) {
    // Mode 10 ends up here even for the local player, so that view has no flight keys.
    PopFlightLayers(view);
  } else if (camera->mode == CAMERA_COCKPIT) {
    GVInputHandler_PopLayer_(view, &view->reducedFlightLayer);
    GVInputHandler_PushLayer_(view, &view->flightLayer);
  } else {
    GVInputHandler_PopLayer_(view, &view->flightLayer);
    GVInputHandler_PushLayer_(view, &view->reducedFlightLayer);
  }
  return 1;
}

void _GAMEVIEWActivate(GameView* view) {
  if (!view) return;
  if (view->camera && view->camera->pelCamera) smAttachMike_(view->camera);
  _p_GVInputHandler_ActivateGameView(view);
}

// Minimising only sets the flag and keeps the surface; restoring swaps the surface for one that
// belongs to the window as it is now.
void _GAMEVIEWResize(GameView* view, int32_t minimised) {
  if (!view) return;
  if (minimised) {
    view->viewFlags |= GVF_MINIMISED;
    return;
  }
  view->viewFlags &= static_cast<uint8_t>(~GVF_MINIMISED);
  if (!view->camera) return;
  // The old surface is released before a new one is requested. If there is no present device, the
  // camera is left without a surface.
  ReleaseSurface(p_Camera_SetSurface_(view->camera, nullptr));
  pelDeviceRecord* device = _pelGetPresentDevice();
  if (device && device->getScreenSurface)
    p_Camera_SetSurface_(view->camera, device->getScreenSurface(device, view->window));
}

void _GAMEVIEWSetHUDColour(GameView* view, uint8_t red, uint8_t green, uint8_t blue) {
  // Packs opaque ARGB: 50, 255, 50 gives 0xFF32FF32, the same as kGreen.
  if (view) view->hudColour = 0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
}

void _GAMEVIEW_ImplementGameState(GameView* view) {
  if (!view) return;
  GameView_FlightView = view;
  GameView_LocalPlayerId = view->followedId;
  view->state = 0;
  UserNotify_AddMessage_(1, nullptr);
  // Only the table and route addresses are handed over, so the front end's arrays must stay valid
  // while they are in use.
  PlayerCommon_ArmamentCount = view->armamentCount;
  PlayerCommon_ArmamentTable = view->armamentTable;
  PlayerCommon_RouteCount = view->waypointCount;
  PlayerCommon_Route = view->waypoints;
  GameView_WeaponCameraObject = GameView_TargetCameraObject = OM_NO_OBJECT;
  // The limit is written back to the record: 250 becomes 100 and is passed on as 1.0, while 80
  // gives 0.8.
  if (view->volume > 100) view->volume = 100;
  smSetVolume_(static_cast<float>(view->volume * 0.01));
  for (ObjectId& id : GameView_ViewCycleLastIds) id = OM_NO_OBJECT;
  // Clears done along with the results, so the last flight's outcome doesn't carry over.
  GameView_ExitStatus = {};
}

void _GameView_SetLocalPlayerID(ObjectId id) { GameView_LocalPlayerId = id; }

// Hands out the live global, whose contents are reset when the next flight starts.
LocalPlayerExitStatus* p_GameView_LocalPlayerExitStatus_(void) { return &GameView_ExitStatus; }

void _GameView_SetGameInterfaceHWnd(HWND window) { GameView_GameInterfaceWindow = window; }

HWND _GameView_GetGameInterfaceHWnd(void) { return GameView_GameInterfaceWindow; }

// Swaps states 0 and 1 only; a view in another state keeps it.
void _GameView_TogglePause(void) {
  GameView* view = _p_GVInputHandler_GetActiveGameView();
  if (!view) return;
  if (view->state == 0) view->state = 1;
  else if (view->state == 1) view->state = 0;
}

void GameView_DebugTools_(int32_t on) { GameView_DebugToolsOn = on; }

void GameView_ToggleCockpitRendering_(GameView* view) {
  if (!view) return;
  auto* cockpit = static_cast<CockpitRecord*>(p_PlayerCommon_NavRecordOfObject_(view->followedId));
  if (!cockpit) {
    // With no cockpit record to draw, the option is forced off instead of flipped.
    view->options &= ~kOptionCockpitDrawn;
    return;
  }
  // Flipped first, because the call below passes on the new setting.
  view->options ^= kOptionCockpitDrawn;
  cockpitSetViewBits_(cockpit, kCockpitDrawnBit, (view->options & kOptionCockpitDrawn) ? 1 : 0);
}

// Three names of one entry that does nothing; each is declared noexcept, as
// the entry it names throws nothing.
void GameView_ViewNextLand_(void) noexcept {}
void GameView_ViewNextPlane_(void) noexcept __attribute__((alias("GameView_ViewNextLand_")));
void GameView_ViewNextPlayer_(void) noexcept __attribute__((alias("GameView_ViewNextLand_")));

// Gives out the variable's address, so the receiver sees later changes to the tick length.
void gameExternModuleInit_(int32_t** tickLengthSlot) {
  if (tickLengthSlot) *tickLengthSlot = &OM_TickLength;
}

int32_t iGameView_SyncMultiplayerGames_(int32_t argument) {
  UserNotify_OpenQuestionBox_(118, 117, SyncAnswer, nullptr);
  // Draws and presents one frame with a step of 0, so the box is on screen before _SyncGames
  // starts; -2 would not present it.
  _GAMEVIEWUpdate(_p_GVInputHandler_GetActiveGameView(), -1, 1);
  const int32_t result = _SyncGames(argument);
  // The box is closed whatever the result was.
  UserNotify_CloseMenu_(0);
  return result;
}

}  // extern "C"

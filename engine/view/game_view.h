// The in-flight game view: its record, the camera that draws it, the
// local player's exit status, and their operations.
//
// The front end owns one GameView, has the engine initialise it for the
// flight's window, and from then on writes several of its fields directly
// (colours, options, volume, the flight state byte): the record's field order
// is shared with the front end. The camera follows one object of the world
// and places the 3D library's camera object each frame by its view mode.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"
#include "engine/view/view_neighbours.h"
#include "platform/win32_types.h"

extern "C" {

struct Controls;
struct pelSurface;

// One recorded pose of a trail view, the newest at the camera's trailIndex.
struct TrailPoint {
  uint32_t distance;  // to the next newer point (the newest: to the target)
  int32_t x, y, z;
  uint16_t pitch, heading, bank;
};

// A glance of the cockpit glance view; tables of these belong to the caller.
struct GlancePreset {
  uint32_t unused;    // not read by the camera
  int32_t offset[3];  // eye offset in the target's frame
  uint16_t angles[3];  // pitch, heading, bank relative to the target
};

// View modes.
enum : int8_t {
  CAMERA_FIXED = 2,
  CAMERA_FREE = 3,
  CAMERA_ORBIT = 4,
  CAMERA_CHASE = 5,
  CAMERA_FLYBY = 6,
  CAMERA_TRAIL = 7,
  CAMERA_COCKPIT = 8,
  CAMERA_GLANCE = 10,
  CAMERA_SLOW_ORBIT = 11,
};

// cameraFlags bits.
enum : uint16_t {
  CAMERA_MODE_FLAG = 0x0001,     // toggled by the free, orbit and chase keys
  CAMERA_ABOVE_GROUND = 0x0020,  // keep the camera above the terrain
  CAMERA_VIEW_LIMIT = 0x0040,    // limit the look angles in the cockpit
  CAMERA_IN_COCKPIT = 0x0080,
  CAMERA_LEVEL_FOLLOW = 0x0100,  // the chase view ignores the target's pitch
};

struct Camera {
  pelSurface* surface;
  pelObject* pelCamera;
  int32_t listenerMatrix[9];  // scaled by 32768
  int8_t mode;
  ObjectId targetId;
  int32_t targetPosition[3];  // at the last placement; in the trail view also the last recorded pose
  int32_t focusOffset[3];
  uint16_t viewAngles[3];  // pitch, heading, bank
  uint16_t lookLimitLow[3];
  uint16_t lookLimitHigh[3];
  uint32_t distance;
  uint32_t targetExtent;
  uint32_t maxDistance;
  uint32_t zoomDivisor;
  int32_t flybyAnchor[3];
  uint16_t flybyAnchorAngles[3];
  double flybyRangeSq;
  uint32_t trailLength;
  TrailPoint* trail;
  int32_t trailIndex;
  uint32_t glanceCount;
  double glanceScale;
  const GlancePreset* glanceTable;
  const GlancePreset* currentGlance;
  uint32_t frameCounter;
  uint32_t frameDelta;
  uint16_t orbitStep;
  uint8_t freeCameraMotion;  // 0 coast, 1 speed up forwards, other values backwards
  uint8_t freeCameraFlags;   // bit 0: level the bank while flying freely
  uint32_t lastFreeCameraFrame;
  double freeCameraAcceleration;
  double freeCameraDrag;
  double freeCameraSpeed;
  double freeCameraMinSpeed;
  double freeCameraMaxSpeed;
  uint16_t cameraFlags;
  int32_t keptFixedPosition[3];
  uint16_t keptFixedAngles[3];
  int32_t keptOrbitOffset[3];
  uint16_t keptOrbitAngles[3];
  uint32_t keptOrbitDistance;
  int32_t keptChaseOffset[3];
  uint16_t keptChaseAngles[3];
  uint32_t keptChaseDistance;
  uint8_t displayRequest;  // bit 3: display-mode change requested
};

// viewFlags bits.
enum : uint8_t {
  GVF_MINIMISED = 0x01,
  GVF_FULLSCREEN = 0x02,
  GVF_MOUSE_HELD = 0x10,
  GVF_G_TINT = 0x40,
};

typedef void (*GameViewProgressFn)(int32_t percent);

struct GameView {
  Controls* controls;  // the front end's; never freed here
  HWND window;
  Camera* camera;
  ObjectId followedId;
  // The tick count of the previous frame, once there has been one: a flag
  // beside it, not a value it can take, says "no frame yet", so that the
  // frame time runs at every reading of the 32-bit clock.
  uint32_t lastTick;
  bool hasLastTick;
  uint32_t frameDelta;
  int32_t captureCentreX, captureCentreY;
  int32_t halfClientWidth, halfClientHeight;
  uint8_t viewFlags;
  uint8_t state;  // FlightState
  uint32_t chatGameId;
  uint32_t multiplayer;
  uint32_t armamentCount;
  void* armamentTable;  // the front end's PlayerArmamentTable
  uint32_t waypointCount;
  int32_t (*waypoints)[3];
  GameViewProgressFn progressCallback;
  uint32_t playerFlagA, playerFlagB;
  uint32_t volume;  // 0..100
  int32_t savedNoticeTime;
  uint8_t requests;  // bit 0: screenshot at the next overlay
  uint32_t options;
  uint8_t viewDistance;
  uint8_t fade;
  uint8_t cockpitOffsetLevel;
  uint8_t cockpitOption;
  uint8_t pilotSetting;
  uint8_t debugPage;
  uint32_t hudColour;
  uint32_t mfdColour;
  uint32_t messageColour;
  InputLayer* topLayer;
  InputLayer generalLayer, viewLayer, flightLayer, reducedFlightLayer;
};

// The local player's result of a flight, computed once and read by the front
// end afterwards. The front end reads the outcome bytes as pilot killed,
// ejected, aircraft down, aircraft lost and pilot captured.
struct LocalPlayerExitStatus {
  uint8_t done;
  uint8_t missionFailed;
  uint8_t primaryComplete;
  uint8_t secondaryComplete;
  uint8_t bonusComplete;
  uint8_t jetLost;
  uint8_t outcomeFlagA;
  uint8_t down;
  uint8_t outcomeFlagB;
  uint8_t outcomeFlagC;
  void* killLists;  // the 16 kill lists of the local player
};

// The system object's Command codes of the end-of-flight query.
constexpr OM_Word GAMEVIEW_COMMAND_KILL_LISTS = 37;
constexpr OM_Word GAMEVIEW_COMMAND_OBJECTIVES = 38;

// The mission's objective flags; Command 38 writes the address of this
// record through its out word (the word stays null when there is none).
struct ObjectiveReport {
  uint32_t primary;
  uint32_t secondary;
  uint32_t bonus;
  uint32_t failed;
};

// The block of Command 38: the answer word that receives the address of the
// objective flags, then the asking player (a multiplayer mission's
// controller routes the query to that player's side by it).
struct ObjectiveQuery {
  ObjectiveReport* record;
  ObjectId player;
};

// The block of Command 37: the player asked about, and the answer word that
// receives the address of its 16 kill lists.
struct KillListQuery {
  ObjectId player;
  void* killLists;
};

constexpr int GAMEVIEW_VIEW_CATEGORIES = 5;

// Module globals of the game view (one set per process).
extern ObjectId GameView_LocalPlayerId;
extern Camera* GameView_FullScreenCamera;  // while set, views with another camera draw nothing
extern HWND GameView_FullScreenWindow;
extern int32_t GameView_SoundWindowGiven;
extern HWND GameView_PreviousWindow;
extern int32_t GameView_WindowActive;
extern HWND GameView_NotifyWindow;     // receives 0x8001 when the game window is destroyed
extern uint32_t GameView_FrameTime;    // tick count at the start of the last frame
extern int32_t GameView_DebugToolsOn;
extern HWND GameView_GameInterfaceWindow;
extern int32_t GameView_ViewCycleCategory;
extern ObjectId GameView_ViewCycleLastIds[GAMEVIEW_VIEW_CATEGORIES];
extern LocalPlayerExitStatus GameView_ExitStatus;
// The local player's newest weapon and current target, for the weapon and
// target views; set by the player aircraft.
extern ObjectId GameView_WeaponCameraObject;
extern ObjectId GameView_TargetCameraObject;
// The game view of the flight under way, as its game state set it up; null
// before the first flight. The world's ticks read the flight's own facts
// from it (multiplayer or not, the collision options, the local controls),
// never from the view that has the input: a shared flight flies on while its
// window is in the background with no view active, and every machine's world
// must do the same.
extern GameView* GameView_FlightView;

// Game view operations.
PEL_API int32_t _bGAMEVIEWCreate(HWND window, GameView* view);
PEL_API int32_t _bGAMEVIEWInitialiseFullScreenOnly(HWND window, GameView* view);
PEL_API void _GAMEVIEWDispose(GameView* view);
PEL_API void _GAMEVIEWFullVersion(HWND window);
PEL_API void _GAMEVIEWSelectID(GameView* view, ObjectId id);
PEL_API int32_t _bGAMEVIEWSelectViewMode(GameView* view, int32_t mode);
PEL_API void _GAMEVIEWActivate(GameView* view);
PEL_API void _GAMEVIEWResize(GameView* view, int32_t minimised);
PEL_API void _GAMEVIEWSetHUDColour(GameView* view, uint8_t red, uint8_t green, uint8_t blue);
PEL_API void _GAMEVIEW_ImplementGameState(GameView* view);
PEL_API void _GameView_SetLocalPlayerID(ObjectId id);
PEL_API LocalPlayerExitStatus* p_GameView_LocalPlayerExitStatus_(void);
PEL_API void _GameView_SetGameInterfaceHWnd(HWND window);
PEL_API HWND _GameView_GetGameInterfaceHWnd(void);
PEL_API void _GameView_TogglePause(void);
PEL_API void GameView_DebugTools_(int32_t on);
PEL_API void GameView_ToggleCockpitRendering_(GameView* view);
PEL_API void GameView_ViewNextLand_(void) noexcept;
PEL_API void GameView_ViewNextPlane_(void) noexcept;
PEL_API void GameView_ViewNextPlayer_(void) noexcept;
PEL_API void gameExternModuleInit_(int32_t** tickLengthSlot);
PEL_API int32_t iGameView_SyncMultiplayerGames_(int32_t argument);

// The frame: the overlay onto the previous frame, which is then presented,
// and the next frame rendered. time is the animation step in ms; -1 draws
// with a step of 0, -2 as well but without presenting.
PEL_API void _GAMEVIEWUpdate(GameView* view, int32_t time, int32_t soundFlag);
void GameView_RenderFrame_(GameView* view, int32_t time);
void GameView_DrawOverlay_(GameView* view);
// The pixel value of the tracer colour 0xFFFFFF0A in the frame's surface.
extern uint32_t GameView_TracerPixel;

// The in-flight window's procedure (the view is the window's user data), and
// the answer of the connection-lost box.
PEL_API LRESULT _FSWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void GameView_ConnectionLostAnswer_(int32_t answer, void* view);

// Steps the view-cycle category's last id to its next object and follows it;
// 0 when the category has none.
int32_t GameView_ViewNextObject_(void);
void GameView_ComputeLocalPlayerExitStatus_(void);

// Camera operations. A null camera does nothing and gives 0 (0xFFFF for ids).
Camera* p_Camera_Create_(pelSurface* surface, int32_t range, int32_t zoomX, int32_t zoomY);
void Camera_Destroy_(Camera* camera);
pelSurface* p_Camera_Surface_(Camera* camera);
pelSurface* p_Camera_SetSurface_(Camera* camera, pelSurface* surface);
int32_t Camera_Select_(Camera* camera);
void Camera_Update_(Camera* camera, uint32_t milliseconds);
int32_t Camera_Recompute_(Camera* camera);
int32_t bCamera_SelectMode_(Camera* camera, int32_t mode);
ObjectId Camera_idGetTarget_(Camera* camera);
ObjectId Camera_idSetTarget_(Camera* camera, ObjectId id);
int32_t bCamera_GetAngles_(Camera* camera, uint16_t* out);
int32_t Camera_SetAngles_(Camera* camera, int32_t pitch, int32_t heading, int32_t bank);
int32_t Camera_AddAngles_(Camera* camera, int32_t pitch, int32_t heading, int32_t bank);
void Camera_SetLookLimits_(Camera* camera, const uint16_t* low, const uint16_t* high);
int32_t Camera_SetFocusOffset_(Camera* camera, int32_t x, int32_t y, int32_t z);
void Camera_SetViewLimit_(Camera* camera, int32_t on);
int32_t Camera_MoveTo_(Camera* camera, int32_t x, int32_t y, int32_t z);
PEL_API uint32_t uiCamera_ZoomIn_(Camera* camera);
PEL_API uint32_t uiCamera_ZoomOut_(Camera* camera);
const GlancePreset* Camera_SetGlanceTable_(Camera* camera, const GlancePreset* entries, int32_t count);
int32_t bCamera_SelectGlance_(Camera* camera, int32_t index);
void Camera_SetGlanceScale_(Camera* camera, double scale);
int32_t iCamera_ListenerSpeed_(Camera* camera);
const int32_t* p_Camera_ListenerMatrix_(Camera* camera);

}  // extern "C"

// The services the game view and its camera call in the modules around them:
// the input layers, the notifications and the question box, the renderer's
// detail settings, the frame, the player aircraft with its cockpit record, and the network's start-of-flight
// synchronisation.
//
// Until those modules land, the bodies are small stand-ins, one file per
// module (standin_*.cpp); each declaration moves to its module's own header
// when the module replaces its stand-in.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/objects/message_table.h"
#include "engine/objects/objects.h"
#include "engine/player/player_common.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_neighbours.h"
#include "platform/win32_types.h"

extern "C" {

struct GameView;
struct Camera;
struct pelSurface;

// Input layers: a chain per view, the newest asked first.
struct KeyEvent {
  uint16_t flags;
  uint32_t key;
};
struct KeyBinding {
  uint16_t flags;  // 0xFFFF ends a list
  uint32_t key;
  uint8_t function;
};
struct MouseBinding {
  uint32_t mask;  // 0x7FFFFFFF ends a list
  int32_t left, top, right, bottom;
  int8_t function;
};
struct InputLayer {
  InputLayer* newer;
  InputLayer* older;
  uint8_t flags;  // 0x02 stop, 0x08 skip
  uint32_t cursorWish;
  const MouseBinding* mouseList;
  const MouseBinding* captured;
  const KeyBinding* keyList;
};

extern const KeyBinding GeneralKeyBindings[];
extern const KeyBinding ViewKeyBindings[];
extern const KeyBinding FlightKeyBindings[];
extern const KeyBinding ReducedFlightKeyBindings[];
extern const MouseBinding GeneralMouseBindings[];
extern const MouseBinding FlightMouseBindings[];

void GVInputHandler_Init_(void);
PEL_API GameView* _p_GVInputHandler_ActivateGameView(GameView* view);
PEL_API GameView* _p_GVInputHandler_GetActiveGameView(void);
void GVInputHandler_InitLayer_(InputLayer* layer, uint8_t flags, const KeyBinding* keys, const MouseBinding* mouse);
void GVInputHandler_PushLayer_(GameView* view, InputLayer* layer);
void GVInputHandler_PopLayer_(GameView* view, InputLayer* layer);
PEL_API int32_t _bGVInputHandler_CallKeyFunction(uint8_t n, KeyEvent* event, GameView* view);

// Notifications, the question box and the restart progress box.
PEL_API void UserNotify_AddMessage_(int32_t mode, const char* text);
typedef void (*UserNotifyAnswerFn)(int32_t answer, void* context);
int32_t UserNotify_OpenQuestionBox_(int32_t textId, int32_t buttonId, UserNotifyAnswerFn callback, void* context);
void UserNotify_CloseMenu_(int32_t answer);
void UserNotify_DrawRestartProgress_(int32_t percent);

PEL_API void _GVInputHandler_KeyEvent(UINT message, WPARAM wParam, LPARAM lParam);
PEL_API void _GVInputHandler_MouseEvent(UINT message, WPARAM wParam, LPARAM lParam);

// Overlay text, notification lines, the open box and the mouse cursor.
struct GVFont {
  uint8_t height;
  uint8_t gap;    // pixels between two glyphs
  uint8_t space;  // advance of a blank
  const uint8_t* const* glyphs;
};
extern const GVFont GVFont_Small;
extern const GVFont GVFont_Large;
constexpr uint32_t GVTEXT_RIGHT = 0x02;
int32_t GVText_Width_(const GVFont* font, const char* text);
void GVText_Draw_(pelSurface* surface, const RECT* clip, const GVFont* font, uint32_t flags, int32_t x, int32_t y,
                  uint32_t colour, const char* text);
void UserNotify_Draw_(pelSurface* surface, uint32_t colour, uint32_t milliseconds);
void UserNotify_DrawMenu_(pelSurface* surface, uint32_t milliseconds);
void GVCursor_Draw_(pelSurface* surface);

// The renderer: detail settings (derived again before each frame's drawing),
// the scene, the g-effect tint, the haze and lens flare, and the mission's
// palette and fog colour.
struct RenderDetail {
  int32_t viewingDistance;
  int32_t clouds;
  int32_t landTextureDetail8;
  int32_t landPerspective8;
  int32_t lights;
  int32_t lensFlare;
  int32_t staticObjectsDistance;
  int32_t staticShadowsDistance;
  int32_t roadsDistance;
  int32_t shadowsDistance;
  int32_t movingObjectsDistance;
};
extern RenderDetail rendererDetail;
void SetRenderDetail_(int32_t* setting, int32_t value);
void rendererApplyDetail_(void);
void RenderScene_(Camera* camera, int32_t time);
extern int32_t rendererBlackOut;  // g-effect levels 0..255, read by the tint
extern int32_t rendererRedOut;
void rendererApplyGTint_(pelSurface* surface);
extern int32_t rendererBitsPerPixel;
extern int32_t rendererNightFlag;
extern void* rendererPalette;       // the mission palette
extern uint32_t rendererFogColour;  // the fog grey level in all four bytes
void rendererDrawCloudHaze_(pelSurface* surface, int32_t inCockpit);
void rendererDrawLensFlare_(pelSurface* surface);
void rendererSaveScreenshot_(const char* name);

// Player aircraft (engine/player/player_common.h): its cockpit hooks.
// The cockpit and navigation record, as far as the game view writes it.
struct CockpitRecord {
  uint32_t cockpitFlags;  // bit 1: the view's option bit 3; bit 3: its cockpit option
  uint32_t viewFlags;     // bit 1: cockpit drawn; bit 4: the camera is outside the cockpit
  uint32_t hudColour;     // pixel values
  uint32_t displayColours[3];
  int32_t viewOffset;
};
void QorPlayer_ViewUpdate_(PlayerData* data, Camera* camera);
void cockpitDrawView_(CockpitRecord* cockpit, PlayerData* data, Camera* camera);
void cockpitInit_(void);
// What the start of play hands to the player aircraft.
extern uint32_t PlayerCommon_ArmamentCount;
extern void* PlayerCommon_ArmamentTable;
extern uint32_t PlayerCommon_RouteCount;
extern int32_t (*PlayerCommon_Route)[3];

// Network: the start-of-flight synchronisation and its abort flag.
PEL_API int32_t _SyncGames(int32_t argument);
extern int32_t SyncGames_Abort;

}  // extern "C"

// What the stand-ins were asked, so that tests can see the game view's calls.
// Goes with the last stand-in.
struct ViewNeighbourCalls {
  int32_t keyFunction;         // slot of the last direct key call, 0 when none
  KeyEvent* keyEvent;          // and its event
  GameView* keyView;           // and its view
  int32_t notificationsCleared;
  int32_t notifyMode;          // mode of the last notification
  int32_t questionText, questionButton;
  int32_t closedAnswer;
  int32_t syncArgument;
  int32_t syncAbortSeen;       // the abort flag while the synchronisation ran
  int32_t questionBoxes;
  UserNotifyAnswerFn questionAnswer;
  void* questionContext;
  std::vector<std::string> events;  // the frame's calls in order
  std::vector<std::string> texts;   // overlay texts drawn
  std::vector<std::string> notifications;
  int32_t keyEvents, mouseEvents;
};
extern ViewNeighbourCalls viewNeighbourCalls;

// Records a call; a long flight keeps only the first thousand of each list.
inline void NoteViewCall(std::vector<std::string>& list, std::string line) {
  if (list.size() < 1000) list.push_back(std::move(line));
}

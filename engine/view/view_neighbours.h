// The services the game view and its camera call in the modules around them:
// the input layers, the notifications and the question box, the renderer's
// detail settings, the frame, the sound manager's listener and volume, the
// player aircraft with its cockpit record, and the network's start-of-flight
// synchronisation.
//
// Until those modules land, the bodies are small stand-ins, one file per
// module (standin_*.cpp); each declaration moves to its module's own header
// when the module replaces its stand-in.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

struct GameView;
struct Camera;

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

// The renderer's detail settings, derived again before each frame's drawing.
void rendererApplyDetail_(void);

// The frame of a game view.
PEL_API void _GAMEVIEWUpdate(GameView* view, int32_t time, int32_t soundFlag);

// Sound manager: the listener camera and the master volume (1.0 = full).
PEL_API void smAttachMike_(Camera* camera);
void smSetVolume_(float volume);

// Player aircraft: the fields of its instance data that the game view reads.
// The cockpit and navigation record, as far as the game view writes it.
struct CockpitRecord {
  uint32_t cockpitFlags;
  uint32_t viewFlags;  // bit 1: cockpit drawn
};
struct PlayerData {
  GameObject3D* object;  // first word of every instance data block
  pelObject view;        // the view and position record
  int32_t position[3];   // the jet's exact world position
  uint8_t state;         // bit 0x10: destroyed
  uint32_t stateWord;    // low two bits: dead
  uint32_t controlWord;
  uint8_t flightPhase;
  uint8_t isDown;
  CockpitRecord* cockpit;
};
PEL_API PlayerData* p_PlayerCommon_PlayerData_(ObjectId id);
CockpitRecord* p_PlayerCommon_NavRecordOfObject_(ObjectId id);
int32_t bPlayerCommon_GetPosition_(PlayerData* data, int32_t* out);
int32_t bPlayerCommon_IsDown_(PlayerData* data);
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
  float masterVolume;
  Camera* listener;
  int32_t questionText, questionButton;
  int32_t closedAnswer;
  int32_t syncArgument;
  int32_t syncAbortSeen;       // the abort flag while the synchronisation ran
  int32_t framesDrawn;
};
extern ViewNeighbourCalls viewNeighbourCalls;

// The services the game view and its camera call in the modules around them:
// the renderer's detail settings, the frame, the player aircraft with its
// cockpit record, and the network's start-of-flight synchronisation. The
// input layers, the overlay's text, cursor, notifications and boxes come in
// through their own headers, included here.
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
#include "engine/player/cockpit.h"
#include "engine/player/player_common.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_neighbours.h"
#include "engine/view/input_neighbours.h"
#include "engine/view/menus.h"
#include "engine/view/notify.h"
#include "engine/view/overlay_2d.h"
#include "engine/view/overlay_neighbours.h"
#include "engine/view/overlay_text.h"
#include "platform/win32_types.h"

extern "C" {

struct GameView;
struct Camera;
struct pelSurface;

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
extern int32_t rendererNightFlag;
extern void* rendererPalette;       // the mission palette
extern uint32_t rendererFogColour;  // the fog grey level in all four bytes
void rendererDrawCloudHaze_(pelSurface* surface, int32_t inCockpit);
void rendererDrawLensFlare_(pelSurface* surface);
void rendererSaveScreenshot_(const char* name);

// Player aircraft (engine/player/player_common.h): its cockpit hooks.
void QorPlayer_ViewUpdate_(PlayerData* data, Camera* camera);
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
  int32_t syncArgument;
  int32_t syncAbortSeen;       // the abort flag while the synchronisation ran
  int32_t syncBoxState;        // and the in-flight box then open
  std::vector<std::string> events;  // the frame's calls in order
  int32_t keyEvents, mouseEvents;
};
extern ViewNeighbourCalls viewNeighbourCalls;

// Records a call; a long flight keeps only the first thousand of each list.
inline void NoteViewCall(std::vector<std::string>& list, std::string line) {
  if (list.size() < 1000) list.push_back(std::move(line));
}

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

#include "engine/net/game_messages.h"
#include "engine/objects/message_table.h"
#include "engine/objects/objects.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_neighbours.h"
#include "engine/view/followed_jet.h"
#include "engine/view/input/input_handler.h"
#include "engine/view/overlay/menus.h"
#include "engine/view/overlay/notify.h"
#include "engine/view/overlay/overlay_2d.h"
#include "engine/view/overlay/overlay_neighbours.h"
#include "engine/view/overlay/overlay_text.h"
#include "engine/view/render/renderer.h"
#include "platform/win32_types.h"

extern "C" {

struct GameView;
struct Camera;
struct pelSurface;

// The renderer (engine/view/render/renderer.h): the fog colour, the cloud haze, the
// lens flare and the screenshot writer.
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

}  // extern "C"


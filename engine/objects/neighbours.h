// The services the object manager calls in the modules around it: the
// ground shadows, the sound channels, the player aircraft and the lockstep
// layer.
//
// Until those modules land, the bodies are small stand-ins, one file per
// module (standin_*.cpp); each declaration moves to its module's own header
// when the module replaces its stand-in.
#pragma once

#include <cstdint>

#include "engine/net/lockstep.h"
#include "engine/objects/objects.h"

extern "C" {

// Ground shadows.
void ClearShadows_(void);

// Player aircraft: the view record inside a player aircraft's instance data.
pelObject* p_PlayerCommon_ViewObject_(void* playerData);

// Lockstep layer: the game-message handler table has one entry, message type 35.
constexpr int GAME_MESSAGE_HANDLER_COUNT = 1;
extern GameMessageHandler gameMessageHandlerTable[GAME_MESSAGE_HANDLER_COUNT];

}  // extern "C"

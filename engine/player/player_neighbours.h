// What the player's jet calls in the modules around it that have not landed:
// the jet's sounds, and the handlers of its tick,
// damage and rearming.
//
// The bodies are small stand-ins (standin_player_plane.cpp); each declaration
// moves to its module's own header when the module replaces its stand-in.
#pragma once

#include <cstdint>

#include "engine/player/player_data.h"
#include "engine/player/armament.h"
#include "engine/player/autopilot.h"
#include "engine/player/cockpit.h"
#include "engine/player/model_parts.h"
#include "engine/player/targeting.h"

extern "C" {


// The jet's sounds.
void QorPlayer_InitSounds_(PlayerData* data);

// Handlers of the jet's tick, death, damage, collisions and rearming.
OM_Word QorPlayer_AI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_Kill_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_Damage_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_Collision_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_Rearm_(OM_Word, OM_Word, OM_Word, OM_Word);

}  // extern "C"


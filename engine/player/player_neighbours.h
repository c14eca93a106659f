// What the player's jet calls in the modules around it that have not landed:
// the stores, the jet's sounds, and the handlers of its tick,
// damage and rearming.
//
// The bodies are small stand-ins (standin_player_plane.cpp); each declaration
// moves to its module's own header when the module replaces its stand-in.
#pragma once

#include <cstdint>

#include "engine/player/player_data.h"
#include "engine/player/autopilot.h"
#include "engine/player/cockpit.h"
#include "engine/player/model_parts.h"
#include "engine/player/targeting.h"

extern "C" {


// Stores.
void _PlayerArmament_Initialise(PlayerArmament* armament);
void _PlayerArmament_SetParentObject(PlayerArmament* armament, pelObject* parent);
void _PlayerArmament_InitialiseConfiguration(ArmamentConfiguration* configuration);
int32_t _iPlayerArmament_AllocatePylonUnit(ArmamentConfiguration* configuration, uint8_t store);
void PlayerArmament_Reload_(PlayerData* data, PlayerArmament* armament, const ArmamentConfiguration* loadout,
                            int32_t initial);

// The store enumeration's missile-table row (0x1F for none) and bomb-table
// row (12 for none).
uint32_t QorPlayer_MissileTypeOfStore_(uint32_t store);
uint32_t QorPlayer_BombTypeOfStore_(uint32_t store);
// Where an unguided round fired from position along the angles at the speed
// is after time ms, gravity drop included (position in and out).
void ffarPredictPosition_(int32_t* position, const uint16_t* angles, int32_t speed, int32_t time);
// 0 when the segment stays above the terrain; otherwise the contact in hit.
int32_t TerrainRayCast_(const int32_t* start, const int32_t* end, int32_t* hit);

// The jet's sounds.
void QorPlayer_InitSounds_(PlayerData* data);

// Handlers of the jet's tick, death, damage, collisions and rearming.
OM_Word QorPlayer_AI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_Kill_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_Damage_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_Collision_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_Rearm_(OM_Word, OM_Word, OM_Word, OM_Word);

}  // extern "C"


// What the player's jet calls in the modules around it that have not landed:
// the stores and the weapons release.
//
// The bodies are small stand-ins (standin_player_plane.cpp); each declaration
// moves to its module's own header when the module replaces its stand-in.
#pragma once

#include <cstdint>

#include "engine/player/player_data.h"
#include "engine/player/autopilot.h"
#include "engine/player/cockpit.h"
#include "engine/player/model_parts.h"
#include "engine/player/player_jet.h"
#include "engine/player/targeting.h"

extern "C" {


// Stores.
void _PlayerArmament_Initialise(PlayerArmament* armament);
void _PlayerArmament_SetParentObject(PlayerArmament* armament, pelObject* parent);
void _PlayerArmament_InitialiseConfiguration(ArmamentConfiguration* configuration);
int32_t _iPlayerArmament_AllocatePylonUnit(ArmamentConfiguration* configuration, uint8_t store);
void PlayerArmament_Reload_(PlayerData* data, PlayerArmament* armament, const ArmamentConfiguration* loadout,
                            int32_t initial);

// Weapons release (standin_player_weapons.cpp): one tick of fire handling,
// a pair of decoys (kind 11 chaff, 12 flares), the next store of the master
// mode (30: none) and the grid upkeep of released stores.
void QorPlayer_Weapons_(PlayerData* data, PlayerTickBlock* block);
void QorPlayer_DispenseCountermeasure_(PlayerData* data, PlayerTickBlock* block, int32_t kind);
int32_t eQorPlayer_CycleStore_(PlayerData* data, int32_t direction);
void PlayerArmament_GridUpdateReleased_(PlayerData* data);

}  // extern "C"


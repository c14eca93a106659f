// Stand-ins for the neighbours of the player's jet that have not landed (see
// player_neighbours.h): the stores keep only the fields the jet's set-up
// reads back.
#include <algorithm>
#include <cstring>

#include "engine/net/lockstep.h"
#include "engine/objects/collision.h"
#include "engine/player/player_neighbours.h"

extern "C" {

void _PlayerArmament_Initialise(PlayerArmament* armament) {
  armament->parent = nullptr;
  _PlayerArmament_InitialiseConfiguration(&armament->configuration);
  for (void*& store : armament->stores) store = nullptr;
}
void _PlayerArmament_SetParentObject(PlayerArmament* armament, pelObject* parent) { armament->parent = parent; }
void _PlayerArmament_InitialiseConfiguration(ArmamentConfiguration* configuration) {
  for (ArmamentPylon& pylon : configuration->pylons) pylon = {0, 30, {}};
}
// Each store takes the next empty pylon.
int32_t _iPlayerArmament_AllocatePylonUnit(ArmamentConfiguration* configuration, uint8_t store) {
  for (int32_t i = 0; i < 9; ++i) {
    ArmamentPylon& pylon = configuration->pylons[i];
    if (pylon.units != 0) continue;
    pylon = {1, store, {}};
    return i;
  }
  return -1;
}
void PlayerArmament_Reload_(PlayerData*, PlayerArmament* armament, const ArmamentConfiguration* loadout, int32_t) {
  armament->configuration = *loadout;
}

}  // extern "C"

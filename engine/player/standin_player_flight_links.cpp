// Stand-ins for what the jet's flying calls of neighbours that have not
// landed: the contrail class's trail parameters and the released-store lists.
#include "engine/player/player_flight.h"

extern "C" {

void contrailSetParameters_(int32_t, int32_t, int32_t) {}

void PlayerArmament_UpdateReleasedMissiles_(PlayerData*) {}
void PlayerArmament_UpdateReleasedBombs_(PlayerData*) {}

}  // extern "C"

// Stand-ins for what the jet's flying calls of neighbours that have not
// landed: the released-store lists.
#include "engine/player/player_flight.h"

extern "C" {

void PlayerArmament_UpdateReleasedMissiles_(PlayerData*) {}
void PlayerArmament_UpdateReleasedBombs_(PlayerData*) {}

}  // extern "C"

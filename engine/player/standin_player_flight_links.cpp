// Stand-ins for what the jet's flying calls of neighbours that have not
// landed: the contrail class's trail parameters, the jet's flight-path
// direction, the released-store lists and the part animation.
#include "engine/player/player_flight.h"

extern "C" {

void contrailSetParameters_(int32_t, int32_t, int32_t) {}

// Until the jet's class computes it: the flight path is the view object's
// attitude, pointing nowhere.
void QorPlayer_FlightPath_(PlayerData* d, uint16_t* angles, int32_t* direction) {
  angles[0] = d->view.object.pitch;
  angles[1] = d->view.object.yaw;
  angles[2] = d->view.object.roll;
  direction[0] = direction[1] = direction[2] = 0;
}

void PlayerArmament_UpdateReleasedMissiles_(PlayerData*) {}
void PlayerArmament_UpdateReleasedBombs_(PlayerData*) {}
void partsUpdate_(PlayerData*) {}

}  // extern "C"

// Stand-in for the armament's store count, until its module lands.
#include "engine/player/hud.h"

extern "C" {

// The units of that store over the nine pylons.
uint32_t _uiPlayerArmament_PylonUnitCount(const ArmamentConfiguration* configuration, uint32_t store) {
  if (!configuration) return 0;
  uint32_t count = 0;
  for (const ArmamentPylon& p : configuration->pylons)
    if (p.store == store) count += p.units;
  return count;
}

}  // extern "C"

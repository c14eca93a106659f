// Stand-in for the small fragment burst: the call is noted, nothing is made.
#include <cstring>

#include "engine/units/unit_neighbours.h"

UnitEffectCalls unitEffectCalls;

extern "C" {

void fragmentBurstSmall_(const int32_t* position, const int32_t* velocity) {
  unitEffectCalls.fragmentBursts++;
  std::memcpy(unitEffectCalls.burstPosition, position, sizeof unitEffectCalls.burstPosition);
  std::memcpy(unitEffectCalls.burstVelocity, velocity, sizeof unitEffectCalls.burstVelocity);
}

}  // extern "C"

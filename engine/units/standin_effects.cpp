// Stand-ins for the explosion effect and the small fragment burst: the calls
// are noted, nothing is made.
#include <cstring>

#include "engine/units/unit_neighbours.h"

UnitEffectCalls unitEffectCalls;

extern "C" {

void explosion2Spawn_(const int32_t* position, ObjectId source, int32_t kind) {
  unitEffectCalls.explosions++;
  std::memcpy(unitEffectCalls.explosionPosition, position, sizeof unitEffectCalls.explosionPosition);
  unitEffectCalls.explosionSource = source;
  unitEffectCalls.explosionKind = kind;
}

void fragmentBurstSmall_(const int32_t* position, const int32_t* velocity) {
  unitEffectCalls.fragmentBursts++;
  std::memcpy(unitEffectCalls.burstPosition, position, sizeof unitEffectCalls.burstPosition);
  std::memcpy(unitEffectCalls.burstVelocity, velocity, sizeof unitEffectCalls.burstVelocity);
}

}  // extern "C"

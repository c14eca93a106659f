// Stand-ins for the scene renderer's terrain ray, blob shadows, effect colour
// tables and the Glide texture-type word: the ray gives the answer a test
// set, the shadow is noted, the tables are absent.
#include <cstring>

#include "engine/units/unit_neighbours.h"

EffectColourTables rendererEffectColourTables;
int32_t glideTextureType;

extern "C" {

int32_t TerrainRayCast_(const int32_t*, const int32_t*, int32_t* contact) {
  if (contact && (unitEffectCalls.rayResult == 1 || unitEffectCalls.rayResult == 3))
    std::memcpy(contact, unitEffectCalls.rayContact, sizeof unitEffectCalls.rayContact);
  return unitEffectCalls.rayResult;
}

void AddShadowRecord_(const int32_t* position, int32_t radius, int32_t strength) {
  if (strength < 1) return;
  unitEffectCalls.shadows++;
  std::memcpy(unitEffectCalls.shadowPosition, position, sizeof unitEffectCalls.shadowPosition);
  unitEffectCalls.shadowRadius = radius;
  unitEffectCalls.shadowStrength = strength > 15 ? 15 : strength;
}

}  // extern "C"

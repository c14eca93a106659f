// Test helper: the terrain ray of the object classes' tests, counted and
// answered as unitEffectCalls scripts it (else by the real cast).
#pragma once

#include <cstring>

#include "engine/units/unit_neighbours.h"
#include "engine/view/render/terrain_ray.h"

// The terrain rays cast while the units' tests script the ray; with
// rayScripted, the answer the ray gives and its contact point (else the real
// cast answers).
struct UnitEffectCalls {
  uint32_t rayCasts;
  bool rayScripted;
  int32_t rayResult;
  int32_t rayContact[3];
};
inline UnitEffectCalls unitEffectCalls;

namespace unittest {

inline int32_t ScriptedTerrainRay(const int32_t* start, const int32_t* end, int32_t* contact) {
  ++unitEffectCalls.rayCasts;
  if (!unitEffectCalls.rayScripted) return rendererTerrainRayCast_(start, end, contact);
  if (contact && (unitEffectCalls.rayResult == 1 || unitEffectCalls.rayResult == 3))
    std::memcpy(contact, unitEffectCalls.rayContact, sizeof unitEffectCalls.rayContact);
  return unitEffectCalls.rayResult;
}

}  // namespace unittest

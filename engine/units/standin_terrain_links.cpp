// Stand-ins for the scene renderer's terrain ray, blob shadows, effect colour
// tables and the Glide texture-type word: the ray gives the answer a test
// set, the shadow is noted, the tables are absent.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/units/unit_neighbours.h"
#include "pel/fill/terrain.h"

EffectColourTables rendererEffectColourTables;
int32_t glideTextureType;

extern "C" {

// A scripted answer when a test set one; otherwise the segment is sampled
// every few thousand units against the ground height.
int32_t TerrainRayCast_(const int32_t* start, const int32_t* end, int32_t* contact) {
  ++unitEffectCalls.rayCasts;
  if (unitEffectCalls.rayScripted) {
    if (contact && (unitEffectCalls.rayResult == 1 || unitEffectCalls.rayResult == 3))
      std::memcpy(contact, unitEffectCalls.rayContact, sizeof unitEffectCalls.rayContact);
    return unitEffectCalls.rayResult;
  }
  constexpr int32_t kStep = 4096;
  auto outside = [](const int32_t* p) {
    return p[0] < 0 || p[2] < 0 || p[0] >= PEL_HEIGHT_LIMIT || p[2] >= PEL_HEIGHT_LIMIT;
  };
  if (outside(start) || outside(end)) return 2;
  if (start[1] > HeightAt(start[0], start[2])) {
    if (contact) std::memcpy(contact, start, 3 * sizeof(int32_t));
    return 3;
  }
  const int64_t d[3] = {int64_t{end[0]} - start[0], int64_t{end[1]} - start[1], int64_t{end[2]} - start[2]};
  const int64_t longest = std::max({std::llabs(d[0]), std::llabs(d[1]), std::llabs(d[2])});
  const int64_t steps = longest / kStep + 1;
  for (int64_t i = 1; i <= steps; ++i) {
    int32_t p[3];
    for (int a = 0; a < 3; ++a) p[a] = static_cast<int32_t>(start[a] + d[a] * i / steps);
    if (p[1] > HeightAt(p[0], p[2])) {
      if (contact) std::memcpy(contact, p, sizeof p);
      return 1;
    }
  }
  return 0;
}

void AddShadowRecord_(const int32_t* position, int32_t radius, int32_t strength) {
  if (strength < 1) return;
  unitEffectCalls.shadows++;
  std::memcpy(unitEffectCalls.shadowPosition, position, sizeof unitEffectCalls.shadowPosition);
  unitEffectCalls.shadowRadius = radius;
  unitEffectCalls.shadowStrength = strength > 15 ? 15 : strength;
}

}  // extern "C"

// The shading functions that render methods call as their set-up routines,
// and the shading-function table.
#include "pel/shape/shading.h"

#include "pel/core/state.h"
#include "pel/shape/lighting.h"
#include "pel/shape/polygon.h"

namespace {

// Every vertex of the ring lit in vertex mode, at its own position; the
// intensity x 65536 goes to attribute slot `Slot` (vertex word 5 + Slot).
template <int Slot>
int32_t ShadeGouraud(pelVertex* ring) {
  // The ring must be circular and hold at least one vertex, since the loop reads the first one
  // before it tests for the end.
  pelPolygon.ringHead = ring;
  int32_t intensity = 0;
  pelVertex* v = ring;
  do {
    // The shared centre is overwritten for each vertex and keeps the last vertex's position after
    // the loop, so flat shading must set it again.
    pel::polygonCentre[0] = v->x >> 8;
    pel::polygonCentre[1] = v->y >> 8;
    pel::polygonCentre[2] = v->z >> 8;
    intensity = pel::LightIntensity(v->slot, pel::LightMode::kVertex);
    v->attributes[Slot - 1] = intensity * 65536;
    v = v->next;
  } while (v != ring);
  return intensity;
}

// z must not be 0. The product is formed in 64 bits because value x 4096 can exceed 32. The shift
// is done unsigned, so high bits drop off. For value 65536 and z 1024: 262144, then 67108864.
int32_t PerspectiveValue(int32_t value, int32_t z) {
  return static_cast<int32_t>(static_cast<uint32_t>((int64_t{value} * 4096) / z) << 8);
}

}  // namespace

extern "C" {

int32_t pelShadeFlat(pelVertex* ring) {
  if (pelState.lightsPresent) pel::SetPolygonCentre(ring, pelPolygon.vertexCount);
  const int32_t intensity = pel::LightIntensity(pelLightNormalIndex, pel::LightMode::kFace);
  // Each intensity has a 256-byte row, so intensity 3 points 768 bytes into the tables.
  pelPolygon.shade = reinterpret_cast<uintptr_t>(pelState.gradientTables) + uintptr_t{256} * uint32_t(intensity);
  pelPolygon.intensity = static_cast<uint32_t>(intensity);
  // Repeats the intensity in three bytes and clears each one's lowest bit: 0x81 becomes 0x808080.
  pelPolygon.grey = static_cast<uint32_t>(intensity << 16 | intensity << 8 | intensity) & 0xFEFEFE;
  return intensity;
}

int32_t pelShadeGouraud1(pelVertex* ring) { return ShadeGouraud<1>(ring); }
int32_t pelShadeGouraud2(pelVertex* ring) { return ShadeGouraud<2>(ring); }
int32_t pelShadeGouraud3(pelVertex* ring) { return ShadeGouraud<3>(ring); }
int32_t pelShadeGouraud4(pelVertex* ring) { return ShadeGouraud<4>(ring); }
int32_t pelShadeGouraud5(pelVertex* ring) { return ShadeGouraud<5>(ring); }
int32_t pelShadeGouraud6(pelVertex* ring) { return ShadeGouraud<6>(ring); }
int32_t pelShadeGouraud7(pelVertex* ring) { return ShadeGouraud<7>(ring); }

int32_t pelShadePerspective(pelVertex* ring) {
  pelVertex* v = ring;
  do {
    // Saved before the division, and also for a vertex with z 0, whose slots 0 and 1 then stay
    // undivided.
    v->attributes[5] = v->attributes[0];
    v->attributes[6] = v->attributes[1];
    if (v->z != 0) {  // no depth to divide by
      v->attributes[0] = PerspectiveValue(v->attributes[0], v->z);
      v->attributes[1] = PerspectiveValue(v->attributes[1], v->z);
    }
    v = v->next;
  } while (v != ring);
  return 0;
}

// Nine of the 17 entries are listed; the other eight start as null.
pelSetUpFn pelShadingFunctions[PEL_SHADING_ENTRIES + 1] = {
    pelShadePerspective, pelShadeFlat,     pelShadeGouraud1, pelShadeGouraud2, pelShadeGouraud3,
    pelShadeGouraud4,    pelShadeGouraud5, pelShadeGouraud6, pelShadeGouraud7,
};
pelSetUpFn* const pelShadingTable = pelShadingFunctions + 1;

}  // extern "C"

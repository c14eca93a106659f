// The shading functions as they stand until scene lighting exists: every
// polygon and vertex is lit as in a scene without lights (intensity 0). The
// perspective attributes are complete.
#include <cstdint>

#include "pel/core/state.h"
#include "pel/shape/polygon.h"
#include "pel/shape/shading.h"

namespace {

// Calls visit(vertex) once for every vertex of the ring.
template <typename Visit>
void ForEachVertex(pelVertex* ring, Visit visit) {
  pelVertex* v = ring;
  do {
    visit(v);
    v = v->next;
  } while (v != ring);
}

template <int Slot>
void ShadeGouraud(pelVertex* ring) {
  pelPolygon.ringHead = ring;
  ForEachVertex(ring, [](pelVertex* v) { v->attributes[Slot - 1] = 0; });
}

int32_t PerspectiveValue(int32_t value, int32_t z) {
  return static_cast<int32_t>(static_cast<uint32_t>((int64_t{value} * 4096) / z) << 8);
}

}  // namespace

extern "C" {

void pelShadeFlat(pelVertex*) {
  pelPolygon.shade = reinterpret_cast<uintptr_t>(pelState.gradientTables);
  pelPolygon.intensity = 0;
  pelPolygon.grey = 0;
}

void pelShadeGouraud1(pelVertex* ring) { ShadeGouraud<1>(ring); }
void pelShadeGouraud2(pelVertex* ring) { ShadeGouraud<2>(ring); }
void pelShadeGouraud3(pelVertex* ring) { ShadeGouraud<3>(ring); }

void pelShadePerspective(pelVertex* ring) {
  ForEachVertex(ring, [](pelVertex* v) {
    v->attributes[5] = v->attributes[0];
    v->attributes[6] = v->attributes[1];
    if (v->z == 0) return;  // no depth to divide by
    v->attributes[0] = PerspectiveValue(v->attributes[0], v->z);
    v->attributes[1] = PerspectiveValue(v->attributes[1], v->z);
  });
}

}  // extern "C"

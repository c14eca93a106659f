// The fragment bursts.
#include "engine/units/ground/sam_bursts.h"

#include "engine/objects/object_refs.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/effects/fragment.h"
#include "engine/units/spawn.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"

namespace {

constexpr int32_t kRise = 100;          // the pieces start this far above the point
constexpr int32_t kLife = 30000;        // ms
constexpr int32_t kSpeedBase = 1024;    // speeds 1024 to 2047
constexpr int32_t kSpinBase = 500;      // spins 500 to 2547

// The string reference of a shape name, bound on first use so that the
// fragment's set-up finds its text.
uint32_t ShapeRef(const char* file) {
  const int32_t ref = OM_GetStringRef_(file);
  if (ref >= 0 && !OM_p_cGetStringFromRef_(ref)) OM_bCreateStringRef_(ref, file);
  return static_cast<uint32_t>(ref);
}

// An offset within spread around 0: the scaled draw, divided unsigned, less
// half the spread.
int32_t Offset(uint32_t r, int32_t spread) {
  const uint32_t scaled = (r & 255) * static_cast<uint32_t>(spread) / 255u;
  return static_cast<int32_t>(scaled) - spread / 2;
}

}  // namespace

extern "C" {

const char* const fragmentShapeNames[FRAGMENT_SHAPE_COUNT] = {
    "junk01.3dw",   "junk02.3dw",   "junk03.3dw",   "junk04.3dw",   "junk05.3dw",
    "junk06.3dw",   "debris_0.3dw", "debris_1.3dw", "debris_2.3dw", "debris_3.3dw",
    "debris_4.3dw", "debris_5.3dw", "debris_6.3dw", "debris_7.3dw"};

void fragmentBurst_(int32_t count, int32_t spread, const int32_t* position, const int32_t* velocity) {
  for (int32_t i = 0; i < count; ++i) {
    FragmentBlock b;
    b.x = position[0];
    b.y = position[1] - kRise;
    b.z = position[2];
    b.x += Offset(PELRND(), spread);
    b.z += Offset(PELRND(), spread);
    b.pitch = static_cast<int32_t>(PELRND());
    b.yaw = static_cast<int32_t>(PELRND());
    b.roll = static_cast<int32_t>(PELRND());
    const int32_t length = kSpeedBase + static_cast<int32_t>(PELRND() & 0x3FF);
    int32_t v[3];
    explosion2RandomVector_(length, v);
    b.vx = v[0] + (velocity[0] >> 3);
    b.vy = v[1] + (velocity[1] >> 3);
    b.vz = v[2] + (velocity[2] >> 3);
    b.spinPitch = static_cast<int32_t>(PELRND() & 0x7FF) + kSpinBase;
    b.spinYaw = static_cast<int32_t>(PELRND() & 0x7FF) + kSpinBase;
    b.spinRoll = static_cast<int32_t>(PELRND() & 0x7FF) + kSpinBase;
    b.flags = FRAGMENT_BOUNCES | FRAGMENT_SHADOW;
    b.life = kLife;
    b.shape = ShapeRef(fragmentShapeNames[i % FRAGMENT_SHAPE_COUNT]);
    units::SpawnActive(fragmentClassId, b);
  }
}

void fragmentBurstLarge_(int32_t* position, const int32_t* velocity) {
  position[1] = HeightAt(position[0], position[2]);
  fragmentBurst_(20, 1000, position, velocity);
}

void fragmentBurstSmall_(int32_t* position, const int32_t* velocity) {
  position[1] = HeightAt(position[0], position[2]);
  fragmentBurst_(14, 100, position, velocity);
}

}  // extern "C"

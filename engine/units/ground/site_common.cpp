// Shared pieces of the site classes.
#include "engine/units/ground/site_common.h"

#include <algorithm>

#include "engine/objects/engine_classes.h"
#include "engine/objects/object_refs.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/spawn.h"
#include "pel/scene/object.h"

namespace sites {

namespace {

// The strength of the blasts the sites leave: enough to hurt aircraft and
// lightly armoured vehicles nearby.
constexpr int32_t kDeathBlastStrength = 2;

}  // namespace

ObjectId BlockObject(uint32_t word, bool fromMission) {
  return fromMission ? OM_idGetObjectFromRef_(word) : static_cast<ObjectId>(word);
}

// Gives 0 and leaves the object as it was when the reference has no string; otherwise the result
// is that of setting the shape.
int32_t SetShapeFromRef(pelObject* object, uint32_t word) {
  const char* name = OM_p_cGetStringFromRef_(static_cast<int32_t>(word));
  return name ? OM_bSetObjectShape_(object, name) : 0;
}

void DeathExplosion(const GameObject3D* site, int32_t radius, int32_t damage, uint16_t classId, bool level) {
  const pelObject& o = site->object;
  // Position and angles are read from the site's record here, so the call has to come before that
  // record is wiped or freed.
  const ExplosionSpawnBlock block = {{o.x, o.y, o.z},
                                     level ? 0 : static_cast<int16_t>(o.pitch),
                                     level ? 0 : static_cast<int16_t>(o.yaw),
                                     level ? 0 : static_cast<int16_t>(o.roll),
                                     0,
                                     kDeathBlastStrength,
                                     OM_NO_OBJECT,
                                     radius,
                                     damage};
  units::SpawnActive(classId == 0xFFFF ? explosionClassId : classId, block);
}

// The gun is looked for from the cradle, not from the whole shape, so a shape without a cradle
// gives null for both parts.
GunParts FindGunParts(pelObject* shape) {
  pelObject* cradle = PELFINDOBJECT(shape, "cradle");
  return {cradle, cradle ? PELFINDOBJECT(cradle, "gun") : nullptr};
}

int16_t HitPointsAfter(int16_t hitPoints, int32_t loss) {
  // The subtraction is done in 64 bits so that no loss can overflow it. With 100 points and a loss
  // of 40000, left is -39900 and is clamped to -32768, where a bare 16-bit cast would give 25636.
  const int64_t left = int64_t{hitPoints} - loss;
  return static_cast<int16_t>(std::clamp<int64_t>(left, INT16_MIN, INT16_MAX));
}

}  // namespace sites

// The debris class.
#include "engine/units/effects/debris.h"

#include <cstring>

#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/sound/sound.h"
#include "engine/units/effects/contrail.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/smokegen.h"
#include "engine/units/spawn.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"

namespace {

constexpr int32_t kRibbonType = 12;
constexpr int32_t kBlastStrength = 4;

DebrisData* Me() { return static_cast<DebrisData*>(OM_MyData); }

void InitDebrisClass() {
  smRequestSoundClass_(DEBRIS_SOUND_CLASS);
  OM_InitFunctionTable_(&debrisClass);
  OM_Handler* h = debrisClass.handlers;
  h[OMSlot::Setup] = debrisSetup_;
  h[OMSlot::AI] = debrisAI_;
  h[OMSlot::Damage] = OM_DefaultNothing_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::MyDirection] = classGetForwardDirection_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::Collision] = debrisCollision_;
  h[OMSlot::IsAlive] = OM_DefaultZero_;
}

// The ribbon follows the debris; it stays benign while the debris feeds it.
ObjectId StartRibbon(const pelObject& o) {
  // One point per slot and a width of 1 x 16, so the ribbon covers the last 32 feeds. The
  // parameters hold for the next set-up alone and so are set right before the spawn.
  contrailSetParameters_(1, 16, 4);
  const int32_t first[3] = {o.x, o.y, o.z};
  return units::SpawnBenign(contrailClassId, first);
}

// A ribbon left benign would never age, so the debris lets it go here before asking for its own
// removal. The check leaves out debris that has no ribbon or whose ribbon is already gone.
void ReleaseTrail(const DebrisData* d) {
  if (OM_IsLive(d->trail)) _OM_MakeActive(d->trail);
}

}  // namespace

extern "C" {

ObjectClass debrisClass = {
    .name = "debris", .size = sizeof(DebrisData), .flags = OCF_COLLIDABLE, .init = InitDebrisClass};
uint16_t debrisClassId = 0xFFFF;

// The four listed codes give 0x10 plus the code, 11 becoming 0x1B; other codes, negative ones
// included, share 0x19.
uint8_t debrisKindOf_(int32_t type) {
  switch (type) {
    case 4: return 0x14;
    case 6: return 0x16;
    case 11: return 0x1B;
    case 12: return 0x1C;
    default: return 0x19;
  }
}

OM_Word debrisSetup_(OM_Word blockWord, OM_Word, OM_Word, OM_Word) {
  DebrisData* d = Me();
  DebrisBlock block;
  std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  GameObject3D& g = d->object->game;
  pelObject& o = g.object;
  // A name the string table does not have leaves the debris without a shape;
  // a shape that does not load ends the debris at once, before anything looks
  // at an object with no model.
  const char* shape = OM_p_cGetStringFromRef_(static_cast<int32_t>(block.shape));
  if (shape && !OM_bSetObjectShape_(&o, shape)) {
    // Set before the early return, so that a handler still called on this debris finds no trail to
    // feed or release.
    d->trail = OM_NO_OBJECT;
    OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  d->fallLimit = block.fallLimit / 10;
  d->damage = block.damage;
  d->turnRate = static_cast<int16_t>(block.turnRate);
  d->timeLimit = block.timeLimit;
  d->owner = OM_SenderId;
  d->explodes = block.explodes;
  d->trail = OM_NO_OBJECT;
  const auto pitch = static_cast<uint16_t>(block.pitch);
  _pelMoveTo(&o, block.x, block.y, block.z);
  _pelRotateTo(&o, pitch, static_cast<uint16_t>(block.yaw), static_cast<uint16_t>(block.roll));
  d->object->previousPosition[0] = block.x;
  d->object->previousPosition[1] = block.y;
  d->object->previousPosition[2] = block.z;

  g.kind = debrisKindOf_(block.type);
  if (block.type == kRibbonType) d->trail = StartRibbon(o);

  if (pitch == 0) {
    d->hSpeed = block.speed;
    d->vSpeed = 0;
  } else {
    // hSpeed is in tenths of a unit and vSpeed in whole units, both per 1024 ms, hence the
    // divisors 255 and 2559. A speed of 20000 at pitch 0x2000 makes v 156 and, with sine and
    // cosine near 23170, hSpeed about 14174 and vSpeed about 1412.
    const int64_t v = block.speed / 128;
    d->hSpeed = static_cast<int32_t>(v * PELCOS(pitch) / 255);
    d->vSpeed = static_cast<int32_t>(v * PELSIN(pitch) / 2559);
  }

  if (block.smokes) {
    const SmokeGenBlock smoke = {0, 0, 0, 12, 320, 4, 2000, OM_MyId, 0, 500};
    units::SpawnActive(smokegenClassId, smoke);
  }
  gridUpdateObject_(&o);
  return 0;
}

OM_Word debrisAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  DebrisData* d = Me();
  const int32_t t = OM_TickLength;
  pelObject& o = d->object->game.object;
  int32_t* previous = d->object->previousPosition;
  // Kept before the move, since the path angle below is taken from this position to the new one.
  previous[0] = o.x;
  previous[1] = o.y;
  previous[2] = o.z;
  if (d->timeLimit != DEBRIS_NO_TIME_LIMIT) {
    d->timeLimit -= t;
    if (d->timeLimit <= 0) {
      ReleaseTrail(d);
      OM_DelayKillMe_(OM_MyId, 0);
      return 0;
    }
  }
  // The step is a full t with no clamp, so the speed swings about a limit it cannot hit: at -500
  // with 40 ms ticks it goes from -480 to -520 and back.
  if (d->vSpeed < d->fallLimit)
    d->vSpeed += t;
  else if (d->vSpeed > d->fallLimit)
    d->vSpeed -= t;
  uint16_t yaw = o.yaw;
  if (d->turnRate != 0) yaw = static_cast<uint16_t>(yaw + d->turnRate * t / 1024);
  int32_t p[3] = {o.x, o.y + static_cast<int32_t>(int64_t{d->vSpeed} * t / 1024), o.z};
  uint16_t pitch = o.pitch;
  if (d->hSpeed != 0) {
    const uint16_t heading[3] = {0, yaw, 0};
    // The heading has no pitch, so this adds only the level part of the motion; the fall is
    // already in p. At a speed of 20000 a 40 ms tick moves 78 units.
    PELPROJECTPOINT(p, heading, static_cast<int32_t>(int64_t{d->hSpeed} * t / 10240));
    // The nose follows the path down, never back up.
    uint16_t path[3] = {pitch, yaw, o.roll};
    PELALIGN(path, previous, p);
    // Angles are unsigned 16-bit, so both are compared as signed: 0xFFF0 then counts as -16,
    // slightly up, and not as a large downward pitch.
    if (static_cast<int16_t>(path[0]) > static_cast<int16_t>(pitch)) pitch = path[0];
  }
  _pelMoveTo(&o, p[0], p[1], p[2]);
  _pelRotateTo(&o, pitch, yaw, o.roll);
  // Fed after the move, so that the ribbon ends at the debris. The trail copies the point, so a
  // local array will do.
  if (OM_IsLive(d->trail)) {
    int32_t point[3] = {o.x, o.y, o.z};
    OM_Send(d->trail, OMSlot::ContrailPoint, reinterpret_cast<OM_Word>(point), 255);
  }
  gridUpdateObject_(&o);
  return 0;
}

OM_Word debrisCollision_(OM_Word other, OM_Word, OM_Word, OM_Word) {
  // Only the ground ends the debris; other objects pass.
  if (other) return 0;
  DebrisData* d = Me();
  ReleaseTrail(d);
  if (d->explodes) {
    const pelObject& o = d->object->game.object;
    // The owner goes along in the block, so the blast is credited to whoever sent the set-up.
    const ExplosionSpawnBlock blast = {{o.x, o.y, o.z},
                                       static_cast<int16_t>(o.pitch),
                                       static_cast<int16_t>(o.yaw),
                                       static_cast<int16_t>(o.roll),
                                       d->hSpeed / 4,
                                       kBlastStrength,
                                       d->owner,
                                       d->object->boundingRadius,
                                       d->damage};
    units::SpawnActive(explosionClassId, blast);
  }
  OM_DelayKillMe_(OM_MyId, 0);
  return 0;
}

}  // extern "C"

// The rocket and FFAR classes and the rocket sight's prediction.
#include "engine/units/weapons/rocket.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/units/effects/contrail.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/spawn.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"

namespace {

constexpr int32_t kRocketAcceleration = 20000;   // speed units per 1024 ms
constexpr int32_t kFfarBurnEnd = 1740;            // the motor burns while age < 1740.8 ms
constexpr int32_t kFfarThrust = 1290960;          // speed units per 1024 ms while burning
constexpr int32_t kFfarTopSpeed = 1219000;
constexpr int32_t kFfarDrag = 5000;               // speed units per 1024 ms after the burn
constexpr int32_t kFfarLowSpeed = 100000;
constexpr int32_t kBlastStrength = 4;             // as a bullet's blast
constexpr int32_t kFfarDamage = 25;
constexpr int32_t kFfarGroundRadius = 150;
constexpr uint16_t kFfarRenderMethod = 0x8000;

using units::SpawnActive;

void InitRocketClass() {
  OM_InitFunctionTable_(&rocketClass);
  OM_Handler* h = rocketClass.handlers;
  h[OMSlot::Setup] = rocketSetup_;
  h[OMSlot::AI] = rocketAI_;
  h[OMSlot::Damage] = rocketDamage_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::Collision] = rocketCollision_;
}

void InitFfarClass() {
  OM_InitFunctionTable_(&ffarClass);
  OM_Handler* h = ffarClass.handlers;
  h[OMSlot::Setup] = ffarSetup_;
  h[OMSlot::AI] = ffarAI_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::Collision] = ffarCollision_;
}

template <typename Data>
Data* Me() {
  return static_cast<Data*>(OM_MyData);
}

void KeepPrevious(CollisionObject* c) {
  const pelObject& o = c->game.object;
  c->previousPosition[0] = o.x;
  c->previousPosition[1] = o.y;
  c->previousPosition[2] = o.z;
}

void MoveAlong(pelObject& o, int32_t distance) {
  int32_t p[3] = {o.x, o.y, o.z};
  const uint16_t angles[3] = {o.pitch, o.yaw, 0};
  PELPROJECTPOINT(p, angles, distance);
  _pelMoveTo(&o, p[0], p[1], p[2]);
}

// A blast at the object's place, created by it (so it is spared) and
// credited to the shooter.
void Blast(const pelObject& o, int32_t speed, ObjectId source, int32_t radius, int32_t damage) {
  const ExplosionSpawnBlock blast = {{o.x, o.y, o.z},
                                     static_cast<int16_t>(o.pitch),
                                     static_cast<int16_t>(o.yaw),
                                     static_cast<int16_t>(o.roll),
                                     speed,
                                     kBlastStrength,
                                     source,
                                     radius,
                                     damage};
  SpawnActive(explosionClassId, blast);
}

// A burst object is marked with negative hit points: a contact and a blast
// in the same tick make one burst, not two.
bool Burst(const CollisionObject* c) { return c->game.hitPoints < 0; }
void MarkBurst(CollisionObject* c) { c->game.hitPoints = -1; }

const struct {
  const char* name;
  int32_t x, y;
} kSalvoRockets[4][4] = {
    {{"child1", 0, 0}},
    {{"child1", 10, 0}, {"child2", -10, 0}},
    {},
    {{"child1", 10, 10}, {"child2", 10, -10}, {"child3", -10, 10}, {"child4", -10, -10}},
};

// A salvo of 1, 2 or 4 shows its rockets on the carrier; any other count
// shows the carrier alone.
void AttachRockets(pelObject& carrier, int32_t count) {
  if (count != 1 && count != 2 && count != 4) return;
  for (int32_t i = 0; i < count; ++i) {
    pelObject* rocket = PELLOAD("hydra-70.3dw");
    if (!rocket) return;
    const auto& at = kSalvoRockets[count - 1][i];
    if (!PELATTACHOBJECT(rocket, &carrier, at.name, at.x, at.y, 0, 0, 0, 0)) PELDESTROYOBJECT(rocket);
  }
}

void ReleaseTrail(FfarData* f) {
  if (OM_IsLive(f->trail)) _OM_MakeActive(f->trail);
}

}  // namespace

extern "C" {

ObjectClass rocketClass = {
    .name = "rocket", .size = sizeof(RocketData), .flags = OCF_COLLIDABLE, .init = InitRocketClass};
uint16_t rocketClassId = 0xFFFF;
ObjectClass ffarClass = {.name = "FFAR", .size = sizeof(FfarData), .flags = OCF_COLLIDABLE, .init = InitFfarClass};
uint16_t ffarClassId = 0xFFFF;

OM_Word rocketSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  RocketData* r = Me<RocketData>();
  RocketSetupBlock block;
  std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  GameObject3D& g = r->object->game;
  pelObject& o = g.object;
  if (!OM_bSetObjectShape_(&o, "bomb.3dw")) {
    // A rocket whose shape does not load ends at once, before anything looks
    // at an object with no model.
    OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  _pelMoveTo(&o, block.position[0], block.position[1], block.position[2]);
  _pelRotateTo(&o, static_cast<uint16_t>(block.angles[0]), static_cast<uint16_t>(block.angles[1]),
               static_cast<uint16_t>(block.angles[2]));
  std::memcpy(r->object->previousPosition, block.position, sizeof block.position);
  r->shooter = fromMission ? OM_idGetObjectFromRef_(block.owner) : block.owner;
  r->speed = block.speed;
  r->warhead = static_cast<int32_t>(block.damage);
  r->range = block.constant;
  r->distance = 0;
  g.side = static_cast<uint8_t>(block.side);
  g.kind = 0x18;
  o.data += 1;
  gridUpdateObject_(&o);
  return 0;
}

OM_Word rocketAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  RocketData* r = Me<RocketData>();
  if (Burst(r->object)) return 0;
  pelObject& o = r->object->game.object;
  // Only a distance beyond the range ends the flight; the burst goes through
  // the rocket's own Damage slot, from itself rather than its shooter.
  if (r->distance > r->range) {
    OM_Send(OM_MyId, OMSlot::Damage, reinterpret_cast<OM_Word>(&r->object->game), 1, 1, OM_MyId);
    return 0;
  }
  const int32_t tick = OM_TickLength;
  // In 64 bits: a block's launch speed can be anything up to the cap.
  const int64_t speed = r->speed + int64_t{tick} * kRocketAcceleration / 1024;
  r->speed = static_cast<int32_t>(std::min<int64_t>(speed, INT32_MAX));
  if (r->speed > ROCKET_TOP_SPEED) {
    r->speed = ROCKET_TOP_SPEED;
    o.data -= 1;
  }
  // The step is a signed 16-bit value; at the top speed and ticks up to
  // 50 ms it stays below 1661.
  const auto d = static_cast<int16_t>(int64_t{r->speed} * tick / 10240);
  KeepPrevious(r->object);
  MoveAlong(o, d);
  r->distance += d;
  gridUpdateObject_(&o);
  return 0;
}

OM_Word rocketDamage_(OM_Word, OM_Word, OM_Word, OM_Word source) {
  RocketData* r = Me<RocketData>();
  if (static_cast<ObjectId>(source) == r->shooter) return 0;
  rocketExplode_(r);
  return 0;
}

OM_Word rocketCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  RocketData* r = Me<RocketData>();
  pelObject& o = r->object->game.object;
  const auto* other = reinterpret_cast<const GameObject3D*>(otherWord);
  if (!other) {
    _pelMoveTo(&o, o.x, HeightAt(o.x, o.z), o.z);
  } else if (other->owner == r->shooter) {
    return 0;
  }
  rocketExplode_(r);
  return 0;
}

void rocketExplode_(RocketData* r) {
  if (Burst(r->object)) return;
  MarkBurst(r->object);
  Blast(r->object->game.object, r->speed, r->shooter, r->warhead, r->warhead);
  OM_DelayKillMe_(OM_MyId, 0);
}

OM_Word ffarSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  FfarData* f = Me<FfarData>();
  FfarSetupBlock block;
  std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  f->shooter = fromMission ? OM_idGetObjectFromRef_(block.shooter) : block.shooter;
  f->speed = block.speed;
  f->count = block.count;
  f->age = 0;
  f->trail = OM_NO_OBJECT;
  GameObject3D& g = f->object->game;
  g.kind = 0x18;
  g.side = static_cast<uint8_t>(block.side);
  pelObject& o = g.object;
  if (!OM_bSetObjectShape_(&o, "h-70_dum.3dw")) {
    // A salvo whose shape does not load ends at once, before anything looks
    // at an object with no model.
    OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  _pelSetRenderMethod(&o, kFfarRenderMethod);
  _pelMoveTo(&o, block.x, block.y, block.z);
  _pelRotateTo(&o, static_cast<uint16_t>(block.pitch), static_cast<uint16_t>(block.yaw),
               static_cast<uint16_t>(block.roll));
  KeepPrevious(f->object);
  AttachRockets(o, block.count);
  gridUpdateObject_(&o);
  // The trail stays benign while the salvo feeds it.
  const int32_t first[3] = {o.x, o.y, o.z};
  f->trail = units::SpawnBenign(contrailClassId, first);
  KeepPrevious(f->object);
  gridUpdateObject_(&o);
  return 0;
}

OM_Word ffarAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  FfarData* f = Me<FfarData>();
  if (Burst(f->object)) return 0;
  const int32_t tick = OM_TickLength;
  f->age += tick;
  if (f->age > FFAR_LIFETIME) {
    ReleaseTrail(f);
    MarkBurst(f->object);
    OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  if (f->age <= kFfarBurnEnd)
    f->speed = static_cast<int32_t>(std::min<int64_t>(f->speed + int64_t{tick} * kFfarThrust / 1024, kFfarTopSpeed));
  else
    f->speed = static_cast<int32_t>(std::max<int64_t>(f->speed - int64_t{tick} * kFfarDrag / 1024, kFfarLowSpeed));
  pelObject& o = f->object->game.object;
  KeepPrevious(f->object);
  // The drop of the tick under gravity (y points down).
  const int64_t fall = 1000 * (2 * int64_t{f->age} * tick - int64_t{tick} * tick) / (1 << 20);
  _pelMoveTo(&o, o.x, o.y + static_cast<int32_t>(fall >> 1), o.z);
  MoveAlong(o, static_cast<int32_t>(int64_t{f->speed} * tick / 10240));
  units::FeedTrail(f->trail, o, "contrail");
  gridUpdateObject_(&o);
  return 0;
}

OM_Word ffarCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  FfarData* f = Me<FfarData>();
  if (Burst(f->object)) return 0;
  const pelObject& o = f->object->game.object;
  const auto* other = reinterpret_cast<const GameObject3D*>(otherWord);
  if (!other) {
    Blast(o, 0, f->shooter, kFfarGroundRadius, kFfarDamage);
  } else {
    const uint8_t kind = other->kind & OBJ_KIND_MASK;
    if (other->owner == f->shooter || kind == 8 || kind == COL_KIND_EXPLOSION) return 0;
    // The count comes from the set-up block: the radius saturates.
    const int64_t radius = std::clamp<int64_t>(int64_t{f->count} * 1024, INT32_MIN, INT32_MAX);
    Blast(o, 0, f->shooter, static_cast<int32_t>(radius), kFfarDamage);
  }
  ReleaseTrail(f);
  MarkBurst(f->object);
  OM_DelayKillMe_(OM_MyId, 0);
  return 0;
}

void ffarPredictPosition_(int32_t* position, const uint16_t* angles, int32_t speed, int32_t t) {
  int32_t v[3] = {0, 0, 0};
  PELPROJECTPOINT(v, angles, (speed / 10) >> 4);
  for (int i = 0; i < 3; ++i) position[i] += static_cast<int32_t>(int64_t{v[i]} * t / 64);
  // The drop of the whole ticks in t, at the current tick length.
  const int64_t tick = OM_TickLength;
  if (tick <= 0) return;
  const int64_t n = t / tick;
  position[1] += static_cast<int32_t>(((n + 1) * n / 2 * tick) >> 4);
}

}  // extern "C"

// The torpedo class.
#include "engine/units/weapons/torpedo.h"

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

constexpr char kShape[] = "Aim-120.3dw";
constexpr char kTrailPoint[] = "VAPOR";

TorpedoData* Me() { return static_cast<TorpedoData*>(OM_MyData); }

void InitTorpedoClass() {
  OM_InitFunctionTable_(&torpedoClass);
  OM_Handler* h = torpedoClass.handlers;
  h[OMSlot::Setup] = torpedoSetup_;
  h[OMSlot::AI] = torpedoAI_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::Collision] = torpedoCollision_;
}

void ReleaseTrail(const TorpedoData* t) {
  if (OM_IsLive(t->trail)) _OM_MakeActive(t->trail);
}

}  // namespace

extern "C" {

ObjectClass torpedoClass = {
    .name = "torpedo", .size = sizeof(TorpedoData), .flags = OCF_COLLIDABLE, .init = InitTorpedoClass};
uint16_t torpedoClassId = 0xFFFF;

OM_Word torpedoSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  TorpedoData* t = Me();
  TorpedoSetupBlock block;
  std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  GameObject3D& g = t->object->game;
  pelObject& o = g.object;
  if (!OM_bSetObjectShape_(&o, kShape)) {
    // A torpedo whose shape does not load ends at once, before anything looks
    // at an object with no model.
    OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  t->launcher = fromMission ? OM_idGetObjectFromRef_(block.launcher) : block.launcher;
  g.side = static_cast<uint8_t>(block.side);
  t->warhead = block.warhead;
  g.kind = 8;
  // The torpedo runs level at the height of its launch point: it does not
  // follow the ground.
  _pelMoveTo(&o, block.x, HeightAt(block.x, block.z) - TORPEDO_HEIGHT, block.z);
  _pelRotateTo(&o, 0, static_cast<uint16_t>(block.heading), static_cast<uint16_t>(block.roll));
  t->object->previousPosition[0] = o.x;
  t->object->previousPosition[1] = o.y;
  t->object->previousPosition[2] = o.z;
  t->age = 0;
  t->trail = OM_NO_OBJECT;
  int32_t point[3];
  if (PELGETPOINTPOSITION(&o, kTrailPoint, point)) {
    // The trail stays benign while the torpedo feeds it.
    const int32_t first[3] = {o.x, o.y, o.z};
    t->trail = units::SpawnBenign(contrailClassId, first);
  }
  return 0;
}

OM_Word torpedoAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  TorpedoData* t = Me();
  const int32_t tick = OM_TickLength;
  t->age += tick;
  if (t->age > TORPEDO_RUN_TIME) {
    ReleaseTrail(t);
    OM_DelayKillMe_(OM_MyId, 0);
  } else {
    pelObject& o = t->object->game.object;
    t->object->previousPosition[0] = o.x;
    t->object->previousPosition[1] = o.y;
    t->object->previousPosition[2] = o.z;
    int32_t p[3] = {o.x, o.y, o.z};
    const uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
    PELPROJECTPOINT(p, angles, static_cast<int32_t>(int64_t{TORPEDO_SPEED} * tick / 10240));
    _pelMoveTo(&o, p[0], p[1], p[2]);
    gridUpdateObject_(&o);
  }
  if (OM_IsLive(t->trail)) torpedoTrailPoint_(t);
  return 0;
}

void torpedoTrailPoint_(TorpedoData* t) { units::FeedTrail(t->trail, t->object->game.object, kTrailPoint); }

OM_Word torpedoCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  TorpedoData* t = Me();
  const auto* other = reinterpret_cast<const GameObject3D*>(otherWord);
  // The ground, the launcher, projectiles (other torpedoes among them) and
  // effects pass.
  if (!other || other->owner == t->launcher) return 0;
  const uint8_t kind = other->kind & OBJ_KIND_MASK;
  if (kind == 8 || kind == COL_KIND_EXPLOSION) return 0;
  // One blast: the torpedo is gone at the next tick start, and a second
  // contact in this tick finds it spent.
  if (t->object->game.hitPoints < 0) return 0;
  t->object->game.hitPoints = -1;
  torpedoBlast_(t);
  OM_DelayKillMe_(OM_MyId, 0);
  ReleaseTrail(t);
  return 0;
}

void torpedoBlast_(TorpedoData* t) {
  const pelObject& o = t->object->game.object;
  const ExplosionSpawnBlock blast = {{o.x, o.y, o.z},
                                     static_cast<int16_t>(o.pitch),
                                     static_cast<int16_t>(o.yaw),
                                     static_cast<int16_t>(o.roll),
                                     0,
                                     TORPEDO_BLAST_STRENGTH,
                                     t->launcher,
                                     2 * t->warhead,
                                     t->warhead};
  units::SpawnActive(explosionClassId, blast);
}

}  // extern "C"

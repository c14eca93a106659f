// The Land class.
#include "engine/units/ground/land.h"

#include <cstdlib>
#include <cstring>

#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/objects/vector_maths.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"

namespace {

LandData* Me() { return static_cast<LandData*>(OM_MyData); }

void InitLandClass() {
  OM_InitFunctionTable_(&landClass);
  OM_Handler* h = landClass.handlers;
  h[OMSlot::Setup] = landSetup_;
  h[OMSlot::AI] = landAI_;
  h[OMSlot::Damage] = landDamage_;
  h[OMSlot::Collision] = landCollision_;
  h[OMSlot::AreaScanHit] = landAreaScanHit_;
}

// The block a Setup was sent; zeros for a mission record without parameters.
LandSetupBlock ReadBlock(OM_Word word) {
  LandSetupBlock b{};
  if (word) std::memcpy(&b, reinterpret_cast<const void*>(word), sizeof b);
  return b;
}

// The terrain height at a cell corner; rows and columns wrap round the map.
int32_t CornerHeight(int32_t row, int32_t column) {
  if (!_HeightData || !_HeightTable) return 0;
  const int32_t r = row & (PEL_HEIGHT_GRID - 1), c = column & (PEL_HEIGHT_GRID - 1);
  return _HeightTable[_HeightData[r * PEL_HEIGHT_GRID + c]];
}

// The bearing of a point from the object: the angle of its x and z offsets.
int32_t BearingOf(const pelObject& o, const int32_t* p) {
  return PELATAN(static_cast<int32_t>(int64_t{p[0]} - o.x), static_cast<int32_t>(int64_t{p[2]} - o.z));
}

// The turn from an angle to a bearing, brought into -32768 to 32768 by one
// turn of 65535 units: the vehicles have always turned by that count, one
// unit short of a whole turn.
int32_t TurnTo(int32_t bearing, uint16_t angle) {
  int32_t d = bearing - int32_t{angle};
  if (d > 32768) d -= 65535;
  if (d < -32768) d += 65535;
  return d;
}

int32_t Limit(int32_t v, int32_t limit) { return v > limit ? limit : (v < -limit ? -limit : v); }

void SavePosition(CollisionObject* c) {
  const pelObject& o = c->game.object;
  c->previousPosition[0] = o.x;
  c->previousPosition[1] = o.y;
  c->previousPosition[2] = o.z;
}

void Scan(LandData* l) {
  pelObject& o = l->object->game.object;
  lookInAreaForTypesEx_(nullptr, OM_MyId, &o.x, LAND_SCAN_RANGE, LAND_SCAN_KINDS, nullptr);
  gridUpdateObject_(&o);
}

// The live object's position, or null.
const int32_t* PositionOf(ObjectId id) {
  if (!OM_IsLive(id)) return nullptr;
  auto* g = reinterpret_cast<GameObject3D*>(OM_Send(id, OMSlot::GetMain3DObject));
  return g ? &g->object.x : nullptr;
}

}  // namespace

extern "C" {

ObjectClass landClass = {.name = "Land", .size = sizeof(LandData), .flags = OCF_COLLIDABLE, .init = InitLandClass};
uint16_t landClassId = 0xFFFF;

OM_Word landSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  LandData* l = Me();
  const LandSetupBlock block = ReadBlock(blockWord);
  l->destination = fromMission ? OM_idGetObjectFromRef_(block.destination) : block.destination;
  l->reportTo = OM_NO_OBJECT;
  l->target = OM_NO_OBJECT;
  // The first hostile vehicle in sight becomes the target, whatever its
  // distance.
  l->targetDistance = INT32_MAX;
  l->speed = LAND_START_SPEED;
  GameObject3D& g = l->object->game;
  pelObject& o = g.object;
  g.hitPoints = 100;
  g.kind = 2;
  _pelMoveTo(&o, block.x, block.y, block.z);
  _pelRotateTo(&o, 0, 8000, 0);
  // Blocks built in code name the shape by a string reference as mission
  // files do.
  if (const char* shape = OM_p_cGetStringFromRef_(static_cast<int32_t>(block.shape)))
    OM_bSetObjectShape_(&o, shape);
  SavePosition(l->object);
  gridUpdateObject_(&o);
  return 0;
}

int32_t landAttitude_(pelObject* object) {
  const int32_t r = object->z >> 16, c = object->x >> 16;
  const int32_t fx = object->x & 0xFFFF, fz = object->z & 0xFFFF;
  // a: the rise along x, b: along z, over the triangle of the cell that
  // holds the point (the diagonal runs from corner (r, c) to (r + 1, c + 1);
  // points on it belong to the triangle on the row r + 1 side).
  int64_t a, b;
  if (fx <= fz) {
    a = int64_t{CornerHeight(r + 1, c + 1)} - CornerHeight(r + 1, c);
    b = int64_t{CornerHeight(r + 1, c)} - CornerHeight(r, c);
  } else {
    a = int64_t{CornerHeight(r, c + 1)} - CornerHeight(r, c);
    b = int64_t{CornerHeight(r + 1, c + 1)} - CornerHeight(r, c + 1);
  }
  if (a < -32768 || a > 32767 || b < -32768 || b > 32767) return 0;
  const int64_t s = PELSIN(object->yaw), k = PELCOS(object->yaw);
  const int64_t sn = PELSIN(-int32_t{object->yaw}), kn = PELCOS(-int32_t{object->yaw});
  const auto along = static_cast<int32_t>(a * s / 32768 + b * k / 32768);
  const auto across = static_cast<int32_t>(a * kn / 32768 + b * sn / 32768);
  const int32_t pitch = PELATAN(along, 65536);
  const int32_t roll = -PELATAN(across, 65536);
  _pelRotateTo(object, pitch, object->yaw, roll);
  return 1;
}

OM_Word landAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  LandData* l = Me();
  const int32_t t = OM_TickLength;
  pelObject& o = l->object->game.object;
  SavePosition(l->object);
  PELMOVEFORWARD(&o, static_cast<int32_t>(int64_t{l->speed} * t / 10240));

  if (!landAttitude_(&o)) {
    // Too steep: back where it was, turned a little to find another way.
    _pelMoveTo(&o, l->object->previousPosition[0], l->object->previousPosition[1], l->object->previousPosition[2]);
    _pelRotateTo(&o, o.pitch, o.yaw + t, o.roll);
    landAttitude_(&o);
    Scan(l);
    return 0;
  }

  // A shape without its turret drives all the same.
  pelObject* turret = PELFINDOBJECT(&o, "turret");
  const int32_t* goal = nullptr;
  if (const int32_t* p = PositionOf(l->target)) {
    goal = p;
    if (bVectorWithinRange_(&o.x, p, LAND_GOAL_RANGE) && l->speed > LAND_CLOSING_SPEED)
      l->speed -= 1500 * t / 1024;
    if (turret) {
      const int32_t d = Limit(TurnTo(BearingOf(o, p), static_cast<uint16_t>(o.yaw + turret->yaw)), 4 * t);
      _pelRotateTo(turret, turret->pitch, turret->yaw + d, turret->roll);
    }
  } else {
    const int32_t* destination = PositionOf(l->destination);
    if (destination && !bVectorWithinRange_(&o.x, destination, LAND_GOAL_RANGE)) {
      l->speed += 500 * t / 1024;
      if (l->speed > LAND_TOP_SPEED) l->speed = LAND_TOP_SPEED;
    } else {
      // At the goal, or with nowhere to go: brake to a stop, never backing.
      l->speed -= 1500 * t / 1024;
      if (l->speed < 0) l->speed = 0;
    }
    goal = destination;
    if (turret) {
      const auto yaw = static_cast<int16_t>(turret->yaw);
      if (yaw > 128)
        _pelRotateTo(turret, turret->pitch, yaw - 4 * t, turret->roll);
      else if (yaw < -128)
        _pelRotateTo(turret, turret->pitch, yaw + 4 * t, turret->roll);
    }
  }

  // Without a goal the hull keeps its heading.
  if (goal) _pelRotateTo(&o, o.pitch, o.yaw + Limit(TurnTo(BearingOf(o, goal), o.yaw), t), o.roll);
  _pelMoveTo(&o, o.x, HeightAt(o.x, o.z), o.z);
  Scan(l);
  return 0;
}

OM_Word landAreaScanHit_(OM_Word foundWord, OM_Word, OM_Word, OM_Word) {
  LandData* l = Me();
  const auto* found = reinterpret_cast<const GameObject3D*>(foundWord);
  const GameObject3D& me = l->object->game;
  if (!found || found->side == me.side) return 0;
  const pelObject& o = me.object;
  const pelObject& f = found->object;
  if ((found->kind & OBJ_KIND_MASK) != 2) {
    OM_Send(l->reportTo, OMSlot::EnemySighted, found->owner);
    return 0;
  }
  if (!colLineOfSight_(&o.x, &f.x)) return 0;
  const int64_t d = std::llabs(int64_t{f.x} - o.x) + std::llabs(int64_t{f.y} - o.y) + std::llabs(int64_t{f.z} - o.z);
  if (d < l->targetDistance) {
    l->target = found->owner;
    l->targetDistance = static_cast<int32_t>(d);
  }
  return 0;
}

OM_Word landDamage_(OM_Word, OM_Word, OM_Word, OM_Word) {
  OM_DelayKillMe_(OM_MyId, 0);
  return 0;
}

OM_Word landCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  auto* other = reinterpret_cast<GameObject3D*>(otherWord);
  if (!other) return 0;  // the terrain
  OM_Send(other->owner, OMSlot::Damage, otherWord, LAND_RAM_DAMAGE, LAND_RAM_STRENGTH, OM_MyId);
  return 0;
}

}  // extern "C"

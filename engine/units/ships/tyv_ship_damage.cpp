// The TYVShip class's end: ramming, damage through armour, destruction with
// its fire and blast, the DOOMED step that chooses how the ship sinks, the
// listing, capsizing and settling, and removal.
#include <algorithm>
#include <cstdlib>

#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/effects/shape_hooks.h"
#include "engine/units/ships/tyv_ship.h"
#include "engine/units/spawn.h"
#include "engine/units/weapons/weapons.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"

namespace {

constexpr int32_t kBlastDamage = 100;
constexpr int32_t kBlastStrength = 3;  // as hard as a ramming
constexpr int32_t kFireLife = 10240;   // ms

pelObject& Object(ShipData* s) { return s->object->game.object; }

// Moves a signed 16-bit angle toward its target by at most step.
uint16_t AngleToward(uint16_t angle, int16_t target, int32_t step) {
  const int32_t a = static_cast<int16_t>(angle);
  if (a < target) return static_cast<uint16_t>(std::min<int32_t>(a + step, target));
  if (a > target) return static_cast<uint16_t>(std::max<int32_t>(a - step, target));
  return angle;
}

// The sinking attitude of one draw r (0 to 1023): mode, roll and pitch.
// Rolls are to starboard when r is odd, pitches bow-down when r & 2.
void ChooseDoomMode(ShipData* s, uint32_t r) {
  const int32_t rollSign = (r & 1) ? 1 : -1;
  const int32_t pitchSign = (r & 2) ? 1 : -1;
  if (r < 250) {
    s->doomMode = 3;
    s->targetRoll = static_cast<int16_t>(4300 * rollSign);
    s->targetPitch = 0;
  } else if (r < 500) {
    s->doomMode = 1;
    s->targetRoll = rollSign > 0 ? 32767 : -32768;
    s->targetPitch = 0;
  } else if (r < 750) {
    s->doomMode = 2;
    s->targetRoll = static_cast<int16_t>(3000 * rollSign);
    s->targetPitch = static_cast<int16_t>(9000 * pitchSign);
  } else {
    s->doomMode = 4;
    s->targetRoll = rollSign > 0 ? 32767 : -32768;
    s->targetPitch = static_cast<int16_t>(8000 * pitchSign);
  }
}

}  // namespace

extern "C" {

OM_Word tyvShipCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  const auto* other = reinterpret_cast<const GameObject3D*>(otherWord);
  if (!other) return 0;
  const ShipData* s = static_cast<ShipData*>(OM_MyData);
  OM_Send(other->owner, OMSlot::Damage, otherWord, s->type->hitPoints / 4, 3, OM_MyId);
  return 0;
}

OM_Word tyvShipDamage_(OM_Word, OM_Word amount, OM_Word strength, OM_Word source) {
  ShipData* s = static_cast<ShipData*>(OM_MyData);
  if (s->state == SHIP_DOOMED) return 0;
  const int32_t damage =
      classArmourDamage_(s->type->armour, static_cast<int32_t>(strength), static_cast<int32_t>(amount));
  if (damage == 0) return 0;
  GameObject3D& g = s->object->game;
  g.hitPoints = static_cast<int16_t>(g.hitPoints - damage);
  if (g.hitPoints > 0) return 0;

  OM_Send(s->controller, OMSlot::DestroyedReport, source);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, source);
  s->state = SHIP_DOOMED;
  pelObject& o = g.object;
  const int32_t size = PELGETMAXEXTENT(&o);
  const int32_t variant = size > 10000 ? 2 : size > 5000 ? 1 : 0;
  const int32_t offset[3] = {0, -size / 8, 0};
  explosion2SpawnShipDeath_(OM_MyId, offset, variant, kFireLife);
  const ExplosionSpawnBlock blast = {{o.x, o.y, o.z},
                                     o.pitch,
                                     o.yaw,
                                     o.roll,
                                     s->speed,
                                     kBlastStrength,
                                     OM_MyId,
                                     size / 4,
                                     kBlastDamage};
  // The blast spares its creator, the ship.
  units::SpawnActive(explosionClassId, blast);
  return 0;
}

void tyvShipStateDoomed_(ShipData* s) {
  pelObject& o = Object(s);
  s->desiredHeading = o.yaw;
  s->targetSpeed = 0;
  const int32_t extent = PELGETMAXEXTENT(&o);
  if (s->doomMode == 0) {
    tyvShipDisarm_(s);
    s->stateTimer = 0;
    o.data &= ~SHIP_DATA_AFLOAT;
    if (s->wake1) PELDETACHOBJECT(s->wake1);
    if (s->wake2) PELDETACHOBJECT(s->wake2);
    // Nothing below the sea's surface is drawn.
    shapeSetClipHook_(&o, HeightAt(o.x, o.z));
    const uint32_t r = PELRND() & 1023;
    if (r < 5) {
      explosion2Spawn_(&o.x, nullptr, 2 * extent, 1);
      tyvShipRemove_(s);
      return;
    }
    ChooseDoomMode(s, r);
  }
  if (o.y - HeightAt(o.x, o.z) > extent) tyvShipRemove_(s);
}

void tyvShipSinkingAttitude_(ShipData* s) {
  pelObject& o = Object(s);
  const int32_t step = 500 * OM_TickLength / 1024;
  o.pitch = AngleToward(o.pitch, s->targetPitch, step);
  o.roll = AngleToward(o.roll, s->targetRoll, step);
}

void tyvShipSinking_(ShipData* s) {
  if (s->doomMode == 0) return;
  pelObject& o = Object(s);
  const bool settled = static_cast<int16_t>(o.pitch) == s->targetPitch && static_cast<int16_t>(o.roll) == s->targetRoll;
  o.y += (settled ? 400 : 64) * OM_TickLength / 1024;
}

void tyvShipRemove_(ShipData* s) {
  // The scoring call that the removal has always made; it does nothing.
  classNoOp_(OM_MyId, static_cast<OM_Word>(s->type - ShipTypes) + 21, 0, 0);
  OM_DelayKillMe_(OM_MyId, 0);
}

}  // extern "C"

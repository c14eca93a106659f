// The TyvBomber's gunners and its watch of the air: what its area searches
// find decides the gunners' one target, tells the mission object of enemies,
// lets a leader hand the threat to its formation, throws a lone bomber into
// evading, and pulls apart bombers that are about to collide.
#include <cstdlib>

#include "engine/ai/bomber/tyv_bomber.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/weapons.h"
#include "pel/pel.h"

namespace {

constexpr uint8_t kAircraftKind = 4;
constexpr uint8_t kBomberKind = 6;
constexpr int32_t kGunnerRange = 150000;
constexpr int32_t kCloser = 5000;
constexpr int16_t kBreakTurn = 12000;
constexpr int16_t kBreakPitch = 6000;
constexpr int16_t kBreakTime = 2048;

const pelObject* Object3D(ObjectId id) { return reinterpret_cast<const pelObject*>(OM_Send(id, OMSlot::Get3DObject)); }

int32_t DistanceTo(const int32_t* own, ObjectId id) {
  const pelObject* o = Object3D(id);
  const int32_t at[3] = {o->x, o->y, o->z};
  return vectorDistance_(own, at);
}

// Another bomber near: when both, flown on 8 ticks, would be closer than
// now, turn away from it and climb over or dive under it.
void AvoidBomber(TyvBomberData* d, const GameObject3D* other, const int32_t* delta, int32_t distance) {
  const pelObject& o = d->object3D->object;
  const int32_t ahead = 8 * OM_TickLength;
  const int32_t otherSpeed = static_cast<int32_t>(OM_Send(other->owner, OMSlot::MySpeed));
  int32_t them[3] = {other->object.x, other->object.y, other->object.z};
  const uint16_t theirAngles[3] = {other->object.pitch, other->object.yaw, other->object.roll};
  PELPROJECTPOINT(them, theirAngles, otherSpeed * ahead / 10240);
  int32_t us[3] = {o.x, o.y, o.z};
  const uint16_t ourAngles[3] = {o.pitch, o.yaw, o.roll};
  PELPROJECTPOINT(us, ourAngles, d->speed * ahead / 10240);
  if (vectorDistance_(them, us) >= distance) return;
  d->handlerTimer = kBreakTime;
  d->turnLimit = kBreakTime;
  const int32_t bearing = PELATAN(delta[0], delta[2]);
  const int16_t off = static_cast<int16_t>(static_cast<uint16_t>(o.yaw - bearing - 0x3FFF));
  d->desiredHeading = static_cast<int16_t>(std::abs(off) < 0x3FFF ? o.yaw - kBreakTurn : o.yaw + kBreakTurn);
  d->desiredPitch = delta[1] >= 0 ? -kBreakPitch : kBreakPitch;
}

void Sighted(TyvBomberData* d, ObjectId enemy) { OM_Send(d->missionObject, OMSlot::EnemySighted, enemy); }

}  // namespace

extern "C" {

OM_Word tyvBomberAreaScanHit_(OM_Word foundWord, OM_Word, OM_Word, OM_Word) {
  TyvBomberData* d = tyvBomberMe();
  const auto* found = reinterpret_cast<const GameObject3D*>(foundWord);
  if (!found || d->state == BOMBER_DEAD || tyvBomberParked_()) return 0;
  const pelObject& o = d->object3D->object;
  const int32_t own[3] = {o.x, o.y, o.z};
  const int32_t at[3] = {found->object.x, found->object.y, found->object.z};
  int32_t delta[3];
  const int32_t distance = vectorDeltaLength_(at, own, delta);
  const uint8_t kind = found->kind & OBJ_KIND_MASK;

  if (kind == kBomberKind && d->state != BOMBER_LEADER &&
      distance < 4 * tyvBomberCollisionObject(d)->boundingRadius)
    AvoidBomber(d, found, delta, distance);

  if (kind != kAircraftKind || !classIsObjectEnemy_(d->object3D->side, found->side)) return 0;
  const ObjectId enemy = found->owner;
  switch (d->state) {
    case BOMBER_LEADER:
      // The threat goes to the formation, whose members take it as theirs.
      OM_Send(d->missionObject, OMSlot::SetSecondaryTarget, enemy);
      OM_Send(d->formation, OMSlot::SetSecondaryTarget, enemy);
      d->gunnerTarget = enemy;
      Sighted(d, enemy);
      break;
    case BOMBER_EVADE:
      Sighted(d, enemy);
      if (OM_IsLive(d->gunnerTarget)) {
        if (distance < DistanceTo(own, d->gunnerTarget) - kCloser) d->gunnerTarget = enemy;
      } else {
        Sighted(d, enemy);
        d->gunnerTarget = enemy;
      }
      break;
    case BOMBER_LONE:
      Sighted(d, enemy);
      d->gunnerTarget = enemy;
      // Off the bomb run it weaves away from the fighter.
      if (OM_IsLive(d->target) && d->target != d->destination) d->state = BOMBER_EVADE;
      break;
    case BOMBER_GOTO_RUNWAY:
      Sighted(d, enemy);
      d->gunnerTarget = enemy;
      break;
    default:
      d->gunnerTarget = enemy;
      Sighted(d, enemy);
      break;
  }
  return 0;
}

void tyvBomberCheckGunnerTarget_(void) {
  TyvBomberData* d = tyvBomberMe();
  const pelObject& o = d->object3D->object;
  const int32_t own[3] = {o.x, o.y, o.z};
  if (!OM_IsLive(d->gunnerTarget) || DistanceTo(own, d->gunnerTarget) > kGunnerRange) d->gunnerTarget = OM_NO_OBJECT;
  for (int i = 0; i < BOMBER_GUNS; ++i)
    if (d->hasGun[i]) gunSetTarget_(&d->gun[BOMBER_GUN_RECORD[i]], d->gunnerTarget);
}

}  // extern "C"

// The TYVShip class's weapons: the fit by type, the area scan and what it
// takes from it, targets shared with the controller, the missile lock,
// warning and launches, the target upkeep and the gun updates.
#include <algorithm>
#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/ships/tyv_ship.h"
#include "engine/units/spawn.h"
#include "engine/units/weapons/weapons.h"
#include "pel/scene/maths.h"

namespace {

// Arms a ship by its type, then keeps one aircraft target and one surface target in ShipData for
// the guns and missiles to work on. tyvShipWeapons_ has to run first, because the later steps go
// by the presence flags and missile count it sets. Scan hits and targets passed in by
// SetSecondaryTarget fill the two target ids. The upkeep then checks range, releases or re-engages
// the guns and steps the missile launch, while the gun updates run the guns themselves.
struct Fit {
  uint8_t missiles;
  uint32_t damage;
  int32_t reload;  // ms
};
// The main gun and missiles of each type (the Freighter has none).
constexpr Fit kFits[SHIP_TYPES] = {{0, 0, 0}, {20, 1000, 2000}, {6, 500, 1000}, {0, 100, 500}};
constexpr int32_t kGunMount[3] = {0, -200, 0};
constexpr uint16_t kGunAngles[3] = {0, 0, 0};
constexpr uint32_t kShellSpeed = 400000;
constexpr uint8_t kGunSound = 2;

pelObject& Object(ShipData* s) { return s->object->game.object; }

// Gives null for a dead id, so callers can test the pointer instead of checking liveness first.
GameObject3D* MainObject(ObjectId id) {
  if (!OM_IsLive(id)) return nullptr;
  return reinterpret_cast<GameObject3D*>(OM_Send(id, OMSlot::GetMain3DObject));
}

// Expects a kind already masked with OBJ_KIND_MASK; other bits left in would make the comparison
// fail.
bool IsAircraftKind(uint8_t kind) { return kind == 4 || kind == 5 || kind == 6; }

// How far the ship takes on an aircraft: its missiles' range while it has
// missiles, else its anti-aircraft gun's.
int32_t AirReach(const ShipData* s) {
  // A missing weapon counts as 0 and the larger range wins, so a ship with neither has a reach of
  // 0.
  return std::max(s->missilesLeft ? SHIP_MISSILE_RANGE : 0, s->aaGunPresent ? SHIP_AA_RANGE : 0);
}

// airTarget must be stored before the lock is made, since tyvShipLock_ copies it into the lock
// record.
void TakeAirTarget(ShipData* s, ObjectId id) {
  s->airTarget = id;
  tyvShipLock_(s);
  if (s->aaGunPresent) gunSetTarget_(&s->aaGun, s->airTarget);
}

// Does not check that the main gun exists, so callers test mainGunPresent first.
void TakeSurfaceTarget(ShipData* s, ObjectId id) {
  s->attackTarget = id;
  gunSetTarget_(&s->mainGun, id);
}

}  // namespace

extern "C" {

void tyvShipWeapons_(ShipData* s, int32_t unarmed) {
  // Records of absent weapons are cleared too, so that nothing reads
  // leftovers.
  std::memset(&s->aaStation, 0, sizeof s->aaStation);
  std::memset(&s->mainStation, 0, sizeof s->mainStation);
  std::memset(&s->aaGun, 0, sizeof s->aaGun);
  std::memset(&s->mainGun, 0, sizeof s->mainGun);
  s->aaGun.target = s->mainGun.target = OM_NO_OBJECT;
  s->aaGunPresent = s->mainGunPresent = 0;
  // The row is the distance from the start of ShipTypes, so s->type must point into that table and
  // kFits must keep the same order. Row 1, for example, gets 20 missiles and a gun with damage
  // 1000 and a 2000 ms reload.
  const int row = static_cast<int>(s->type - ShipTypes);
  if (unarmed || row == SHIP_FREIGHTER) return;
  const Fit& fit = kFits[row];
  GameObject3D* owner = &s->object->game;
  s->missilesLeft = fit.missiles;
  s->missileType = SHIP_MISSILE_TYPE;

  // The station is initialised before the gun, whose setup carries the station's address.
  weaponStationInit_(owner, &s->mainStation, WS_GUN, kGunMount, kGunAngles, fit.damage, fit.reload, kGunSound,
                     kShellSpeed);
  const GunSetup main = {OM_MyId, &s->mainStation, nullptr, nullptr, -1, 0, -1, 0, 100, 0.95f};
  gunInit_(&s->mainGun, &main);
  s->mainGunPresent = 1;

  weaponStationInitGun_(owner, &s->aaStation, 0, kGunMount, kGunAngles);
  const GunSetup aa = {OM_MyId, &s->aaStation, nullptr, nullptr, -1, 0, -1000, -16383, 2000, 0.85f};
  gunInit_(&s->aaGun, &aa);
  s->aaGunPresent = 1;
}

void tyvShipScan_(ShipData* s) {
  // Searches as far as the longest-ranged weapon still usable, so the circle can shrink when the
  // last missile goes. With no weapons the range is 0 and no search is made.
  const int32_t range = std::max({s->aaGunPresent ? SHIP_AA_RANGE : 0, s->mainGunPresent ? s->type->gunRange : 0,
                                  s->missilesLeft ? SHIP_MISSILE_RANGE : 0});
  if (range > 0) lookInAreaForTypesEx_(nullptr, OM_MyId, &Object(s).x, range, SHIP_SCAN_KINDS, nullptr);
}

OM_Word tyvShipAreaScanHit_(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  ShipData* s = static_cast<ShipData*>(OM_MyData);
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (!hit || s->state == SHIP_DOOMED || !classIsObjectEnemy_(s->object->game.side, hit->side)) return 0;
  const pelObject& o = Object(s);
  const int32_t d = vectorDistance_(&o.x, &hit->object.x);
  const uint8_t kind = hit->kind & OBJ_KIND_MASK;
  if (kind == 1) {
    // A surface target in range is kept while it lasts.
    if (const GameObject3D* current = MainObject(s->attackTarget))
      if (vectorDistanceXZ_(&o.x, &current->object.x) < s->type->gunRange) return 0;
    if (d >= s->type->gunRange) return 0;
    // Sent before the main gun is checked, so a ship without one still reports the surface target
    // to its controller.
    OM_Send(s->controller, OMSlot::SetSecondaryTarget, hit->owner);
    if (s->mainGunPresent) TakeSurfaceTarget(s, hit->owner);
    return 0;
  }
  if (!IsAircraftKind(kind)) return 0;
  // In missile range the aircraft hears the search.
  if (s->missilesLeft && d < SHIP_MISSILE_RANGE) OM_Send(hit->owner, OMSlot::RadarLockOnMe, 0);
  // A live air target is not replaced by a nearer one, and an aircraft exactly at the reach is
  // still taken.
  if (OM_IsLive(s->airTarget) || d > AirReach(s)) return 0;
  TakeAirTarget(s, hit->owner);
  if (s->state == SHIP_LEADER || s->state == SHIP_LEAD_TURN)
    OM_Send(s->controller, OMSlot::SetSecondaryTarget, hit->owner);
  return 0;
}

// Takes up a target only if the ship's own weapons reach it. An aircraft gives way to a live air
// target, while a surface target replaces the present one at once. Nothing is sent back to the
// controller, so sharing cannot echo.
OM_Word tyvShipSetSecondaryTarget_(OM_Word idWord, OM_Word, OM_Word, OM_Word) {
  ShipData* s = static_cast<ShipData*>(OM_MyData);
  const auto id = static_cast<ObjectId>(idWord);
  if (s->state == SHIP_DOOMED) return 0;
  const GameObject3D* t = MainObject(id);
  if (!t) return 0;
  const pelObject& o = Object(s);
  if (IsAircraftKind(t->kind & OBJ_KIND_MASK)) {
    if (!OM_IsLive(s->airTarget) && vectorDistance_(&o.x, &t->object.x) < AirReach(s)) TakeAirTarget(s, id);
  } else if (s->mainGunPresent && vectorDistanceXZ_(&o.x, &t->object.x) < s->type->gunRange) {
    TakeSurfaceTarget(s, id);
  }
  return 0;
}

void tyvShipLock_(ShipData* s) {
  if (!s->missilesLeft) return;
  // The one lock record is reused and its own address is sent to the target, so the old lock is
  // released before the fields are rewritten.
  lockRelease_(&s->lock);
  s->lock.target = s->airTarget;
  s->lock.priority = 1;
  OM_Send(s->lock.target, OMSlot::RadarLockOnMe, reinterpret_cast<OM_Word>(&s->lock));
  s->launchTimer = SHIP_LAUNCH_MS;
}

void tyvShipTargetUpkeep_(ShipData* s) {
  const pelObject& o = Object(s);
  // An object can still exist but answer that it is not alive; then neither weapon step runs.
  if (const GameObject3D* air = MainObject(s->airTarget); air && OM_Send(s->airTarget, OMSlot::IsAlive)) {
    const int32_t d = vectorDistance_(&o.x, &air->object.x);
    // The missile step goes first: if it fires the last missile, the gun step sees the empty count
    // in the same call and can drop a target beyond gun range.
    tyvShipMissileStep_(s, d);
    tyvShipAAGunStep_(s, d);
  }
  if (!s->mainGunPresent) return;
  if (const GameObject3D* surface = MainObject(s->attackTarget)) {
    // Out of range only the gun lets go. attackTarget stays, so the gun engages again once the
    // distance is back within range.
    if (vectorDistance_(&o.x, &surface->object.x) > s->type->gunRange) {
      gunSetTarget_(&s->mainGun, OM_NO_OBJECT);
      s->mainGunEngaged = 0;
    } else {
      gunSetTarget_(&s->mainGun, s->attackTarget);
      s->mainGunEngaged = 1;
    }
  }
}

void tyvShipMissileStep_(ShipData* s, int32_t d) {
  if (!s->missilesLeft) return;
  if (d >= SHIP_MISSILE_RANGE) {
    lockRelease_(&s->lock);
    s->airTarget = OM_NO_OBJECT;
    return;
  }
  if (s->launchTimer < 0) {
    tyvShipLaunchMissile_(s, s->airTarget, s->missileType);
    --s->missilesLeft;
    // Adding the interval instead of assigning it carries the overrun: a timer at -40 restarts at
    // SHIP_LAUNCH_MS - 40, which keeps the average spacing.
    s->launchTimer = static_cast<int16_t>(s->launchTimer + SHIP_LAUNCH_MS);
    if (!s->missilesLeft) lockRelease_(&s->lock);
  } else if (s->launchTimer < SHIP_WARNING_MS && s->lock.priority == 1) {
    // Raising the priority from 1 to 2 also makes this branch fail next time, so the warning is
    // sent once per lock.
    s->lock.priority = 2;
    OM_Send(s->lock.target, OMSlot::RadarLockOnMe, reinterpret_cast<OM_Word>(&s->lock));
  }
}

ObjectId tyvShipLaunchMissile_(ShipData* s, ObjectId target, uint8_t missileType) {
  const pelObject& o = Object(s);
  const GameObject3D* t = MainObject(target);
  MissileSetupBlock b{};
  b.target = target;
  b.launcher = OM_MyId;
  b.position[0] = o.x;
  // y grows downwards, so the missile starts 2000 units above the ship's position.
  b.position[1] = o.y - 2000;
  b.position[2] = o.z;
  uint16_t aim[3] = {0, 0, 0};
  if (t) PELALIGN(aim, &o.x, &t->object.x);
  // At least about 16.5 degrees nose-up (negative pitch points up); no roll.
  b.angles[0] = std::min<int32_t>(static_cast<int16_t>(aim[0]), -3000);
  b.angles[1] = aim[1];
  b.angles[2] = 0;
  b.speed = 0;
  b.side = s->object->game.side;
  b.missileType = missileType;
  b.releasedStore = 0;
  return units::SpawnActive(missileClassId, b);
}

void tyvShipAAGunStep_(ShipData* s, int32_t d) {
  if (s->aaGunPresent && d <= SHIP_AA_RANGE) return;
  if (s->aaGunPresent) gunSetTarget_(&s->aaGun, OM_NO_OBJECT);
  // While missiles remain the id is kept, because the missile step still works on it.
  if (!s->missilesLeft) s->airTarget = OM_NO_OBJECT;
}

void tyvShipGunUpdates_(ShipData* s) {
  if (s->aaGunPresent) gunUpdate_(&s->aaGun);
  if (s->mainGunPresent) gunUpdate_(&s->mainGun);
}

void tyvShipDisarm_(ShipData* s) {
  s->attackTarget = OM_NO_OBJECT;
  s->airTarget = OM_NO_OBJECT;
  // The guns drop their targets before the flags are cleared, as these tests read the flags.
  if (s->mainGunPresent) gunSetTarget_(&s->mainGun, OM_NO_OBJECT);
  if (s->aaGunPresent) gunSetTarget_(&s->aaGun, OM_NO_OBJECT);
  s->mainGunPresent = s->aaGunPresent = 0;
  // With no missiles left the lock was already released at the last launch.
  if (s->missilesLeft) {
    s->missilesLeft = 0;
    lockRelease_(&s->lock);
  }
}

}  // extern "C"

// The Tank class's weapon (a turret gun, an anti-aircraft gun or a missile
// launcher), its target acquisition and pick, collisions, damage and the
// death sequence: thrown up, tumbling, landed, exploded, then an inert wreck
// whose zone the other vehicles steer round.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/objects/class_registry.h"
#include "engine/sound/sound.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/ground/tank.h"
#include "engine/units/ground/weapon_base.h"
#include "engine/units/spawn.h"
#include "engine/units/weapons/weapons.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"

namespace {

// One row of the weapon table (gun and anti-aircraft gun).
struct GunRow {
  uint8_t stationKind;
  uint32_t damage;          // the station's first value
  int32_t interval;         // ms
  uint8_t soundClass;
  uint32_t projectileSpeed; // the station's second value
  int16_t yawUpper, yawLower;
  int16_t pitchUpper, pitchLower;
  int16_t tolerance;
  int16_t turnRate;         // units per ms
  float spread;
  int32_t scanRadius;
};
constexpr GunRow kGun = {WS_GUN, 60, 1000000, 2, 500000, 17000, -17000, 2000, -10000, 1000, 10, 0.85f, 100000};
constexpr GunRow kAAGun = {WS_RAPID_GUN, 120, 250, 11, 250000, 32767, -32768, 2000, -20000, 3000, 50, 0.85f, 150000};
constexpr int32_t kMount[3] = {0, -250, 0};  // 250 above the vehicle's origin
constexpr uint16_t kMountAngles[3] = {0, 0, 0};
constexpr uint8_t kAircraftTargets = 5;
constexpr int32_t kLargeStatic = 500;        // smallest extent a gun takes on
constexpr int32_t kGunFireCountdown = 1000000;
constexpr uint16_t kScanEveryKind = 0xFFFF;

constexpr int32_t kRamAmount = 100, kRamStrength = 1;
constexpr uint8_t kKindGroundUnit = 2, kKindStatic = 3, kKindBeacon = 14;

constexpr int32_t kThrowSpeed = 1000;
constexpr int32_t kRollRate = 200 * 64;
constexpr int32_t kLandedWait = 1000;  // ms after landing before the second explosion
constexpr int32_t kBurnLife = 12000;
constexpr int32_t kBlastStrength = 2;

pelObject& Obj(TankData* d) { return d->object->game.object; }

const GunRow* RowOf(uint8_t weaponType) {
  switch (weaponType) {
    case TANK_WEAPON_GUN: return &kGun;
    case TANK_WEAPON_AA_GUN: return &kAAGun;
    default: return nullptr;
  }
}

pelObject* FindPart(pelObject* o, const char* lower, const char* upper) {
  pelObject* part = PELFINDOBJECT(o, lower);
  return part ? part : PELFINDOBJECT(o, upper);
}

bool LiveObject(ObjectId id) { return id != OM_NO_OBJECT && OM_IsLive(id) && OM_Send(id, OMSlot::IsAlive); }

// The explosion a dying vehicle leaves: no drift, no damage, the size of the
// vehicle; credited to nobody, as it hurts nothing.
void DeathExplosion(TankData* d) {
  pelObject& o = Obj(d);
  const ExplosionSpawnBlock blast = {{o.x, o.y, o.z}, o.pitch, o.yaw, o.roll, 0, kBlastStrength, OM_NO_OBJECT,
                                     PELGETMAXEXTENT(&o), 0};
  units::SpawnActive(explosionClassId, blast);
}

// The gun fires one shot now, whatever its station's countdown.
void FireOnce(TankData* d) {
  d->station.timer = 0;
  weaponStationUpdate_(&d->station, 0);
  d->station.timer = kGunFireCountdown;
}

// Whether a hit of this kind and size is one the target class takes, and
// how the gun is given it.
enum class Take { kNo, kById, kByObject };
Take TakesHit(uint8_t targetClass, uint8_t kind, int32_t extent) {
  const bool largeStatic = kind == kKindStatic && extent >= kLargeStatic;
  switch (targetClass) {
    case 2: return largeStatic ? Take::kByObject : Take::kNo;
    case 3: return kind == kKindGroundUnit ? Take::kById : Take::kNo;
    case 4: return kind == kKindGroundUnit || largeStatic ? Take::kByObject : Take::kNo;
    case 5: return kind == 4 || kind == 5 || kind == 6 ? Take::kById : Take::kNo;
    default: return Take::kNo;
  }
}

}  // namespace

extern "C" {

void tankWeaponSetup_(TankData* d) {
  GameObject3D& g = d->object->game;
  d->engaged = 0;
  if (const GunRow* row = RowOf(d->weaponType)) {
    weaponStationInit_(&g, &d->station, row->stationKind, kMount, kMountAngles, row->damage, row->interval,
                       row->soundClass, row->projectileSpeed);
    pelObject* turret = FindPart(&g.object, "turret", "TURRET");
    pelObject* barrel = FindPart(&g.object, "turret>barrel", "TURRET>BARREL");
    const GunSetup gun = {OM_MyId,         &d->station,      turret,          barrel,
                          row->yawUpper,   row->yawLower,    row->pitchUpper, row->pitchLower,
                          row->tolerance,  row->spread};
    gunInit_(&d->gun, &gun);
    d->gun.turnRate = row->turnRate;
    if (d->weaponType == TANK_WEAPON_AA_GUN) d->targetClass = kAircraftTargets;
  } else if (d->weaponType == TANK_WEAPON_LAUNCHER) {
    weaponStationInitKind9_(&g, &d->station);
    d->station.target = OM_NO_OBJECT;
    d->station.userCounter = 1;  // launches left
  }
}

void tankWeaponStep_(TankData* d) {
  if (d->gun.rateLimited && d->turretSound && !smIsSoundPlaying_(d->turretSound)) smPlaySound_(d->turretSound);
  switch (d->weaponType) {
    case TANK_WEAPON_GUN:
      if (!d->engaged) {
        weaponNotFire_(&d->station);
        break;
      }
      gunUpdate_(&d->gun);
      // At most one shot in each window, with a chance of one in sixteen,
      // and only while on target.
      if (d->fireTimer > TANK_FIRE_WINDOW) {
        if (d->gun.onTarget && (PELRND() & 15) == 0) FireOnce(d);
        d->fireTimer = 0;
      }
      break;
    case TANK_WEAPON_AA_GUN:
      if (d->engaged)
        gunUpdate_(&d->gun);
      else
        weaponNotFire_(&d->station);
      break;
    case TANK_WEAPON_LAUNCHER:
      if (d->speed == 0) launcherStep_(&d->object->game, &d->station);
      break;
    default:
      break;
  }
}

void tankAcquire_(TankData* d) {
  const GunRow* row = RowOf(d->weaponType);
  if (!row) return;
  const bool stuck = !d->gun.onTarget && !d->gun.rateLimited;
  if (d->engaged && (!LiveObject(d->gun.target) || stuck || d->sincePick > TANK_REPICK_MS)) {
    d->engaged = 0;
    gunSetTarget_(&d->gun, OM_NO_OBJECT);
  }
  if (d->engaged) return;
  d->bestDistance = INT32_MAX;
  d->scanMode = TANK_SCAN_TARGETS;
  lookInAreaForTypesEx_(nullptr, OM_MyId, &Obj(d).x, row->scanRadius, kScanEveryKind, nullptr);
}

void tankTargetPick_(TankData* d, const GameObject3D* hit) {
  const GunRow* row = RowOf(d->weaponType);
  if (!row) return;
  if (!classIsObjectEnemy_(d->object->game.side, hit->side) || hit->hitPoints < 0) return;
  const pelObject& o = Obj(d);
  const int32_t dx = hit->object.x - o.x, dz = hit->object.z - o.z;
  const int64_t distance = std::abs(int64_t{dx}) + std::abs(int64_t{dz});
  // A moving vehicle looks only inside its gun's arc; a standing one all round.
  if (d->speed != 0) {
    const auto bearing = static_cast<uint16_t>(PELATAN(dx, dz));
    const int32_t off = static_cast<int16_t>(static_cast<uint16_t>(bearing - o.yaw));
    if (std::abs(off) > row->yawUpper) return;
  }
  auto* target = const_cast<GameObject3D*>(hit);
  const Take take = TakesHit(d->targetClass, hit->kind & OBJ_KIND_MASK, PELGETMAXEXTENT(&target->object));
  if (take == Take::kNo || distance >= d->bestDistance) return;
  d->engaged = 1;
  d->bestDistance = static_cast<int32_t>(distance);
  if (take == Take::kById)
    gunSetTarget_(&d->gun, hit->owner);
  else
    gunSetTargetObject_(&d->gun, target);
  d->sincePick = 0;
}

OM_Word tankSetSecondaryTarget_(OM_Word idWord, OM_Word, OM_Word, OM_Word) {
  auto* d = static_cast<TankData*>(OM_MyData);
  const auto id = static_cast<ObjectId>(idWord);
  if (d->weaponType == TANK_WEAPON_LAUNCHER && LiveObject(id)) d->station.target = id;
  return 0;
}

OM_Word tankCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  const auto* other = reinterpret_cast<const GameObject3D*>(otherWord);
  if (!other) return 0;
  const uint8_t kind = other->kind & OBJ_KIND_MASK;
  if (kind == kKindBeacon || kind == kKindGroundUnit) return 0;
  const ObjectId self = OM_MyId;
  OM_Send(other->owner, OMSlot::Damage, otherWord, kRamAmount, kRamStrength, self);
  return 0;
}

OM_Word tankDamage_(OM_Word, OM_Word amount, OM_Word strength, OM_Word source) {
  auto* d = static_cast<TankData*>(OM_MyData);
  if (d->state == TANK_DYING) return 0;
  const int32_t loss = classArmourDamage_(d->armour, static_cast<int32_t>(strength), static_cast<int32_t>(amount));
  if (loss == 0) return 0;
  GameObject3D& g = d->object->game;
  // Kept inside the 16-bit field: a huge loss must not wrap round to health.
  g.hitPoints = static_cast<int16_t>(std::clamp<int64_t>(int64_t{g.hitPoints} - loss, INT16_MIN, INT16_MAX));
  if (g.hitPoints > 0) return 0;

  if (d->weaponType == TANK_WEAPON_GUN || d->weaponType == TANK_WEAPON_AA_GUN) weaponNotFire_(&d->station);
  d->weaponType = TANK_WEAPON_NONE;
  if (d->engineSound) smStopSound_(d->engineSound);
  pelObject& o = g.object;
  o.data |= TANK_DEAD_BIT;
  tankLamp_(d, 0);
  d->dyingStage = TANK_DEATH_START;
  const int32_t half = 2 * d->extent;
  tankAddZone_({o.z + half, o.x + half, o.z - half, o.x - half});
  d->stepTime = 0;
  d->state = TANK_DYING;
  g.kind = static_cast<uint8_t>((g.kind & ~OBJ_KIND_MASK) | kKindStatic);
  const ObjectId controller = d->controller;
  OM_Send(controller, OMSlot::DestroyedReport, source);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, source);
  return 0;
}

void tankDeathStep_(TankData* d) {
  pelObject& o = Obj(d);
  const int32_t t = OM_TickLength;
  switch (d->dyingStage) {
    case TANK_DEATH_START: {
      DeathExplosion(d);
      d->speed = kThrowSpeed;
      o.y -= static_cast<int32_t>(int64_t{kThrowSpeed} * t / 1024);
      d->pointsLeft = HeightAt(o.x, o.z);  // the ground it falls back to
      d->bestDistance = kRollRate;
      d->dyingStage = TANK_DEATH_THROWN;
      const int32_t offset[3] = {0, 0, 0};
      explosion2SpawnShipDeath_(OM_MyId, offset, 1, kBurnLife);
      break;
    }
    case TANK_DEATH_THROWN: {
      d->speed -= static_cast<int32_t>(int64_t{t} * 1000 / 1024);
      const int32_t newY = o.y - static_cast<int32_t>(int64_t{d->speed} * t / 1024);
      if (newY <= d->pointsLeft) {
        o.y = newY;
        o.roll = static_cast<uint16_t>(o.roll + int64_t{d->bestDistance} * t / 1024);
      } else {
        o.y = d->pointsLeft;
        d->dyingStage = TANK_DEATH_LANDED;
        d->stepTime = 0;
      }
      break;
    }
    case TANK_DEATH_LANDED:
      if (d->stepTime > kLandedWait) {
        DeathExplosion(d);
        d->dyingStage = TANK_DEATH_INERT;
      }
      break;
    case TANK_DEATH_INERT:
      OM_MakeBenign_(OM_MyId);
      break;
    default:
      break;
  }
}

}  // extern "C"

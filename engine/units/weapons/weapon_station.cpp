// Weapon stations: the rhythm of fire of one weapon of an armed object, its
// launch sound, and the projectile it spawns at the right place on the owner.
#include <cassert>
#include <cstring>
#include <iterator>

#include "engine/objects/collision.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/neighbours.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/bomb.h"
#include "engine/units/weapons/missile.h"
#include "engine/units/unit_neighbours.h"
#include "engine/units/weapons/weapons.h"
#include "pel/pel.h"

namespace {

// Gun types: projectile speed, damage, interval in ms.
struct GunType {
  uint32_t speed;
  uint32_t damage;
  int32_t interval;
};
constexpr GunType kGunTypes[6] = {
    {800000, 40, 100}, {800000, 40, 100}, {600000, 40, 100}, {700000, 30, 75}, {850000, 40, 100}, {850000, 40, 100},
};
// The one gun type whose form depends on the difficulty level.
constexpr int32_t kDifficultyGun = 4;
constexpr uint8_t kGunSoundClass = 2;
constexpr uint32_t kStoreRenderMethod = 0x8080;
constexpr int32_t kRocketConstant = 80000;

// Names of stores attached by position: one character running 1 to 125, so
// that the children of one owner keep distinct names. Every station made by
// position advances it, whatever its kind.
uint8_t attachNameCounter = 0;

char NextAttachName() {
  if (++attachNameCounter > 125) attachNameCounter = 1;
  return static_cast<char>(attachNameCounter);
}

void FillCommon(GameObject3D* owner, WeaponStation* s, uint8_t kind, const int32_t* position, const uint16_t* angles,
                uint32_t damage, int32_t interval, uint8_t soundClass) {
  s->kind = kind;
  s->owner = owner->owner;
  s->side = owner->side;
  std::memcpy(s->position, position, sizeof s->position);
  std::memcpy(s->angles, angles, sizeof s->angles);
  s->damage = damage;
  s->interval = interval;
  s->timer = interval;
  s->rounds = -1;
  s->soundClass = soundClass;
  s->channel = nullptr;
}

void CreateLaunchSound(WeaponStation* s, bool looping) {
  const SoundRequest request = {OM_MyId, s->soundClass, looping ? 1u : 0u, 1u};
  s->channel = smCreateSound_(&request);
}

// Hangs the store shape of a file on the owner: at the named point of the
// owner's shape, or else at the station's position under the attach name.
// The store stays null when the file is missing.
void HangStore(GameObject3D* owner, WeaponStation* s, const char* file, const char* point, char name) {
  pelObject* store = file ? PELLOAD(file) : nullptr;
  s->store = store;
  if (!store) return;
  PELSETRENDERMETHOD(store, kStoreRenderMethod);
  if (point) {
    PELATTACHOBJECTAT(store, &owner->object, point);
    return;
  }
  const char childName[2] = {name, 0};
  PELATTACHOBJECT(store, &owner->object, childName, s->position[0], s->position[1], s->position[2], s->angles[0],
                  s->angles[1], s->angles[2]);
}

// The kind-specific part of both initialisers. `point` names the owner's
// shape point that stores hang on, or is null for stores made by position.
void InitKind(GameObject3D* owner, WeaponStation* s, uint32_t typeValue, const char* point, char name) {
  switch (s->kind) {
    case WS_GUN:
    case WS_TIMED_GUN:
    case WS_ROCKET_POD:
      CreateLaunchSound(s, false);
      s->projectileSpeed = typeValue;
      break;
    case WS_RAPID_GUN:
    case WS_AIR_CANNON:
      if (point && s->kind == WS_AIR_CANNON) break;  // made only by position
      CreateLaunchSound(s, true);
      s->projectileSpeed = typeValue;
      break;
    case WS_PYLON_BOMB:
      s->bombType = static_cast<uint8_t>(typeValue);
      HangStore(owner, s, bombTypeShapeFile_(s->bombType), point, name);
      if (point) s->target = OM_NO_OBJECT;
      break;
    case WS_BOMB_BAY:
      s->bombType = static_cast<uint8_t>(typeValue);
      break;
    case WS_RAIL_MISSILE:
      s->missileType = static_cast<uint8_t>(typeValue);
      HangStore(owner, s, missileTypeShapeFile_(s->missileType), point, name);
      if (!point) {
        s->interval = 0;  // the missile may leave at the first update
        s->timer = 0;
      }
      s->target = OM_NO_OBJECT;
      s->targetDetail = 0;
      break;
    default:
      break;
  }
}

// The owner's main 3D object.
pelObject* OwnerObject(const WeaponStation* s) {
  return reinterpret_cast<pelObject*>(OM_Send(s->owner, OMSlot::GetMain3DObject));
}

void AddPosition(int32_t* v, const pelObject* o) {
  v[0] += o->x;
  v[1] += o->y;
  v[2] += o->z;
}

// Creates a projectile, hands it its set-up block and makes it active.
ObjectId Spawn(uint16_t classId, void* block) {
  const ObjectId id = _OM_idCreateObject(classId);
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(block), 0);
  const uint16_t heapIndex = OM_HeapIndexOf(id);
  if (heapIndex != OM_NULL_HEAP_INDEX && (_OM_HandlerHeap[heapIndex].objectClass->flags & OCF_COLLIDABLE))
    _colAddMe(reinterpret_cast<CollisionObject*>(OM_Object3DOf(_OM_HandlerHeap[heapIndex].data)));
  _OM_MakeActive(id);
  return id;
}

// Muzzle position and angles of a bullet: the owner brought up to date, the
// local position through its world matrix.
void BulletPlacement(const WeaponStation* s, pelObject* o, int32_t* position, int32_t* angles) {
  PELUPDATEOBJECT(o);
  std::memcpy(position, s->position, 3 * sizeof(int32_t));
  PELROTATEVECTOR(position, PELGETWORLDMATRIX(o));
  AddPosition(position, o);
  const uint16_t own[3] = {o->pitch, o->yaw, o->roll};
  uint16_t out[3] = {own[0], own[1], own[2]};
  if (s->angles[0] == 0 && s->angles[2] == 0) {
    out[1] = static_cast<uint16_t>(own[1] + s->angles[1]);
  } else {
    matrixCombineAngles_(out, s->angles, own);
  }
  for (int i = 0; i < 3; ++i) angles[i] = out[i];
}

// Launch position and angles of rockets and missiles: the local position
// through the matrix of the owner's own angles.
void StorePlacement(const WeaponStation* s, const pelObject* o, int32_t* position, int32_t* angles) {
  const uint16_t own[3] = {o->pitch, o->yaw, o->roll};
  int32_t m[9];
  PELGENERATE3DMATRIX(m, own);
  std::memcpy(position, s->position, 3 * sizeof(int32_t));
  PELROTATEVECTOR(position, m);
  AddPosition(position, o);
  uint16_t out[3];
  matrixCombineAngles_(out, s->angles, own);
  for (int i = 0; i < 3; ++i) angles[i] = out[i];
}

void SpawnBullet(const WeaponStation* s, int32_t launchValue) {
  BulletSetupBlock b{};
  b.owner = s->owner;
  BulletPlacement(s, OwnerObject(s), b.position, b.angles);
  b.speed = s->projectileSpeed;
  b.side = s->side;
  b.damage = s->damage;
  switch (s->kind) {
    case WS_GUN: b.drawn = 1, b.burst = 1, b.life = 12000; break;
    case WS_RAPID_GUN: b.drawn = 1, b.burst = 0, b.life = 3000; break;
    case WS_TIMED_GUN: b.drawn = 0, b.burst = 1, b.life = launchValue; break;
    case WS_ROCKET_POD: b.drawn = 1, b.burst = 1, b.life = 12000, b.rocketLook = 1; break;
    case WS_AIR_CANNON: b.drawn = 1, b.burst = 0, b.life = 3000, b.cannonLook = 1; break;
    default: break;
  }
  Spawn(bulletClassId, &b);
}

void SpawnBomb(const WeaponStation* s, int32_t launchValue) {
  pelObject* o = OwnerObject(s);
  BombSetupBlock b{};
  std::memcpy(b.position, s->position, sizeof b.position);
  PELROTATEVECTOR(b.position, PELGETWORLDMATRIX(o));
  AddPosition(b.position, o);
  int32_t direction[3] = {};
  OM_Send(s->owner, OMSlot::MyDirection, reinterpret_cast<OM_Word>(direction));
  uint16_t aligned[2] = {};
  PELALIGN(aligned, nullptr, direction);
  b.pitch = aligned[0];
  b.yaw = aligned[1];
  b.roll = 0;
  b.speed = launchValue;
  b.owner = s->owner;
  b.side = s->side;
  b.bombType = s->bombType;
  b.target = s->target;
  b.releasedStore = 0;
  Spawn(bombClassId, &b);
}

void SpawnRocket(WeaponStation* s, int32_t launchValue) {
  PELDESTROYOBJECT(s->store);
  s->store = nullptr;
  RocketSetupBlock r{};
  StorePlacement(s, OwnerObject(s), r.position, r.angles);
  r.owner = s->owner;
  r.speed = launchValue;
  r.side = s->side;
  r.constant = kRocketConstant;
  r.damage = s->damage;
  Spawn(rocketClassId, &r);
}

ObjectId SpawnMissile(const WeaponStation* s, int32_t launchValue) {
  MissileSetupBlock m{};
  m.target = s->target;
  m.targetDetail = s->targetDetail;
  m.launcher = s->owner;
  StorePlacement(s, OwnerObject(s), m.position, m.angles);
  m.speed = launchValue;
  m.side = s->side;
  m.missileType = s->missileType;
  m.releasedStore = 0;
  return Spawn(missileClassId, &m);
}

}  // namespace

extern "C" {

void weaponStationInit_(GameObject3D* owner, WeaponStation* station, uint8_t kind, const int32_t* position,
                        const uint16_t* angles, uint32_t damage, int32_t interval, uint8_t soundClass,
                        uint32_t typeValue) {
  const char name = NextAttachName();
  FillCommon(owner, station, kind, position, angles, damage, interval, soundClass);
  InitKind(owner, station, typeValue, nullptr, name);
}

void weaponStationAttachStore_(GameObject3D* owner, WeaponStation* station, uint8_t kind, const char* pointName,
                               uint32_t damage, int32_t interval, uint8_t soundClass, uint32_t typeValue) {
  // A point the shape does not have places the weapon at the owner's origin.
  int32_t position[3] = {};
  uint16_t angles[3] = {};
  PELGETPOINTPOSITION(&owner->object, pointName, position);
  PELGETPOINTANGLES(&owner->object, pointName, angles);
  FillCommon(owner, station, kind, position, angles, damage, interval, soundClass);
  InitKind(owner, station, typeValue, pointName, 0);
}

void weaponStationInitGun_(GameObject3D* owner, WeaponStation* station, int32_t gunType, const int32_t* position,
                           const uint16_t* angles) {
  assert(gunType >= 0 && gunType < static_cast<int32_t>(std::size(kGunTypes)));
  const GunType& row = kGunTypes[gunType];
  uint8_t kind = WS_RAPID_GUN;
  int32_t interval = row.interval;
  int32_t rounds = -1;
  if (gunType == kDifficultyGun) {
    const int32_t level = mvDifficultyLevel;
    if (level == 0) {
      kind = WS_AIR_CANNON;
      interval = 2 * row.interval;
    } else if (level == 2) {
      rounds = 5000 / row.interval;
    }
  }
  weaponStationInit_(owner, station, kind, position, angles, row.damage, interval, kGunSoundClass, row.speed);
  station->rounds = rounds;
}

void weaponStationInitKind9_(GameObject3D* owner, WeaponStation* station) {
  const int32_t origin[3] = {};
  const uint16_t level[3] = {};
  weaponStationInit_(owner, station, WS_DUMMY, origin, level, 2000, 0, 0, 0);
  station->userCounter = 1;
}

ObjectId weaponStationUpdate_(WeaponStation* station, int32_t launchValue) {
  WeaponStation* s = station;
  if (s->rounds == 0) return OM_NO_OBJECT;  // frozen
  s->timer -= OM_TickLength;
  if (s->timer >= 0) return OM_NO_OBJECT;
  if (s->rounds > 0 && --s->rounds == 0) {
    // The step that spends the last round fires nothing, so a station given
    // N rounds fires N - 1 shots; the player's magazines are sized for it.
    weaponNotFire_(s);
    return OM_NO_OBJECT;
  }
  ObjectId launched = OM_NO_OBJECT;
  switch (s->kind) {
    case WS_GUN:
    case WS_RAPID_GUN:
    case WS_TIMED_GUN:
    case WS_ROCKET_POD:
    case WS_AIR_CANNON:
      smPlaySound_(s->channel);
      SpawnBullet(s, launchValue);
      break;
    case WS_PYLON_BOMB:
      if (s->store) {
        PELDESTROYOBJECT(s->store);
        s->store = nullptr;
        SpawnBomb(s, launchValue);
      }
      break;
    case WS_BOMB_BAY:
      SpawnBomb(s, launchValue);
      break;
    case WS_PYLON_ROCKET:
      if (s->store) SpawnRocket(s, launchValue);
      break;
    case WS_RAIL_MISSILE:
      if (s->store) {
        PELDESTROYOBJECT(s->store);
        s->store = nullptr;
        launched = SpawnMissile(s, launchValue);
      }
      break;
    default:
      break;
  }
  s->timer = s->interval;
  return launched;
}

void weaponNotFire_(WeaponStation* station) {
  station->timer -= OM_TickLength;
  if (station->kind == WS_RAPID_GUN || station->kind == WS_AIR_CANNON) smStopSound_(station->channel);
  if (station->timer < 0) station->timer = station->interval;
}

void weaponStationSetTarget_(WeaponStation* station, ObjectId target, uint32_t targetDetail) {
  if (station->kind == WS_PYLON_BOMB) {
    station->target = target;
  } else if (station->kind == WS_RAIL_MISSILE) {
    station->target = target;
    station->targetDetail = targetDetail;
  }
}

void weaponStationSetRounds_(WeaponStation* station, int32_t rounds) { station->rounds = rounds; }

int32_t weaponStationRounds_(const WeaponStation* station) { return station->rounds; }

}  // extern "C"

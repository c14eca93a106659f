// The AA_Base_Gun class: scans, target choice and the turret gun.
#include "engine/units/ground/aa_base_gun.h"

#include <cstring>

#include "engine/objects/spatial_grid.h"
#include "engine/objects/vector_maths.h"
#include "engine/sound/sound.h"
#include "engine/units/ground/site_common.h"
#include "engine/units/weapons/weapons.h"

namespace {

// Runs a fixed gun that looks for aircraft and fires at one of them. Setup reads the parameter
// block in its stored order, places the object, gives it its shape, then builds a weapon station
// and a gun record on that shape's parts. On each tick the AI handler first drops a target that is
// dead or out of range, then starts a scan if one is due, and last updates the gun. The area scan
// handler picks the target, which lives in the gun record shared by both handlers. Damage and
// collision work apart from this cycle.
constexpr uint8_t kSiteKind = 2;
constexpr uint8_t kAircraftKind = 4;
constexpr int32_t kScanPeriod = 1000;
constexpr uint16_t kScanMask = 0xFFF7;  // every kind but the buildings
constexpr int32_t kSpare = 100;
// The station: a rapid-fire gun at the shape's origin.
constexpr uint32_t kRoundDamage = 4;
constexpr int32_t kInterval = 100;
constexpr uint8_t kStationSound = 0;
constexpr uint32_t kMuzzleSpeed = 450000;
constexpr int16_t kTolerance = 2000;
constexpr float kSpread = 0.8f;
constexpr int32_t kDeathRadius = 2000;
constexpr int32_t kDeathDamage = 40;
constexpr int32_t kRamDamage = 900;
constexpr int32_t kRamStrength = 10;
constexpr uint8_t kSoundClass = 2;

AAGunData* Me() { return static_cast<AAGunData*>(OM_MyData); }

void InstallHandlers() {
  OM_InitFunctionTable_(&aaBaseGunClass);
  OM_Handler* h = aaBaseGunClass.handlers;
  h[OMSlot::Setup] = aaGunSetup_;
  h[OMSlot::AI] = aaGunAI_;
  h[OMSlot::Damage] = aaGunDamage_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::Collision] = aaGunCollision_;
  h[OMSlot::AreaScanHit] = aaGunAreaScanHit_;
  smRequestSoundClass_(kSoundClass);
}

}  // namespace

extern "C" {

ObjectClass aaBaseGunClass = {
    .name = "AA_Base_Gun", .size = sizeof(AAGunData), .flags = OCF_COLLIDABLE, .init = InstallHandlers};
uint16_t aaBaseGunClassId = 0xFFFF;

OM_Word aaGunSetup_(OM_Word blockWord, OM_Word, OM_Word, OM_Word) {
  AAGunData* a = Me();
  const ObjectId me = OM_MyId;
  CollisionObject* c = a->object;
  // Clears all that follows the object pointer, which must be the first field of the struct for
  // the offset to hold. The class does not ask for zeroed data, so leftovers would otherwise stay
  // in the fields.
  std::memset(reinterpret_cast<uint8_t*>(a) + sizeof a->object, 0, sizeof *a - sizeof a->object);
  a->object = c;
  sites::BlockReader b(reinterpret_cast<const void*>(blockWord));
  const int32_t x = b.I32(), y = b.I32(), z = b.I32();
  const int32_t range = b.I32();
  const uint32_t side = b.U32();
  b.Skip(2);
  const uint32_t shape = b.U32();

  GameObject3D& g = c->game;
  g.kind = kSiteKind;
  g.side = static_cast<uint8_t>(side);
  g.hitPoints = 1;
  _pelMoveTo(&g.object, x, y, z);
  _pelRotateTo(&g.object, 0, 0, 0);
  a->range = range;
  a->spare = kSpare;
  // The first scan comes on the first tick.
  a->scanCountdown = 0;
  // The shape must be set before the search for the cradle and barrel, as these are parts of it.
  sites::SetShapeFromRef(&g.object, shape);
  const sites::GunParts parts = sites::FindGunParts(&g.object);
  const int32_t mount[3] = {0, 0, 0};
  const uint16_t level[3] = {0, 0, 0};
  weaponStationInit_(&g, &a->station, WS_RAPID_GUN, mount, level, kRoundDamage, kInterval, kStationSound,
                     kMuzzleSpeed);
  // The gun record is handed the address of the station in the same instance data, so the station
  // is set up first.
  const GunSetup gun = {me, &a->station, parts.cradle, parts.barrel, -1, 0, -1, 0, kTolerance, kSpread};
  gunInit_(&a->gun, &gun);
  sites::KeepPosition(c);
  gridUpdateObject_(&g.object);
  return 0;
}

OM_Word aaGunAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  AAGunData* a = Me();
  const ObjectId me = OM_MyId;
  pelObject& o = a->object->game.object;
  const ObjectId target = a->gun.target;
  bool keep = OM_IsLive(target);
  if (keep) {
    const auto* t = reinterpret_cast<const GameObject3D*>(OM_Send(target, OMSlot::Get3DObject));
    // Compared as unsigned numbers, so a negative distance turns into a huge one and the target is
    // dropped.
    keep = static_cast<uint32_t>(vectorDistance_(&o.x, &t->object.x)) <= static_cast<uint32_t>(a->range);
  }
  if (!keep) gunSetTarget_(&a->gun, OM_NO_OBJECT);
  // A scan needs the countdown below zero, not at it. With ticks of 50 ms, a reset to 1000 reaches
  // 0 after 20 ticks and the next scan comes on the 21st, after 1050 ms. The overshoot is not
  // carried over.
  a->scanCountdown -= OM_TickLength;
  if (a->scanCountdown < 0) {
    lookInAreaForTypesEx_(nullptr, me, &o.x, a->range, kScanMask, nullptr);
    a->scanCountdown = kScanPeriod;
  }
  gunUpdate_(&a->gun);
  gridUpdateObject_(&o);
  return 0;
}

OM_Word aaGunAreaScanHit_(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  AAGunData* a = Me();
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (!hit) return 0;
  // A plain side comparison: allies are fair game too. Fixed-wing aircraft
  // only; every such hit replaces the one before.
  if (hit->side == a->object->game.side || (hit->kind & OBJ_KIND_MASK) != kAircraftKind) return 0;
  gunSetTarget_(&a->gun, hit->owner);
  return 0;
}

OM_Word aaGunDamage_(OM_Word, OM_Word amount, OM_Word, OM_Word) {
  AAGunData* a = Me();
  const ObjectId me = OM_MyId;
  GameObject3D& g = a->object->game;
  // A gun already destroyed in this tick is not destroyed again.
  if (g.hitPoints < 0) return 0;
  // Zero hit points still leave the gun standing; only a negative count destroys it. Strength and
  // source play no part.
  g.hitPoints = sites::HitPointsAfter(g.hitPoints, static_cast<int32_t>(amount));
  if (g.hitPoints >= 0) return 0;
  sites::DeathExplosion(&g, kDeathRadius, kDeathDamage);
  OM_DelayKillMe_(me, 0);
  return 0;
}

OM_Word aaGunCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  const ObjectId me = OM_MyId;
  const auto* other = reinterpret_cast<const GameObject3D*>(otherWord);
  if (!other) return 0;
  // The gun deals damage to what touches it and takes none in this handler. It names itself as the
  // source.
  OM_Send(other->owner, OMSlot::Damage, otherWord, kRamDamage, kRamStrength, me);
  return 0;
}

}  // extern "C"

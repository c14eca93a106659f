// The TyvFlak class: zone, scans, aiming and the timed bursts.
#include "engine/units/ground/tyv_flak.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/spatial_grid.h"
#include "engine/objects/vector_maths.h"
#include "engine/sound/sound.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/ground/site_common.h"
#include "engine/units/spawn.h"
#include "pel/scene/maths.h"

namespace {

constexpr uint8_t kSiteKind = 2;
constexpr int16_t kHitPoints = 10;
constexpr int32_t kArmour = 2;
constexpr int32_t kScanPeriod = 2048;
constexpr uint16_t kScanMask = 0xFFF7;  // every kind but the buildings
// The zone ends at least this far above the gun and reaches at most this
// high.
constexpr int32_t kLowestTop = 20000;
constexpr int32_t kHighestTop = 1000000;
constexpr int32_t kShellSpeed = 400000;
constexpr double kFlightMsPerUnit = 0.0256;  // 10240 ms / the shell speed
constexpr int32_t kScatter = 4000;
// The burst hurts what it touches like a missile's warhead.
constexpr int32_t kBurstStrength = 2;
constexpr int32_t kDeathRadius = 2000;
constexpr int32_t kDeathDamage = 40;
constexpr uint8_t kSoundClass = 2;

TyvFlakData* Me() { return static_cast<TyvFlakData*>(OM_MyData); }

GameObject3D& Gun(TyvFlakData* f) { return f->object->game; }

int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

void GoOff(TyvFlakData* f, int i, ObjectId me) {
  const int32_t* at = f->bursts[i];
  const ExplosionSpawnBlock block = {
      {at[0], at[1], at[2]}, 0, 0, 0, 0, kBurstStrength, me, f->burstRadius, f->burstDamage};
  units::SpawnActive(explosionClassId, block);
  explosion2SpawnFlak_(at);
}

void Aim(TyvFlakData* f, int i) {
  const auto* main = reinterpret_cast<const GameObject3D*>(OM_Send(f->target, OMSlot::GetMain3DObject));
  int32_t direction[3] = {};
  OM_Send(f->target, OMSlot::MyDirection, reinterpret_cast<OM_Word>(direction));
  const auto speed = static_cast<int32_t>(OM_Send(f->target, OMSlot::MySpeed));
  const int32_t* gun = &Gun(f).object.x;
  const int32_t* p = &main->object.x;
  // Without an intercept the shell is aimed at the target itself.
  if (!vectorLeadAim_(gun, p, kShellSpeed, speed, direction, f->accuracy, f->bursts[i]))
    std::memcpy(f->bursts[i], p, sizeof f->bursts[i]);
  for (int axis = 0; axis < 3; ++axis) {
    const int32_t scatter = kScatter - static_cast<int32_t>(((PELRND() >> 16) * 8000u) >> 16);
    f->bursts[i][axis] = Wrap(int64_t{f->bursts[i][axis]} + scatter);
  }
  f->burstTimers[i] = static_cast<int32_t>(vectorDistance_(gun, f->bursts[i]) * kFlightMsPerUnit);
}

void InstallHandlers() {
  OM_InitFunctionTable_(&tyvFlakClass);
  OM_Handler* h = tyvFlakClass.handlers;
  h[OMSlot::Setup] = tyvFlakSetup_;
  h[OMSlot::AI] = tyvFlakAI_;
  h[OMSlot::Damage] = tyvFlakDamage_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::MyDirection] = classGetZeroVector_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::AreaScanHit] = tyvFlakAreaScanHit_;
  smRequestSoundClass_(kSoundClass);
}

}  // namespace

extern "C" {

ObjectClass tyvFlakClass = {
    .name = "TyvFlak", .size = sizeof(TyvFlakData), .flags = OCF_COLLIDABLE, .init = InstallHandlers};
uint16_t tyvFlakClassId = 0xFFFF;

OM_Word tyvFlakSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  TyvFlakData* f = Me();
  const ObjectId me = OM_MyId;
  CollisionObject* c = f->object;
  std::memset(reinterpret_cast<uint8_t*>(f) + sizeof f->object, 0, sizeof *f - sizeof f->object);
  f->object = c;
  sites::BlockReader b(reinterpret_cast<const void*>(blockWord));
  const uint32_t side = b.U32();
  const int32_t x = b.I32(), y = b.I32(), z = b.I32();
  const int32_t zoneX = b.I32(), zoneY = b.I32(), zoneZ = b.I32();
  const int32_t halfHeight = b.I32(), halfWidth = b.I32();
  const uint32_t shape = b.U32(), linked = b.U32();
  const int32_t accuracyPercent = b.I32(), burstDamage = b.I32(), burstRadius = b.I32();

  f->linked = sites::BlockObject(linked, fromMission != 0);
  f->target = OM_NO_OBJECT;
  // Guns start out of step with each other.
  f->scanCountdown = static_cast<int32_t>(me & 3) * 256;
  f->zoneCentre[0] = zoneX != 0 ? zoneX : x;
  f->zoneCentre[1] = zoneY != 0 ? zoneY : Wrap(int64_t{y} - halfHeight);
  f->zoneCentre[2] = zoneZ != 0 ? zoneZ : z;
  const int64_t height = std::llabs(int64_t{halfHeight});
  f->zoneHalf[0] = f->zoneHalf[2] = Wrap(std::llabs(int64_t{halfWidth}));

  GameObject3D& g = c->game;
  g.kind = kSiteKind;
  g.side = static_cast<uint8_t>(side);
  _pelMoveTo(&g.object, x, y, z);
  _pelRotateTo(&g.object, 0, 0, 0);
  g.hitPoints = kHitPoints;

  // The zone's vertical span is kept between 20000 and 1000000 above the
  // gun; a span wholly below the floor collapses flat onto the floor, one
  // wholly above the ceiling flat onto its own bottom.
  int64_t top = int64_t{f->zoneCentre[1]} - height;
  int64_t bottom = int64_t{f->zoneCentre[1]} + height;
  bottom = std::min(bottom, int64_t{y} - kLowestTop);
  top = std::max(top, int64_t{y} - kHighestTop);
  if (top > bottom) top = bottom;
  f->zoneCentre[1] = Wrap((top + bottom) / 2);
  f->zoneHalf[1] = Wrap((bottom - top) / 2);

  f->burstDamage = burstDamage;
  f->burstRadius = burstRadius;
  // A percentage outside 0 to 100 is taken to its nearer end, so that every
  // machine starts the gun alike.
  f->accuracy = static_cast<float>(std::clamp(accuracyPercent, 0, 100) * 0.01);
  sites::SetShapeFromRef(&g.object, shape);
  std::fill(std::begin(f->burstTimers), std::end(f->burstTimers), 0);
  sites::KeepPosition(c);
  gridUpdateObject_(&g.object);
  return 0;
}

OM_Word tyvFlakAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  TyvFlakData* f = Me();
  const ObjectId me = OM_MyId;
  const int32_t t = OM_TickLength;
  for (int i = 0; i < TYVFLAK_BURSTS; ++i) {
    if (f->burstTimers[i] <= 0) continue;
    f->burstTimers[i] -= t;
    if (f->burstTimers[i] > t) continue;
    f->burstTimers[i] = 0;
    GoOff(f, i, me);
  }
  GameObject3D& g = Gun(f);
  f->scanCountdown -= t;
  if (f->scanCountdown <= 0) {
    if (OM_IsLive(f->target)) {
      const int32_t* free = std::find(std::begin(f->burstTimers), std::end(f->burstTimers), 0);
      if (free != std::end(f->burstTimers)) Aim(f, static_cast<int>(free - f->burstTimers));
    }
    f->target = OM_NO_OBJECT;
    f->scanCountdown = kScanPeriod;
    lookInAreaForTypesEx_(f->zoneCentre, me, nullptr, -1, kScanMask, f->zoneHalf);
  }
  sites::KeepPosition(f->object);
  gridUpdateObject_(&g.object);
  return 0;
}

OM_Word tyvFlakAreaScanHit_(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  TyvFlakData* f = Me();
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (!hit || !classIsObjectEnemy_(Gun(f).side, hit->side)) return 0;
  const uint8_t kind = hit->kind & OBJ_KIND_MASK;
  if (kind != 4 && kind != 5 && kind != 6) return 0;
  // The first aircraft of a scan stays the target unless a large one
  // follows; the last large one wins.
  if (!OM_IsLive(f->target) || kind == 6) f->target = hit->owner;
  return 0;
}

OM_Word tyvFlakDamage_(OM_Word, OM_Word amount, OM_Word strength, OM_Word source) {
  TyvFlakData* f = Me();
  const ObjectId me = OM_MyId;
  GameObject3D& g = Gun(f);
  // A gun already destroyed in this tick is not destroyed again.
  if (g.hitPoints <= 0) return 0;
  const int32_t d = classArmourDamage_(kArmour, static_cast<int32_t>(strength), static_cast<int32_t>(amount));
  g.hitPoints = sites::HitPointsAfter(g.hitPoints, d);
  if (g.hitPoints > 0) return 0;
  sites::DeathExplosion(&g, kDeathRadius, kDeathDamage);
  OM_DelayKillMe_(me, 0);
  OM_Send(f->linked, OMSlot::DestroyedReport, source);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, source);
  return 0;
}

}  // extern "C"

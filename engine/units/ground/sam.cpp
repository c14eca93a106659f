// The sam class: lock, warning and launches of a surface-to-air missile site.
#include "engine/units/ground/sam.h"

#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/ground/site_common.h"
#include "engine/units/spawn.h"
#include "engine/units/weapons/missile.h"
#include "engine/units/weapons/weapons.h"
#include "engine/view/render/terrain_ray.h"
#include "pel/scene/maths.h"

namespace {

// Outside the 4 to 6 that IsAircraft accepts, so one site does not lock another.
constexpr uint8_t kSiteKind = 2;
constexpr int16_t kHitPoints = 50;
constexpr uint16_t kArmour = 4;
constexpr uint8_t kLockKind = 1;  // radar
// The antenna and the launch rail stand this far above the site's origin.
constexpr int32_t kRailHeight = 400;
// Compared with launchTimer, which samAI_ lowers by OM_TickLength, so this and the two delays
// below are in tick-length units.
constexpr int32_t kWarningWindow = 1024;
constexpr int32_t kLostAfter = 1100;
constexpr int32_t kRelaunchDelay = 1200;
// Launches are judged by the range of a shorter-ranged row than the one
// launched.
constexpr int32_t kRangeRow = 5;
constexpr uint32_t kLaunchedRow = 28;
constexpr int32_t kLoft = 1000;  // aiming offset upward, angle units
constexpr int32_t kRamDamage = 200;
constexpr int32_t kRamStrength = 4;

SamData* Me() { return static_cast<SamData*>(OM_MyData); }

GameObject3D& Site(SamData* s) { return s->object->game; }

// Sends the address of the site's own lock, so priority and lock.target must be set before the
// call.
void Notify(SamData* s) { OM_Send(s->lock.target, OMSlot::RadarLockOnMe, reinterpret_cast<OM_Word>(&s->lock)); }

// The lock is withdrawn from its target and the site is idle again.
void DropLock(SamData* s) {
  // Notify addresses lock.target, so that field is cleared last; clearing it earlier would leave
  // the old target without word of the withdrawal.
  s->lock.priority = SAM_LOCK_WITHDRAWN;
  s->target = OM_NO_OBJECT;
  Notify(s);
  s->lock.target = OM_NO_OBJECT;
}

bool IsAircraft(const GameObject3D* o) {
  // Only the bits in OBJ_KIND_MASK are compared, so other bits set in kind do not affect the
  // answer.
  const uint8_t kind = o->kind & OBJ_KIND_MASK;
  return kind == 4 || kind == 5 || kind == 6;
}

// samAI_ calls this on every tick while launchTimer is negative. With no missiles left, one still
// live, or the target out of range it changes nothing, so the attempt simply repeats on the next
// tick.
void Launch(SamData* s, const ObjectId me) {
  const auto* target = reinterpret_cast<const GameObject3D*>(OM_Send(s->target, OMSlot::Get3DObject));
  pelObject& o = Site(s).object;
  const int32_t* here = &o.x;
  const int32_t distance = vectorDistance_(here, &target->object.x);
  if (s->missilesLeft == 0 || OM_IsLive(s->missileInFlight) ||
      static_cast<int64_t>(distance) >= static_cast<int64_t>(missileMaxRange_(kRangeRow)))
    return;
  --s->missilesLeft;
  uint16_t aim[2] = {};
  PELALIGN(aim, here, &target->object.x);
  MissileSetupBlock block{};
  block.target = s->target;
  block.targetDetail = 0;
  block.launcher = me;
  block.position[0] = o.x;
  // World y grows downward, so subtracting raises the start: a site at y -50 launches from -450.
  block.position[1] = o.y - kRailHeight;
  block.position[2] = o.z;
  // The 16-bit angle is read as signed before the loft comes off: 65280 becomes -256, then -1256.
  block.angles[0] = int32_t{static_cast<int16_t>(aim[0])} - kLoft;
  block.angles[1] = aim[1];
  block.angles[2] = 0;
  block.speed = 0;
  block.side = Site(s).side;
  block.missileType = kLaunchedRow;
  block.releasedStore = 0;
  // Holding the id blocks further launches until the missile is no longer live or one of the
  // handlers below clears it.
  s->missileInFlight = units::SpawnActive(missileClassId, block);
}

void InstallHandlers() {
  OM_InitFunctionTable_(&samClass);
  OM_Handler* h = samClass.handlers;
  h[OMSlot::Setup] = samSetup_;
  h[OMSlot::AI] = samAI_;
  h[OMSlot::GetLockedTarget] = samGetLockedTarget_;
  h[OMSlot::Damage] = samDamage_;
  h[OMSlot::DestroyedReport] = samDestroyedReport_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::MyDirection] = classGetZeroVector_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::Collision] = samCollision_;
  h[OMSlot::AreaScanHit] = samAreaScanHit_;
}

}  // namespace

extern "C" {

ObjectClass samClass = {
    .name = "sam", .size = sizeof(SamData), .flags = OCF_COLLIDABLE | OCF_GRID_TRACKED, .init = InstallHandlers};
uint16_t samClassId = 0xFFFF;

OM_Word samSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  SamData* s = Me();
  const ObjectId me = OM_MyId;
  CollisionObject* c = s->object;
  // Clears everything after the object pointer, which has to stay the first field of SamData for
  // this offset to be right.
  std::memset(reinterpret_cast<uint8_t*>(s) + sizeof s->object, 0, sizeof *s - sizeof s->object);
  s->object = c;
  sites::BlockReader b(reinterpret_cast<const void*>(blockWord));
  // The reads consume the block in sequence, so the order of these declarations is the block's
  // layout and must not change.
  const int32_t x = b.I32(), y = b.I32(), z = b.I32();
  const uint32_t side = b.U32(), shape = b.U32(), controller = b.U32(), missiles = b.U32();
  const int32_t reactionTime = b.I32();

  s->target = OM_NO_OBJECT;
  s->missileInFlight = OM_NO_OBJECT;
  prioNodeInit_(&s->lock, me, OM_NO_OBJECT, SAM_LOCK_WITHDRAWN, kLockKind);
  // Only the low 8 bits are kept: 300 in the block gives 44 missiles.
  s->missilesLeft = static_cast<uint8_t>(missiles);
  s->reactionTime = reactionTime;
  s->controller = sites::BlockObject(controller, fromMission != 0);
  GameObject3D& g = c->game;
  g.hitPoints = kHitPoints;
  s->armour = kArmour;
  g.kind = kSiteKind;
  g.side = static_cast<uint8_t>(side);
  _pelMoveTo(&g.object, x, y, z);
  _pelRotateTo(&g.object, 0, 0, 0);
  sites::SetShapeFromRef(&g.object, shape);
  sites::KeepPosition(c);
  return 0;
}

// Takes one object found by the area scan. An enemy aircraft in plain view either becomes the
// target or, if it already is, has its lost timer reset.
OM_Word samAreaScanHit_(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  SamData* s = Me();
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (!hit) return 0;
  const ObjectId candidate = hit->owner;
  // Every candidate hears the search sweep.
  OM_Send(candidate, OMSlot::RadarLockOnMe, 0);
  GameObject3D& g = Site(s);
  if (!classIsObjectEnemy_(g.side, hit->side) || !IsAircraft(hit)) return 0;
  const int32_t antenna[3] = {g.object.x, g.object.y - kRailHeight, g.object.z};
  // A nonzero result counts as terrain in the way. That drops the lock at once if the hidden
  // aircraft is the target, without waiting for kLostAfter.
  if (TerrainRayCast_(antenna, &hit->object.x, nullptr) != 0) {
    if (candidate == s->target) DropLock(s);
    return 0;
  }
  if (s->target == OM_NO_OBJECT) {
    // The controller can refuse with 0. Nothing has been changed yet, so the same aircraft is
    // offered again at its next scan hit.
    if (OM_Send(s->controller, OMSlot::EnemySighted, candidate) == 0) return 0;
    s->lock.target = candidate;
    s->lock.priority = SAM_LOCK_TRACKING;
    Notify(s);
    s->sinceSeen = 0;
    s->target = candidate;
    // Replaces whatever an earlier engagement left in the timer, including a relaunch delay.
    s->launchTimer = s->reactionTime;
  } else if (candidate == s->target) {
    s->sinceSeen = 0;
  }
  // Any other aircraft waits: the site keeps its first target.
  return 0;
}

// Runs the engagement on two clocks, launchTimer counting down and sinceSeen counting up; both
// stand still without a target. With a tick of 40 and a reaction time of 2000, warnings start when
// the timer reads 1000, and the first launch attempt comes at -40, since 0 still only warns.
OM_Word samAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  SamData* s = Me();
  const ObjectId me = OM_MyId;
  const int32_t t = OM_TickLength;
  if (s->target == OM_NO_OBJECT) return 0;
  if (!OM_IsLive(s->target)) {
    DropLock(s);
    return 0;
  }
  if (s->launchTimer < 0) {
    Launch(s, me);
  } else if (s->launchTimer < kWarningWindow) {
    s->lock.priority = SAM_LOCK_LAUNCH_WARNING;
    Notify(s);
  }
  // Scan hits reset sinceSeen, so this fires only when they stop: at 40 a tick, 1080 still holds
  // the lock and 1120 drops it.
  if (s->sinceSeen > kLostAfter) {
    DropLock(s);
    return 0;
  }
  s->launchTimer -= t;
  s->sinceSeen += t;
  return 0;
}

// Answers with the current target and also keeps track of the missile. A sender naming that target
// is adopted as the missile in flight if there is none; the recorded missile is let go once the
// site has no target.
OM_Word samGetLockedTarget_(OM_Word idWord, OM_Word, OM_Word, OM_Word) {
  SamData* s = Me();
  const ObjectId sender = OM_SenderId;
  const auto id = static_cast<ObjectId>(idWord);
  if (id == s->target && s->missileInFlight == OM_NO_OBJECT) {
    s->missileInFlight = sender;
  } else if (sender == s->missileInFlight && s->target == OM_NO_OBJECT) {
    s->launchTimer = kRelaunchDelay;
    s->missileInFlight = OM_NO_OBJECT;
  }
  return s->target;
}

OM_Word samDestroyedReport_(OM_Word, OM_Word, OM_Word, OM_Word) {
  SamData* s = Me();
  // Only the end of the site's own missile counts.
  if (OM_SenderId != s->missileInFlight) return 0;
  // Above kWarningWindow, so warnings pause: at 40 a tick they resume after five ticks, at 1000.
  s->launchTimer = kRelaunchDelay;
  s->missileInFlight = OM_NO_OBJECT;
  return 0;
}

OM_Word samDamage_(OM_Word, OM_Word amount, OM_Word strength, OM_Word source) {
  SamData* s = Me();
  const ObjectId me = OM_MyId;
  GameObject3D& g = Site(s);
  // A site already destroyed in this tick is not destroyed again.
  if (g.hitPoints <= 0) return 0;
  // Zero damage after armour ends the handler, leaving hit points and lock untouched.
  const int32_t d = classArmourDamage_(s->armour, static_cast<int32_t>(strength), static_cast<int32_t>(amount));
  if (d == 0) return 0;
  g.hitPoints = sites::HitPointsAfter(g.hitPoints, d);
  if (g.hitPoints > 0) return 0;
  // The lock lives in this object's data, so it is withdrawn before the site's removal is
  // requested.
  s->lock.priority = SAM_LOCK_WITHDRAWN;
  Notify(s);
  OM_DelayKillMe_(me, 0);
  // The controller and the system object both receive the source of the fatal hit.
  OM_Send(s->controller, OMSlot::DestroyedReport, source);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, source);
  return 0;
}

OM_Word samCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  const ObjectId me = OM_MyId;
  const auto* other = reinterpret_cast<const GameObject3D*>(otherWord);
  if (!other) return 0;
  // The arguments follow the order samDamage_ reads: amount, strength, then this site as the
  // source. The site itself loses no hit points here.
  OM_Send(other->owner, OMSlot::Damage, otherWord, kRamDamage, kRamStrength, me);
  return 0;
}

}  // extern "C"

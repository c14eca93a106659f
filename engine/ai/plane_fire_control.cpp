// The Plane's fire control: which weapon to attack an aircraft with, the
// decision to fire taken every 256 ms (lock timers, missile launches and
// the guns' aim), the launch of a missile and the release of a bomb with
// their reports to the formation, and the aircraft's own radar lock as
// other objects see it.
#include <cstdlib>

#include "engine/ai/ai_neighbours.h"
#include "engine/ai/plane.h"
#include "engine/ai/plane_internal.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/flight_helpers.h"
#include "engine/units/weapons/missile.h"
#include "engine/units/weapons/weapons.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

constexpr int32_t kGunRange = 80000;
constexpr double kCloseAhead = 0.6981317;  // 40 degrees
constexpr int32_t kBulletSpeed = 900000;
constexpr uint16_t kLockTimeB = 5120;      // ms of tracking before a second-store launch
constexpr uint16_t kLockTimeA = 4096;
constexpr uint16_t kLockedB = 3072;        // ms from which each timer shows as "locked"
constexpr uint16_t kLockedA = 2048;
constexpr int32_t kSensorFreeHeight = 25000;

// A missile store's score: highest, twice the base, at half the range.
// A store whose type has no range scores nothing.
int32_t MissileScore(int32_t base, int32_t d, uint32_t range) {
  const int32_t r = static_cast<int32_t>(range > 0x7FFFFFFFu ? 0x7FFFFFFFu : range);
  if (r < 256) return 0;
  if (d < r / 2) return static_cast<int32_t>(int64_t{base} * (d / 64) / (r / 256));
  const int32_t far = d / 64 > 0 ? d / 64 : 1;
  return static_cast<int32_t>(int64_t{base} * (r / 64) / far);
}

// A lock timer that grows by the period up to its launch time, or shrinks by
// twice the period to 0.
uint16_t Shrink(uint16_t timer, int32_t period) {
  return timer > 2 * period ? static_cast<uint16_t>(timer - 2 * period) : 0;
}

int32_t Distance(const pelObject& a, const pelObject& b) { return vectorDistance_(&a.x, &b.x); }

// The store of a missile type: A first, then B, then the ground store.
PlaneStore* StoreOfType(PlaneData* d, int32_t type) {
  if (type == d->airMissileA.type) return &d->airMissileA;
  if (type == d->airMissileB.type) return &d->airMissileB;
  if (type == d->groundMissile.type) return &d->groundMissile;
  return nullptr;
}

int FirstPylon(uint16_t pylons) {
  for (int i = 0; i < PLANE_PYLON_COUNT; ++i)
    if (pylons & (1u << i)) return i;
  return -1;
}

// The guns fire when the lead point lies within half the angle the target's
// size subtends at a quarter of the aim distance.
void AimGuns(PlaneData* d, ObjectId target, const pelObject& t, int32_t distance) {
  if (d->gunRounds <= 0 || distance >= kGunRange) return;
  pelObject& o = d->object3D->object;
  const int32_t here[3] = {o.x, o.y, o.z};
  const int32_t there[3] = {t.x, t.y, t.z};
  int32_t direction[3] = {};
  OM_Send(target, OMSlot::MyDirection, reinterpret_cast<OM_Word>(direction));
  const auto speed = static_cast<int32_t>(OM_Send(target, OMSlot::MySpeed));
  int32_t aim[3] = {there[0], there[1], there[2]};
  vectorLeadAim_(here, there, kBulletSpeed, speed, direction, 1.0f, aim);
  int32_t delta[3];
  int32_t horizontal = 0;
  const int32_t aimDistance = vectorDeltaLengths_(aim, here, &horizontal, delta);
  const auto pitch = static_cast<uint16_t>(PELATAN(delta[1], horizontal));
  const auto heading = static_cast<uint16_t>(PELATAN(delta[0], delta[2]));
  const int32_t extent = PELGETMAXEXTENT(const_cast<pelObject*>(&t));
  classCurrentObject = d->object3D;
  if (bAnglesWithinMyCone_(pitch, heading, aimDistance / 4, extent / 2)) d->gunsFiring = 1;
}

}  // namespace

extern "C" {

int32_t planeSensorSeesTarget_(const int32_t* point, uint32_t lookDown) {
  if (lookDown != 0) return 1;
  return int64_t{HeightAt(point[0], point[2])} - point[1] > kSensorFreeHeight ? 1 : 0;
}

int32_t planeChooseAttackMode_(ObjectId id) {
  PlaneData* d = planeMe();
  if (!planeValid(id)) return PLANE_MODE_TRANSIT;
  const GameObject3D* t = planeMainObject(id);
  if (!t) return PLANE_MODE_TRANSIT;
  const pelObject& o = d->object3D->object;
  const int32_t here[3] = {o.x, o.y, o.z};
  const int32_t there[3] = {t->object.x, t->object.y, t->object.z};
  int32_t delta[3];
  const int32_t dist = vectorDeltaLength_(there, here, delta);
  int32_t forward[3] = {};
  OM_Send(OM_MyId, OMSlot::MyDirection, reinterpret_cast<OM_Word>(forward));
  if (dist < kGunRange && dist > 0 && vectorAngleBetween_(forward, delta) < kCloseAhead) return PLANE_MODE_JINK;
  if (planeValid(d->missileInFlight) && d->mode == PLANE_MODE_RADAR_MISSILE) return PLANE_MODE_RADAR_MISSILE;
  if (!planeHasAirWeapons_()) {
    planeGoHome_(0, 0, 0, 0);
    return PLANE_MODE_ILS_APPROACH;
  }
  auto base = [&](int8_t mode) { return d->mode == mode ? 2048 : 1024; };
  int32_t scoreB = -1, scoreA = -1, scoreGuns = 0;
  if (d->airMissileB.count != 0 && planeSensorSeesTarget_(there, d->sensor->lookDown))
    scoreB = MissileScore(base(PLANE_MODE_RADAR_MISSILE), dist, missileMaxRange_(d->airMissileB.type));
  if (d->airMissileA.count != 0)
    scoreA = MissileScore(base(PLANE_MODE_HEAT_MISSILE), dist, missileMaxRange_(d->airMissileA.type));
  if (d->gunRounds != 0) {
    const int32_t g = base(PLANE_MODE_GUNS);
    scoreGuns = dist < kGunRange ? g * ((kGunRange - dist) / 20000 + 1) : g * 1250 / (dist / 64);
  }
  if (scoreA < scoreB) return scoreB < scoreGuns ? PLANE_MODE_GUNS : PLANE_MODE_RADAR_MISSILE;
  return scoreA < scoreGuns ? PLANE_MODE_GUNS : PLANE_MODE_HEAT_MISSILE;
}

void planeAICheckFire_(int32_t period) {
  PlaneData* d = planeMe();
  d->gunsFiring = 0;
  const GameObject3D* t = planeAlive(d->target) ? planeMainObject(d->target) : nullptr;
  const pelObject& o = d->object3D->object;
  bool clear = false;
  if (t && (d->steerFlags & PLANE_STEER_WEAPONS_FREE)) {
    int32_t hit[3];
    clear = TerrainRayCast_(&o.x, &t->object.x, hit) == 0;
  }
  if (!clear) {
    d->lockTimerA = d->lockTimerB = 0;
    return;
  }
  const int32_t dist = Distance(o, t->object);
  const int32_t there[3] = {t->object.x, t->object.y, t->object.z};
  if (d->mode == PLANE_MODE_RADAR_MISSILE) {
    const PlaneStore& b = d->airMissileB;
    if (b.count != 0 && static_cast<uint32_t>(dist) < d->sensor->trackRange &&
        static_cast<uint32_t>(dist) < missileMaxRange_(b.type) && planeInLaunchEnvelope_(b.type, 1.0f) &&
        planeSensorSeesTarget_(there, d->sensor->lookDown)) {
      if (d->lockTimerB < kLockTimeB) d->lockTimerB = static_cast<uint16_t>(d->lockTimerB + period);
      else if (!planeValid(d->missileInFlight)) planeFireMissile_(b.type, dist);
    } else {
      d->lockTimerB = Shrink(d->lockTimerB, period);
    }
    d->lockTimerA = 0;
  } else if (d->mode == PLANE_MODE_HEAT_MISSILE) {
    const PlaneStore& a = d->airMissileA;
    if (a.count != 0 && static_cast<uint32_t>(dist) < missileMaxRange_(a.type) &&
        planeInLaunchEnvelope_(a.type, 1.0f)) {
      if (d->lockTimerA < kLockTimeA) d->lockTimerA = static_cast<uint16_t>(d->lockTimerA + period);
      else if (!planeValid(d->missileInFlight)) planeFireMissile_(a.type, dist);
    } else {
      d->lockTimerA = Shrink(d->lockTimerA, period);
    }
    d->lockTimerB = 0;
  } else {
    d->lockTimerA = d->lockTimerB = 0;
  }
  AimGuns(d, d->target, t->object, dist);
}

void planeFireMissile_(int32_t typeIndex, int32_t) {
  PlaneData* d = planeMe();
  PlaneStore* store = StoreOfType(d, typeIndex);
  if (!store) return;
  const int pylon = FirstPylon(store->pylons);
  if (pylon < 0) return;
  WeaponStation* station = &d->pylonStations[pylon];
  weaponStationSetTarget_(station, d->target, 0);
  d->missileInFlight = weaponStationUpdate_(station, d->airspeed);
  if (!planeValid(d->missileInFlight)) return;
  store->pylons = static_cast<uint16_t>(store->pylons & ~(1u << pylon));
  store->count--;
  int32_t report = PLANE_REPORT_FIRED_GROUND;
  if (store == &d->airMissileA) {
    report = PLANE_REPORT_FIRED_A;
  } else if (store == &d->airMissileB) {
    const MissileType* row = missileTypeRow_(store->type);
    report = row && row->seekerClass == MISSILE_SEEKER_SEMI_ACTIVE ? PLANE_REPORT_FIRED_B_GUIDED
                                                                    : PLANE_REPORT_FIRED_B;
  }
  planeReport(report, 0);
}

void planeDropBomb_(void) {
  PlaneData* d = planeMe();
  PlaneStore& bombs = d->bombStore;
  const int pylon = FirstPylon(bombs.pylons);
  if (pylon < 0) return;
  WeaponStation* station = &d->pylonStations[pylon];
  weaponStationSetTarget_(station, d->target, 0);
  weaponStationUpdate_(station, d->airspeed);
  bombs.pylons = static_cast<uint16_t>(bombs.pylons & ~(1u << pylon));
  bombs.count--;
  planeReport(PLANE_REPORT_BOMB, 0);
}

// A lock shows as tracking as soon as either timer runs, as locked from
// 3072 ms of the second store's timer or 2048 ms of the first's, and stays
// locked until both timers are back at 0.
void planeAIUpdateLock_(void) {
  PlaneData* d = planeMe();
  LockRecord& lock = d->radarLock;
  int8_t level = 0;
  if (planeValid(d->target)) {
    const bool locked = lock.priority == 2;
    if (d->lockTimerB > 0) level = d->lockTimerB >= kLockedB || locked ? 2 : 1;
    else if (d->lockTimerA > 0) level = d->lockTimerA >= kLockedA || locked ? 2 : 1;
  }
  if (lock.target == d->target) {
    if (lock.priority == level) return;
    lock.priority = level;
    OM_Send(d->target, OMSlot::RadarLockOnMe, reinterpret_cast<OM_Word>(&lock));
    return;
  }
  lockRelease_(&lock);
  lock.priority = level;
  lock.target = d->target;
  OM_Send(d->target, OMSlot::RadarLockOnMe, reinterpret_cast<OM_Word>(&lock));
}

OM_Word planeGetLockedTarget_(OM_Word, OM_Word, OM_Word, OM_Word) {
  const PlaneData* d = planeMe();
  return planeValid(d->target) && d->lockTimerB >= kLockTimeB ? d->target : OM_NO_OBJECT;
}

}  // extern "C"

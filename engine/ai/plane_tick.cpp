// The Plane's tick: the periodic checks, the target tracker, the behaviour of
// the current mode, collision and ground avoidance, and the integration of
// the flight toward the goals the behaviours set (pitch, heading, roll, load
// factor, stall, speed, g tolerance, movement, guns, shadow and contrails).
#include <cmath>
#include <cstdlib>

#include "engine/ai/ai_neighbours.h"
#include "engine/ai/plane.h"
#include "engine/ai/plane_internal.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/vector_maths.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/units/weapons/flight_helpers.h"
#include "engine/units/weapons/weapons.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"
#include "pel/scene/fixed_point.h"

namespace {

// Below this airspeed an aircraft off the ground stalls. Recovery needs more than kStallRecovery,
// so a recovered aircraft has at least 12150 in hand before it can stall again.
constexpr int32_t kStallSpeed = 32400;
constexpr int32_t kStallRecovery = 44550;
constexpr int32_t kLookAhead = 15000;
constexpr uint16_t kLookAheadKinds = 0xFFF7;  // every kind but the static structures
constexpr int32_t kTurnLoadDivisor = 10227772;

// The shortest signed turn from b to a: the 16-bit wrap carries it across the zero heading. For a
// = 100 and b = 65500 the difference of -65400 wraps to 136.
int16_t Diff16(int32_t a, int32_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a - b)); }

// Moves a rate toward a target by at most step, never past it.
int16_t Approach(int32_t rate, int32_t target, int32_t step) {
  if (rate < target) rate = rate + step > target ? target : rate + step;
  else if (rate > target) rate = rate - step < target ? target : rate - step;
  return static_cast<int16_t>(rate);
}

// One angle step of a rate over the tick: a rate too small to move the angle
// this tick still moves it by one unit.
uint16_t StepAngle(uint16_t angle, int16_t rate, int32_t tick) {
  // Rates are angle units per 1024 ticks. A rate of 10 over 40 ticks truncates to 0, and the next
  // line makes it 1.
  int32_t d = rate * tick / 1024;
  if (d == 0 && rate != 0) d = rate > 0 ? 1 : -1;
  return static_cast<uint16_t>(angle + d);
}

// Only the highest threat is weighed, and missiles already coming (level 3) are left to
// MissileCheck.
void ThreatCheck(PlaneData* d) {
  if (!planeOnGround_()) {
    const LockRecord* t = planeAIHighestThreat_();
    if (t && ((t->priority == 1 && d->restraint <= 1) || (t->priority == 2 && d->restraint <= 2)) &&
        d->lockTimerA == 0 && d->lockTimerB == 0) {
      d->target = t->owner;
      planeAttackTarget_();
    }
  }
  // This follows the attack above on purpose: when that has changed the target, a missile still
  // locked on the old one is let go in the same check.
  if (OM_IsLive(d->missileInFlight) &&
      static_cast<ObjectId>(OM_Send(d->missileInFlight, OMSlot::GetLockedTarget)) != d->target)
    d->missileInFlight = OM_NO_OBJECT;
}

// Runs every 512 ticks, so a missile that stays within 150000 draws decoys at each check, and a
// stock of 10 flares lasts five of them. With no missile listed the distance comes back as
// 100000000 and the id is not live.
void MissileCheck(PlaneData* d) {
  if (d->restraint >= 10 || planeOnGround_()) return;
  int32_t distance = 0;
  const ObjectId m = planeAIUpdateMissileList_(&distance);
  if (!OM_IsLive(m) || distance >= 400000) return;
  if (distance < 150000) {
    planeFireCounter_(11);
    planeFireCounter_(12);
  }
  planeMissileAvoid_(m);
}

void LookAhead(PlaneData* d) {
  pelObject& o = d->object3D->object;
  int32_t forward[3];
  objectForwardVector_(forward, &o);
  // In a turn the forward vector is swung by the yaw rate taken as an angle, which is the heading
  // change over the next 1024 ticks, so the look goes into the turn and not along the nose.
  if (std::abs(d->yawRate) > 128) {
    const uint16_t turn[3] = {0, static_cast<uint16_t>(d->yawRate), 0};
    int32_t m[9];
    PELGENERATE3DMATRIX(m, turn);
    PELROTATEVECTOR(forward, m);
  }
  int32_t point[3] = {o.x, o.y, o.z};
  vectorAddScaled_(point, forward, kLookAhead);
  lookInAreaForTypesEx_(point, OM_MyId, &o.x, kLookAhead, kLookAheadKinds, nullptr);
  d->scanState = 0;
}

// The roll-out's ground contact: the wheels keep the aircraft on the runway
// unless the roll-out lifts the nose.
void RollOutContact(PlaneData* d) {
  pelObject& o = d->object3D->object;
  const int32_t* previous = planePreviousPosition(d);
  int32_t wheel[3];
  const int32_t w = PELGETPOINTPOSITION(&o, "L_WHEEL", wheel) ? wheel[1] : 100;
  if (d->wantPitch != -2000) {
    o.y = previous[1];
    d->wantPitch = 0;
  } else if (static_cast<int16_t>(o.pitch) < 0) {
    // Heights grow downward, so this holds while the wheel is more than 100 above the terrain. The
    // climb of a raised nose is then mirrored into a descent: from -500 to -510 becomes -490.
    // Closer to the ground the height is held and the goals of pitch and speed drop to 0.
    if (int64_t{o.y} + 100 + w < HeightAt(o.x, o.z)) {
      o.y = pel::Sub32(pel::Mul32(2, previous[1]), o.y);
    } else {
      o.y = previous[1];
      d->wantPitch = 0;
      d->wantSpeed = 0;
    }
  }
}

}  // namespace

extern "C" {

// Behaviours and checks mostly set goals; the later steps turn them into rates, speed, attitude
// and position within the same tick. The order matters: the load needs the new rates, the speed
// needs the load, and the stall and speed steps need the previous position before step 12
// overwrites it.
OM_Word planeAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  PlaneData* d = planeMe();
  GameObject3D* g = d->object3D;
  pelObject& o = g->object;
  const int32_t tick = OM_TickLength;

  // 1, 2.
  classCurrentObject = g;
  d->scanState = 0;
  // A parked aircraft gets its shadow and nothing else. No timer runs and no behaviour is called,
  // so this tick cannot start it moving: the mode or the wanted speed has to be changed from
  // elsewhere.
  if ((d->mode == PLANE_MODE_TAXI || d->mode == PLANE_MODE_TAKE_OFF) && d->airspeed == 0 && d->wantSpeed == 0) {
    AddShadow_(&o, _SunLight);
    return 0;
  }

  // 3. Periodic checks.
  int32_t pullUp = 0;
  if (planeIsAlive_()) {
    pullUp = planeAIGroundProximity_();
    // The period is added to the overrun rather than set afresh, so the checks keep their average
    // rate: 10 left and a tick of 40 give -30, then 994.
    d->threatTimer = static_cast<int16_t>(d->threatTimer - tick);
    if (d->threatTimer < 0) {
      d->threatTimer = static_cast<int16_t>(d->threatTimer + 1024);
      ThreatCheck(d);
    }
    d->evadeTimer = static_cast<int16_t>(d->evadeTimer - tick);
    if (d->evadeTimer < 0) {
      MissileCheck(d);
      d->evadeTimer = static_cast<int16_t>(d->evadeTimer + 512);
    }
    d->fireTimer = static_cast<int16_t>(d->fireTimer - tick);
    if (d->fireTimer < 0) {
      planeAICheckFire_(256);
      planeAIUpdateLock_();
      d->fireTimer = static_cast<int16_t>(d->fireTimer + 256);
    }
    planeAIUpdateTargetData_();
  }

  // 4. Decisions.
  if (pullUp == 0) {
    if (d->avoidTimer > 0) {
      // Taking off tick + 1 flips the timer's parity when the tick is even, so avoidance runs on
      // every other tick: with a tick of 40, 100 is skipped, 59 steers and 18 is skipped.
      if (d->avoidTimer & 1) planeAvoidCollision_();
      d->avoidTimer = static_cast<int16_t>(d->avoidTimer - (tick + 1));
    } else if (d->behaviourTimer < 0) {
      // Skill shortens the wait between decisions: 512 at skill 100, 1024 at skill 50. It is added
      // before the behaviour runs, so the behaviour can replace it, and firing guns then cut
      // whatever stands to a quarter.
      d->behaviourTimer = static_cast<int16_t>(d->behaviourTimer + 51200 / d->skill);
      if (d->mode >= 0 && d->mode < PLANE_MODE_COUNT && _planeModes[d->mode]) _planeModes[d->mode]();
      if (d->gunsFiring != 0) d->behaviourTimer = static_cast<int16_t>(d->behaviourTimer / 4);
    } else if (planeIsAlive_()) {
      LookAhead(d);
    }
  }
  // 5.
  d->behaviourTimer = static_cast<int16_t>(d->behaviourTimer - (tick + 1));

  // 6. Pitch and heading.
  int32_t k = 60;
  // k scales the pitch rate limit. Lowering the nose gets half of it unless the aircraft is
  // committed. A pull-up asks for a pitch 2048 less than the present one, so it keeps the full 60.
  if ((d->steerFlags & PLANE_STEER_AIRBORNE) && pullUp == 0) k = 30;
  else if (d->wantPitch > static_cast<int16_t>(o.pitch) && !(d->steerFlags & PLANE_STEER_COMMITTED)) k = 30;
  planeAITurnX_(k);
  planeAITurnY_();

  // 7 to 10.
  const uint16_t g10 = iflightG_(d->airspeed, d->yawRate, static_cast<int16_t>(o.pitch), d->pitchRate);
  uint8_t load = static_cast<uint8_t>(g10 & 0xFF);
  d->loadFactor = load < 10 ? 10 : load > 80 ? 80 : load;
  // A stall takes the place of the normal speed change. Both work on airspeedF, and the
  // whole-number airspeed is refreshed from it once, below.
  if (planeAICheckStall_() == 0) planeAISpeedChange_();
  if (planeIsAlive_()) planeAIBlackout_();
  d->airspeed = fmTrunc_(d->airspeedF);

  // 11. Attitude.
  o.pitch = StepAngle(o.pitch, d->pitchRate, tick);
  o.yaw = StepAngle(o.yaw, d->yawRate, tick);
  planeAITurnZ_();

  // 12. Move.
  int32_t* previous = planePreviousPosition(d);
  // Kept before the move, so that the next tick can read the height gained or lost from the
  // difference, and RollOutContact can undo or mirror this move.
  previous[0] = o.x;
  previous[1] = o.y;
  previous[2] = o.z;
  // Airspeed is in tenths of a unit per 1024 ticks: 32400 over a tick of 40 moves the aircraft 126
  // units.
  const uint32_t distance = static_cast<uint32_t>(pel::Mul32(d->airspeed, tick)) / 10240u;
  const uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
  PELPROJECTPOINT(&o.x, angles, static_cast<int32_t>(distance));

  // 13, 14.
  if (d->mode == PLANE_MODE_ROLL_OUT) RollOutContact(d);
  // Up is negative, so the ceiling is the smallest height value allowed.
  if (o.y < d->planeType->ceiling) o.y = d->planeType->ceiling;

  // 15. Guns.
  if (d->gunsFiring == 1 && d->gunRounds > 0 && pullUp == 0) {
    // One round is spent per tick for all the gun stations together, not one for each.
    d->gunRounds--;
    for (WeaponStation& s : d->gunStations) weaponStationUpdate_(&s, d->airspeed);
  } else {
    for (WeaponStation& s : d->gunStations) weaponNotFire_(&s);
  }

  // 16.
  AddShadow_(&o, _SunLight);
  planeAddContrails_();
  return 0;
}

int32_t planeAIGroundProximity_(void) {
  PlaneData* d = planeMe();
  if (d->steerFlags & PLANE_STEER_NO_GROUND_CHECK) return 0;
  const pelObject& o = d->object3D->object;
  // The ray starts below the aircraft by twice its bounding radius, at most 2000, and runs along
  // the nose for the distance flown in about 4096 ticks: 12960 at an airspeed of 32400. A hit
  // stops the guns and asks for 2048 more nose-up than now, so the goal keeps rising while the
  // ground stays ahead.
  int32_t margin = 2 * planeBoundingRadius(d);
  if (margin > 2000) margin = 2000;
  const int32_t start[3] = {o.x, pel::Add32(o.y, margin), o.z};
  int32_t end[3] = {start[0], start[1], start[2]};
  const uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
  PELPROJECTPOINT(end, angles, d->airspeed / 10 * 4);
  int32_t hit[3];
  const int32_t ray = TerrainRayCast_(start, end, hit);
  // Leaving for the exit over the map's corner, a look ahead that ends
  // outside the map is no danger: taken as one it held the aircraft off the
  // corner for ever.
  if (ray == 0 || (ray == 2 && d->mode == PLANE_MODE_LEAVE)) return 0;
  d->gunsFiring = 0;
  d->wantPitch = static_cast<int16_t>(o.pitch - 2048);
  return 1;
}

void planeAIUpdateTargetData_(void) {
  PlaneData* d = planeMe();
  TargetTrack* t = &d->tracker;
  if (OM_IsLive(d->target) && OM_Send(d->target, OMSlot::IsAlive) != 0 && bObjectAirborne_(d->target)) {
    if (t->target == d->target) {
      aiShiftTimers_(t, OM_TickLength);
      // A new fix is due once the newest is older than a fifth of the interval: after 200 for an
      // interval of 1000. A changed target clears the track first, so fixes of two objects never
      // mix.
      if (d->trackInterval / 5 < t->fixes[t->newest].age) aiTargetTakeFix_(t, d->target);
    } else {
      aiTargetClear_(t);
      aiTargetTakeFix_(t, d->target);
    }
  } else {
    aiTargetClear_(t);
  }
}

void planeAITurnX_(int32_t k) {
  PlaneData* d = planeMe();
  pelObject& o = d->object3D->object;
  const int32_t e = Diff16(d->wantPitch, o.pitch);
  const int32_t ae = std::abs(e);
  // Snapping needs a small rate as well as a small error; otherwise a nose swinging fast through
  // the goal would stop dead on it.
  if (ae < 65 && std::abs(d->pitchRate) < 71) {
    o.pitch = static_cast<uint16_t>(d->wantPitch);
    d->pitchRate = 0;
    return;
  }
  // At a standstill there is no rate limit from the speed: the error alone
  // bounds the rate.
  // At taxi and roll-out speeds the limit exceeds 16 bits; it is held at
  // 32767 rather than wrapped into a rate of the wrong sign.
  int32_t r = 2 * ae;
  if (d->airspeed != 0) {
    // The faster the flight, the slower the pitch may change: k = 30 at an airspeed of 50000
    // allows 6136. Twice the remaining error caps it too, which eases the nose onto the goal.
    const uint32_t limit = static_cast<uint32_t>(k) * 10226925u / static_cast<uint32_t>(d->airspeed);
    r = limit > 32767u ? 32767 : static_cast<int32_t>(limit);
    if (2 * ae < r) r = 2 * ae;
  }
  // Whole-number division makes skill count in steps: 100 gives 2 per tick unit, 50 to 99 gives 1,
  // and anything lower falls to the floor of 1 per call.
  int32_t a = static_cast<int16_t>(pel::Mul32(d->skill * 2048 / 102400, OM_TickLength));
  if (a < 1) a = 1;
  d->pitchRate = Approach(d->pitchRate, e > 0 ? r : -r, a);
}

void planeAITurnY_(void) {
  PlaneData* d = planeMe();
  pelObject& o = d->object3D->object;
  const int32_t e = Diff16(d->wantHeading, o.yaw);
  const int32_t ae = std::abs(e);
  if (ae < 65 && std::abs(d->yawRate) < 71) {
    o.yaw = static_cast<uint16_t>(d->wantHeading);
    d->yawRate = 0;
    return;
  }
  int32_t v = d->skill;
  if (d->steerFlags & PLANE_STEER_AIRBORNE) {
    // The limit shrinks with the remaining error and is not raised again here, so whoever starts a
    // new turn must set turnLimit anew.
    if (ae < d->turnLimit) d->turnLimit = static_cast<int16_t>(ae);
    v = 100;
  }
  const int32_t accel = static_cast<int16_t>(planeYawAcceleration_());
  int32_t a = pel::Mul32(pel::Mul32(accel, OM_TickLength), v) / 102400;
  if (a < 1) a = 1;
  d->yawRate = Approach(d->yawRate, e > 0 ? d->turnLimit : -d->turnLimit, a);
}

void planeAITurnZ_(void) {
  PlaneData* d = planeMe();
  pelObject& o = d->object3D->object;
  const int32_t tick = OM_TickLength;
  if (d->steerFlags & PLANE_STEER_WINGS_LEVEL) {
    d->wantRoll = 0;
    o.roll = 0;
  }
  // A wanted roll of 0 means no roll goal, not wings level: the bank then follows from the turn. A
  // real goal is approached at a quarter turn per 1024 ticks.
  if (d->wantRoll != 0) {
    const int32_t step = tick * 16384 / 1024;
    const int32_t e = Diff16(d->wantRoll, o.roll);
    if (std::abs(e) < step) o.roll = static_cast<uint16_t>(d->wantRoll);
    else o.roll = static_cast<uint16_t>(o.roll + (e > 0 ? step : -step));
    return;
  }
  if (o.roll == 0 && d->yawRate == 0) return;
  const int32_t q = pel::Mul32(d->yawRate, d->airspeed) / kTurnLoadDivisor;
  const int32_t bank = PELATAN(-q, 10);
  const int32_t e = Diff16(bank, o.roll);
  const int32_t ae = std::abs(e);
  // While turning, a roll within 2400 of the bank is left alone, since q moves in whole steps and
  // the bank jumps with it. With no yaw rate the bank is 0 and the wings come fully level.
  if (ae <= 2400 && d->yawRate != 0) return;
  int32_t c = 2 * ae;
  c = c < 65 ? 65 : c > 16384 ? 16384 : c;
  const int32_t step = c * tick / 1024;
  if (ae < step) o.roll = static_cast<uint16_t>(bank);
  else o.roll = static_cast<uint16_t>(o.roll + (e > 0 ? step : -step));
}

int32_t planeAICheckStall_(void) {
  PlaneData* d = planeMe();
  if (static_cast<uint32_t>(d->airspeed) >= static_cast<uint32_t>(kStallSpeed) || planeOnGround_()) return 0;
  pelObject& o = d->object3D->object;
  const int32_t dy = pel::Sub32(planePreviousPosition(d)[1], o.y);
  const int32_t f = d->fallSpeed / 16;
  int32_t fall = pel::Sub32(pel::Mul32(f, f), pel::Mul32(196200, dy) / 256);
  if (fall > 40000) fall = 40000;
  d->fallSpeed = fall;
  o.y = pel::Add32(o.y, pel::Mul32(fall, OM_TickLength) / 10240);
  // The fall turns into airspeed as far as the nose points down. With the fall at its cap of 40000
  // and the nose vertical, an airspeed just above 4550 is enough to recover.
  const int32_t v = pel::Add32(pel::Mul32(fall, PELSIN(o.pitch)) / 32767, d->airspeed);
  if (v > kStallRecovery) {
    d->behaviourTimer = 0;
    d->fallSpeed = 0;
    d->airspeedF = static_cast<float>(v);
    return 1;
  }
  // Dives just short of vertical (16384) and puts the next decision far off, so that no behaviour
  // overwrites the dive. Recovery sets the timer to 0 to hand control back.
  d->wantPitch = 16000;
  d->behaviourTimer = 32767;
  return 1;
}

void planeAISpeedChange_(void) {
  PlaneData* d = planeMe();
  const PlaneType& t = *d->planeType;
  const int32_t tick = OM_TickLength;
  const int32_t e = planeExcessEnergy_(d->airspeed, d->loadFactor);
  const float want = static_cast<float>(d->wantSpeed);
  const float mass = static_cast<float>(t.massFactor) * 1024.0f;
  float v = d->airspeedF;
  if (planeOnGround_()) {
    if (v > want) {
      v -= static_cast<float>(tick) * 4000.0f / 1024.0f;
      if (v < want) v = want;
    } else if (mass != 0.0f) {
      v += static_cast<float>(t.powerFactor) * 60.0f * static_cast<float>(tick) / mass;
    }
  } else {
    // Negative excess energy slows the aircraft even below its wanted speed, so a hard turn costs
    // speed. A surplus is used only while it is still too slow.
    if ((v < want || e < 0) && mass != 0.0f) {
      v += static_cast<float>(t.powerFactor) * static_cast<float>(e) * static_cast<float>(tick) / mass;
      if (v > want && e > 0) v = want;
    }
    if (v > want) {
      v -= static_cast<float>(tick) * 16000.0f / 1024.0f;
      if (v < want) v = want;
    }
    // Height is exchanged for speed after the wanted speed was applied, so a dive can exceed it
    // until the next tick brakes; only 0 and maxSpeed bind here.
    const int32_t gained = pel::Sub32(planePreviousPosition(d)[1], d->object3D->object.y);
    v += fflightAltitudeSpeedChange_(v, gained);
  }
  if (v < 0.0f) v = 0.0f;
  if (v > static_cast<float>(t.maxSpeed)) v = static_cast<float>(t.maxSpeed);
  d->airspeedF = v;
}

void planeAIBlackout_(void) {
  PlaneData* d = planeMe();
  const int32_t tick = OM_TickLength;
  if (d->loadFactor > 50 && d->mode != PLANE_MODE_BLACKED_OUT) {
    if (d->gReserve < 0) {
      d->mode = PLANE_MODE_BLACKED_OUT;
      return;
    }
    const int32_t over = d->loadFactor - 50;
    // The drain grows with the square of the load above 50: with a tick of 40, load 60 costs 40
    // and load 80 costs 360. Rest gives back one per tick unit up to 25000 at skill 100, also
    // while blacked out.
    d->gReserve -= over * over * tick / 100;
    if (d->gReserve < 2048) d->turnLimit = static_cast<int16_t>(std::abs(d->yawRate) - 512);
  } else if (d->gReserve < 15000 + 100 * d->skill) {
    d->gReserve += tick;
  }
}

void planeAddContrails_(void) {
  PlaneData* d = planeMe();
  pelObject& o = d->object3D->object;
  const char* points[2] = {"L_CONT", "R_CONT"};
  // Nothing shows up to a load of 20; 45 gives 100 and the top load of 80 gives 240. A point is
  // sent even at 0.
  int32_t intensity = 4 * d->loadFactor - 80;
  intensity = intensity < 0 ? 0 : intensity > 255 ? 255 : intensity;
  for (int side = 0; side < 2; ++side) {
    int32_t p[3];
    if (!PELGETPOINTPOSITION(&o, points[side], p)) continue;
    PELROTATEVECTOR(p, PELGETWORLDMATRIX(&o));
    p[0] = pel::Add32(p[0], o.x);
    p[1] = pel::Add32(p[1], o.y);
    p[2] = pel::Add32(p[2], o.z);
    // p lives only for this pass of the loop, so a receiver that keeps the point must copy it.
    OM_Send(d->contrails[side], OMSlot::ContrailPoint, reinterpret_cast<OM_Word>(p), intensity);
  }
}

double planePowerRatio_(double v) {
  const PlaneType& t = *planeMe()->planeType;
  if (t.massFactor == 0) return 0.0;
  return v * t.powerFactor / t.massFactor;
}

int32_t planeClimbPitch_(float speed, int32_t energy) {
  if (speed == 0.0f) return 0;
  const double v = speed;
  const double h = planePowerRatio_(energy);
  // Finds the pitch at which the power's speed gain h goes into height instead. Nose-up is
  // negative: speed 50000 with h = 2000 gives s of about -0.208 and a pitch near -2185, while h =
  // 0 gives level flight.
  double s = (v * v - (h + v) * (h + v)) * 5.09683995922528e-05 / v;
  // Beyond the steepest climb the arcsine has no value: hold it at vertical.
  if (s > 1.0) s = 1.0;
  if (s < -1.0) s = -1.0;
  return fmTrunc_(std::asin(s) * 32767.0 / 3.14159265358979323846);
}

int32_t planeYawAcceleration_(void) {
  const PlaneType& t = *planeMe()->planeType;
  // A type without mass gets 0 instead of a division by zero, and planeAITurnY_ then raises its
  // step to 1.
  if (t.massFactor == 0) return 0;
  return pel::Mul32(400000, t.agility) / t.massFactor;
}

}  // extern "C"

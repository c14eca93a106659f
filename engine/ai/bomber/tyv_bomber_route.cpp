// The TyvBomber's states in the air: keeping station in a formation or
// falling out of it, leading or flying alone along the route to the target
// and home, weaving away from fighters, and leaving the map; and the table
// of state handlers.
#include <algorithm>
#include <cstdlib>

#include "engine/ai/bomber/bomber_formation.h"
#include "engine/ai/bomber/tyv_bomber.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/flight_helpers.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

constexpr int32_t kFarFromLeader = 100000;
constexpr int32_t kStationTolerance = 1000;
constexpr int32_t kOffsetTolerance = 750;
constexpr int32_t kLeaveFormSpeed = 40240;
constexpr int32_t kFallenBehind = 30000;
constexpr int32_t kSlowest = 30000;
constexpr int32_t kPointReached = 5000;
constexpr int32_t kApproachSpeed = 50000;
constexpr int32_t kLeaderScan = 80000;
constexpr int32_t kEvadeScan = 60000;
constexpr int32_t kEvadeEscape = 200000;
// Angles count 65536 to the full turn, so this swings the course about 27 degrees to either side.
constexpr int16_t kWeave = 5000;
constexpr int32_t kExitReached = 10000;
constexpr int32_t kExit[3] = {0, -400000, 0};

// The 16-bit wrap gives the short way round between two angles: 100 minus 65500 is -65400, which
// wraps to 136, a small turn rather than almost a full circle.
int16_t Diff16(int32_t a, int32_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a - b)); }
int32_t Sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

void Position(const pelObject& o, int32_t* out) {
  out[0] = o.x;
  out[1] = o.y;
  out[2] = o.z;
}

// Callers use the result at once, so the id has to be live; the handlers test it with OM_IsLive
// first.
const pelObject* MainObject(ObjectId id) {
  return reinterpret_cast<const pelObject*>(OM_Send(id, OMSlot::GetMain3DObject));
}
const pelObject* Object3D(ObjectId id) { return reinterpret_cast<const pelObject*>(OM_Send(id, OMSlot::Get3DObject)); }

// The heading toward a horizontal offset replaces the wanted one when they
// differ by more than the margin.
void HeadFor(TyvBomberData* d, const int32_t* delta, int32_t margin) {
  const int32_t h = PELATAN(delta[0], delta[2]);
  // Small differences leave the old heading standing, so the wanted course does not twitch with
  // each tiny change of bearing.
  if (std::abs(Diff16(h, d->desiredHeading)) > margin) d->desiredHeading = static_cast<int16_t>(h);
}

bool OnBombRun(const TyvBomberData* d) { return OM_IsLive(d->target) && d->target == d->destination; }

// Toward a point: climbs and dives within the state's limits, never lower
// than terrain following asks; level once over the target of a bomb run.
void SteerToward(TyvBomberData* d, const int32_t* point) {
  const pelObject& o = d->object3D->object;
  const int32_t own[3] = {o.x, o.y, o.z};
  int32_t delta[3];
  const int32_t length = vectorDeltaLengthXZ_(point, own, delta);
  const bool leader = d->state == BOMBER_LEADER;
  // World y grows downward and a positive pitch points the nose down. A negative bound is
  // therefore the climb limit and a positive one the dive limit; a leader gets the gentler pair.
  const int32_t candidate = Clamp(PELATAN(delta[1], length), leader ? -1500 : -2500, leader ? 1500 : 2000);
  tyvBomberHoldAltitude_();
  // Terrain following has to run before this line, which compares with the pitch it left. The
  // smaller value is the more nose-up one, so the route can ask for a steeper climb but not for a
  // deeper dive.
  d->desiredPitch = static_cast<int16_t>(std::min<int32_t>(candidate, d->desiredPitch));
  if (OnBombRun(d)) {
    const int32_t height = HeightAt(o.x, o.z) - o.y;
    // Closer in than it is high, the bomber would have to dive steeply at the target: at height
    // 20000 and 15000 out it flies level instead. This also overrides the terrain-following pitch.
    if (std::max(std::abs(d->clearance), height) > length) d->desiredPitch = 0;
  }
  HeadFor(d, delta, 4);
}

void LeaderLost(TyvBomberData* d) {
  OM_Send(d->missionObject, OMSlot::LeaderLost);
  if (OM_IsLive(d->formation)) OM_Send(d->formation, OMSlot::LeaderLost);
  // Cleared last, because the message above still needs the id. The state is left to the caller.
  d->formation = OM_NO_OBJECT;
}

void RouteFinished(TyvBomberData* d) {
  OM_Send(d->missionObject, OMSlot::RouteFinished);
  if (OM_IsLive(d->formation)) OM_Send(d->formation, OMSlot::RouteFinished);
}

// Home to a runway beacon: ask for the approach near the approach point.
// true when it was granted (the state has changed).
bool HomeApproach(TyvBomberData* d, const int32_t* beacon, int32_t* aim) {
  const pelObject& o = d->object3D->object;
  d->runway = d->destination;
  const int32_t r = iflightTurnRadius_(kApproachSpeed, d->turnLimit);
  int32_t offset[3] = {};
  // The approach point lies four turn radii out but at least 240000: a radius of 70000 gives
  // 280000, one of 50000 gives the minimum.
  tyvBomberApproachOffset_(d->destination, offset, std::max(4 * r, 240000));
  // The aim is rewritten even when the approach is not granted, so the route then steers for the
  // approach point and not for the beacon itself.
  for (int i = 0; i < 3; ++i) aim[i] = beacon[i] + offset[i];
  const int32_t own[3] = {o.x, o.y, o.z};
  // A bomber already turning near its limit may circle the point without getting within 20000, so
  // its turn radius is added: with a radius of 15000 it may ask from 35000.
  const int32_t threshold = std::abs(d->yawRate) > d->turnLimit - 10 ? r + 20000 : 20000;
  if (vectorDistanceXZ_(own, aim) >= threshold) return false;
  if (OM_Send(d->runway, OMSlot::IlsApproach, d->runway) == 0) return false;
  if (d->state == BOMBER_LONE) {
    d->handlerTimer = 0;
    d->state = BOMBER_GOTO_RUNWAY;
  } else {
    LeaderLost(d);
    d->state = BOMBER_LEAVE_FORM;
    d->handlerTimer = 0;
  }
  return true;
}

}  // namespace

extern "C" {

// Indexed by state, so the order must follow the state enumeration. Handlers that serve two
// states, such as station keeping and route flying, read the state again to tell them apart.
TyvBomberStateHandler tyvBomberStates[BOMBER_STATE_COUNT] = {
    tyvBomberInForm_,  tyvBomberFlyRoute_,   tyvBomberEvade_,   tyvBomberInForm_, tyvBomberGotoRunway_,
    tyvBomberFlyRoute_, tyvBomberTakeOff_,   tyvBomberLanding_, tyvBomberTouchDown_, tyvBomberGoAway_,
    tyvBomberTaxi_,    tyvBomberTouchDown_, tyvBomberDead_};

void tyvBomberInForm_(void) {
  TyvBomberData* d = tyvBomberMe();
  if (!OM_IsLive(d->formationLeader)) {
    d->state = BOMBER_GOTO_RUNWAY;
    return;
  }
  const pelObject& o = d->object3D->object;
  const BomberType& t = *d->type;
  const pelObject* leader = MainObject(d->formationLeader);
  const int32_t own[3] = {o.x, o.y, o.z};
  int32_t at[3];
  Position(*leader, at);
  int32_t delta[3];
  const int32_t horizontal = vectorDeltaLengthXZ_(at, own, delta);
  const bool leaving = d->state == BOMBER_LEAVE_FORM;

  // Beyond this distance the station is ignored and the early return skips all the fine
  // corrections below.
  if (horizontal > kFarFromLeader) {
    // Far behind: straight at the leader at full speed. A bomber falling
    // out of the formation that far back has left it.
    d->turnLimit = 2048;
    d->commandedSpeed = t.maxSpeed;
    HeadFor(d, delta, 12);
    d->desiredPitch = static_cast<int16_t>(Clamp(PELATAN(delta[1], horizontal), -2500, 2000));
    if (leaving) {
      d->commandedSpeed = kLeaveFormSpeed;
      d->state = BOMBER_GOTO_RUNWAY;
    }
    return;
  }

  int32_t station[3] = {o.x, o.y, o.z};
  bomberFormStationPoint_(d->formationLeader, d->leaderStation, d->station, station);
  // The leader's pitch, heading and speed are the baseline. Within tolerance of the station they
  // are flown unchanged; otherwise the corrections below are added to them.
  d->desiredPitch = static_cast<int16_t>(leader->pitch);
  d->desiredHeading = static_cast<int16_t>(leader->yaw);
  const int32_t v = static_cast<int32_t>(OM_Send(d->formationLeader, OMSlot::MySpeed));
  d->commandedSpeed = v;
  const int32_t r = std::abs(static_cast<int32_t>(OM_Send(d->formationLeader, OMSlot::MyTurnRate)));
  d->turnLimit = static_cast<int16_t>(std::max(r, 800));
  int32_t lon = 0;
  const int32_t distance = vectorDeltaLength_(station, own, delta);
  if (distance > kStationTolerance) {
    d->handlerTimer = 128;
    // The offset is turned into the bomber's own axes: this is the sideways part, and the
    // lengthwise part further down is positive when the station lies ahead.
    const int32_t lat = vectorRotatedX_(delta[0], delta[2], o.yaw);
    if (std::abs(lat) > kOffsetTolerance) {
      d->desiredHeading = static_cast<int16_t>(d->desiredHeading +
                                               Sign(lat) * tyvBomberStationCorrection_(lat, PELSIN(1536), d->speed));
      if (v < d->speed || r > 800) {
        // A leader at a standstill gives no ratio: the floor holds.
        const int64_t limit = v == 0 ? 0 : int64_t{d->speed} * r * 3 / 2 / v;
        // The limit is one and a half times the leader's turn rate, scaled by the speed ratio:
        // speed 40000 against 32000 and a rate of 1000 give 1875. The product is 64-bit because it
        // can pass the 32-bit range.
        d->turnLimit = static_cast<int16_t>(std::clamp<int64_t>(limit, 800, 32767));
      } else {
        d->turnLimit = 1200;
      }
    }
    lon = vectorRotatedZ_(delta[0], delta[2], o.yaw);
    if (std::abs(lon) > kOffsetTolerance) {
      const int32_t a = t.acceleration;
      // The speed change grows with the square root of the gap, so a distant station does not
      // demand a wild change. With acceleration 30 and a gap of 8100, the root of 3600 is 60 and
      // the step 1800. The acceleration is a divisor and must not be zero.
      const int32_t step = static_cast<int32_t>(static_cast<uint16_t>(PELSQRT(static_cast<uint32_t>(
                               int64_t{std::abs(lon)} * 40 / (3 * a))))) *
                           a;
      d->commandedSpeed = Clamp(d->commandedSpeed + Sign(lon) * step, kSlowest, t.maxSpeed);
    }
    if (std::abs(delta[1]) > kOffsetTolerance) {
      const int32_t pitch =
          d->desiredPitch + Sign(delta[1]) * tyvBomberStationCorrection_(delta[1], PELSIN(1024), d->speed) / 4;
      // Each direction needs just its own cap: a station below pushes the nose down to 2000 at
      // most, one above pulls it up to -2500 at most.
      d->desiredPitch = static_cast<int16_t>(delta[1] > 0 ? std::min(pitch, 2000) : std::max(pitch, -2500));
    }
  }
  if (leaving) {
    // Replaces the speed worked out above, while the lengthwise offset still counts: once the
    // station is more than 30000 ahead, the bomber has dropped out and heads for a runway.
    d->commandedSpeed = kLeaveFormSpeed;
    if (lon > kFallenBehind) d->state = BOMBER_GOTO_RUNWAY;
  }
}

void tyvBomberFlyRoute_(void) {
  TyvBomberData* d = tyvBomberMe();
  const bool leader = d->state == BOMBER_LEADER;
  d->commandedSpeed = d->type->cruiseSpeed;
  d->turnLimit = static_cast<int16_t>(leader ? 800 : 2048);
  tyvBomberScanForThreats_(kLeaderScan);
  // While a drop is running the wanted heading and pitch stay as they were, which keeps the run
  // steady. The threat scan above still takes place.
  if (d->dropTimer > 0) return;

  int32_t aim[3];
  if (OnBombRun(d)) {
    if (d->payloadLoad == 0) {
      // Without a target this is no longer a bomb run, so the next call does not report the end of
      // the route from here again.
      d->target = OM_NO_OBJECT;
      OM_Send(d->missionObject, OMSlot::RouteFinished);
      return;
    }
    Position(*Object3D(d->target), aim);
    // If this starts the drop, the steering below still runs once more in this call and sets the
    // course that is then held.
    tyvBomberReleaseTest_(aim);
  } else if (OM_IsLive(d->destination)) {
    Position(*Object3D(d->destination), aim);
    if (bIsILS_(d->destination)) {
      const int32_t beacon[3] = {aim[0], aim[1], aim[2]};
      if (HomeApproach(d, beacon, aim)) return;
    } else {
      const pelObject& o = d->object3D->object;
      const int32_t own[3] = {o.x, o.y, o.z};
      if (vectorDistanceXZ_(own, aim) < kPointReached) {
        d->destination = OM_NO_OBJECT;
        RouteFinished(d);
      }
    }
  } else {
    tyvBomberCheckRunway_();
    d->handlerTimer = 0;
    return;
  }
  SteerToward(d, aim);
}

void tyvBomberEvade_(void) {
  TyvBomberData* d = tyvBomberMe();
  if (!OM_IsLive(d->destination)) {
    tyvBomberCheckRunway_();
    return;
  }
  // A bomb run must not be flown weaving, and without a live gunner target there is nothing to
  // evade. The test also protects the position lookup that follows.
  if (d->target == d->destination || !OM_IsLive(d->gunnerTarget)) {
    d->state = BOMBER_LONE;
    return;
  }
  const pelObject& o = d->object3D->object;
  const int32_t own[3] = {o.x, o.y, o.z};
  int32_t at[3];
  Position(*Object3D(d->gunnerTarget), at);
  if (vectorDistance_(own, at) > kEvadeEscape) {
    d->gunnerTarget = OM_NO_OBJECT;
    d->state = BOMBER_LONE;
    return;
  }
  Position(*Object3D(d->destination), at);
  int32_t delta[3];
  vectorDeltaLengthXZ_(at, own, delta);
  // The weave is centred on the course to the destination, so the bomber still makes its way
  // there: for a course of 16384 it alternates between 11384 and 21384. This handler sets no pitch
  // or speed of its own.
  const int32_t h = PELATAN(delta[0], delta[2]);
  d->turnLimit = 2048;
  // Once the last weave is flown out, weave across the course the other way.
  if (std::abs(Diff16(o.yaw, d->desiredHeading)) < 200)
    d->desiredHeading = static_cast<int16_t>(d->yawRate > 0 ? h - kWeave : h + kWeave);
  tyvBomberScanForThreats_(kEvadeScan);
}

void tyvBomberGoAway_(void) {
  TyvBomberData* d = tyvBomberMe();
  d->commandedSpeed = d->type->cruiseSpeed;
  const pelObject& o = d->object3D->object;
  const int32_t own[3] = {o.x, o.y, o.z};
  int32_t delta[3];
  // Distance and heading use x and z alone, so the exit's height plays no part: the bomber leaves
  // within 10000 of the map's origin, at whatever altitude it holds.
  if (vectorDeltaLengthXZ_(kExit, own, delta) > kExitReached) {
    HeadFor(d, delta, 12);
    tyvBomberHoldAltitude_();
  } else {
    // Removed without a destruction report, since it left rather than being lost.
    tyvBomberRemove_();
  }
}

}  // extern "C"

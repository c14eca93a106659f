// The Plane at a runway, whose beacon (an ILS, object kind 14) marks the
// touchdown aim point and the runway heading: the take-off run and climb-out
// (mode 10), the approach to the beacon (6), the glide path down to
// touchdown (8), the roll-out past the beacon to a standstill (9, 34) and
// the taxi to a parking spot (22). Airframe family 2 raises its gear after
// take-off and lowers it at touchdown.
#include <algorithm>
#include <cstdlib>

#include "engine/ai/plane.h"
#include "engine/ai/plane_internal.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/flight_helpers.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

// plane_class.cpp defines the same bit for planes set up on the ground, so the two values have to
// stay equal.
constexpr uint32_t kOnGroundMark = 2;  // bit of the caller data word
constexpr int32_t kTaxiSpeed = 960;
constexpr int32_t kRotationSpeed = 52880;
constexpr int32_t kApproachSpeed = 70000;
constexpr int32_t kRollSpeed = 37520;
// Distance from the beacon, back along the approach path, of the point that planeIlsApproach_
// steers to.
constexpr int32_t kApproachPoint = 160000;
// Heights grow toward negative y, so a positive pitch is nose down; 2000 of the 65536 units in a
// circle is about 11 degrees.
constexpr int16_t kGlidePitch = 2000;
constexpr int32_t kWheelDefault = 100;
// In the order of PlaneData's gearObjects as planeSetup_ fills them: index i here must name the
// point where part i belongs.
constexpr const char* kGearPoints[3] = {"RLGP", "LLGP", "MLGP"};

// The wheel lies below the origin at a positive y, so ground minus this value is the origin height
// that rests the wheel on the ground.
int32_t WheelHeight(pelObject& o) {
  int32_t wheel[3];
  return PELGETPOINTPOSITION(&o, "L_WHEEL", wheel) ? wheel[1] : kWheelDefault;
}

// Passes a fixed 50 where the attack modes pass a value looked up in the energy table.
int32_t TurnRate50(const PlaneData* d) {
  return planeTurnRate(d->airspeed, 50, static_cast<int16_t>(d->object3D->object.pitch), d->pitchRate);
}

const pelObject* Beacon(ObjectId id) {
  const GameObject3D* g = planeMainObject(id);
  return g ? &g->object : nullptr;
}

// Asks the beacon for the runway; granted, the landing begins.
bool AskForRunway(PlaneData* d) {
  // A refusal changes nothing, so the plane keeps flying the approach and asks again at a later
  // decision.
  if (OM_Send(d->destination, OMSlot::IlsApproach) == 0) return false;
  d->mode = PLANE_MODE_LANDING;
  d->behaviourTimer = 0;
  return true;
}

}  // namespace

extern "C" {

// Works in two stages, lining up and then running. Without a beacon it returns with the goals
// untouched and the mode still take-off, so it waits for a runway. A destination that is a beacon
// is adopted as the home runway, which planeTaxi_ later reports to.
void planeTakeOff_(void) {
  PlaneData* d = planeMe();
  ObjectId runway = OM_NO_OBJECT;
  if (planeValid(d->homeRunway) && bIsILS_(d->homeRunway)) {
    runway = d->homeRunway;
  } else if (planeValid(d->destination) && bIsILS_(d->destination)) {
    d->homeRunway = d->destination;
    runway = d->destination;
  }
  const pelObject* beacon = runway != OM_NO_OBJECT ? Beacon(runway) : nullptr;
  if (!beacon) return;
  pelObject& o = d->object3D->object;
  const PlaneType& t = *d->planeType;
  const int16_t r = static_cast<int16_t>(beacon->yaw);
  d->turnLimit = 4096;
  d->steerFlags = 0x47;
  // Lining up: turn on the spot at walking pace.
  if (std::abs(planeAngleDiff(o.yaw, r)) >= 4 && d->airspeed <= kTaxiSpeed) {
    d->wantPitch = 0;
    d->wantSpeed = kTaxiSpeed;
    d->wantHeading = r;
    d->behaviourTimer = static_cast<int16_t>(d->behaviourTimer / 4);
    return;
  }
  // A plane already faster than kTaxiSpeed also comes here when it is off the heading: it steers
  // back while accelerating instead of stopping to line up.
  d->wantHeading = r;
  d->wantSpeed = t.maxSpeed;
  if (d->airspeed <= kRotationSpeed) {
    d->wantPitch = 0;
    return;
  }
  d->wantPitch = -2000;
  const int32_t ground = HeightAt(o.x, o.z);
  // Smaller y is higher: with the ground at -5000 this holds once y is below -6000.
  if (o.y < ground - 1000) {
    o.data &= ~kOnGroundMark;
    if (t.kind == 2)
      for (pelObject* part : d->gearObjects)
        if (part) PELDETACHOBJECT(part);
  }
  if (o.y < ground - 15000 && planeExcessEnergy_(d->airspeed, d->loadFactor) > 0) {
    // The mode changes before the message goes out, so planeOnGround_ already answers 0 while the
    // controller handles TookOff.
    d->mode = PLANE_MODE_TRANSIT;
    OM_Send(d->controller, OMSlot::TookOff);
    planeNextTask_();
    d->behaviourTimer = 0;
  }
}

// Steers to a point on the approach path well short of the beacon and asks for the runway on
// either of two grounds: the plane is already lined up, or it is too near that point to turn onto
// it. If the beacon is gone the task is dropped.
void planeIlsApproach_(void) {
  PlaneData* d = planeMe();
  const pelObject* beacon = planeValid(d->destination) ? Beacon(d->destination) : nullptr;
  if (!beacon) {
    planeNextTask_();
    return;
  }
  pelObject& o = d->object3D->object;
  // Upper bound for the speed worked out from the distance below; a maxSpeed of 555000 gives
  // 346875.
  const int32_t slowest = d->planeType->maxSpeed * 5 / 8;
  d->steerFlags = PLANE_STEER_AIRBORNE;
  d->wantSpeed = slowest;
  d->turnLimit = static_cast<int16_t>(TurnRate50(d));
  const int32_t p[3] = {beacon->x, beacon->y, beacon->z};
  // Points from the beacon back toward arriving aircraft: the runway heading turned by half a
  // circle and raised by 2000. A runway heading of 0x4000 gives 0xC000.
  const uint16_t approach[3] = {static_cast<uint16_t>(-2000), static_cast<uint16_t>(beacon->yaw + 32768), 0};
  int32_t g[3] = {p[0], p[1], p[2]};
  // Projecting the beacon along the path and then subtracting its position leaves the bare
  // direction of the path, as the cone test needs.
  PELPROJECTPOINT(g, approach, 32767);
  for (int i = 0; i < 3; ++i) g[i] -= p[i];
  int32_t v[3] = {};
  OM_Send(OM_MyId, OMSlot::MyDirection, reinterpret_cast<OM_Word>(v));
  const int32_t toBeacon[3] = {p[0] - o.x, p[1] - o.y, p[2] - o.z};
  const int32_t fromBeacon[3] = {-toBeacon[0], -toBeacon[1], -toBeacon[2]};
  // The cone test is given the squared cosine: for 2000 units the cosine is about 0.98 and its
  // square about 0.96.
  const double c = PELCOS(2000) / 32767.0;
  const auto c2 = static_cast<float>(c * c);
  // Inside both cones (the beacon within 2000 of the flight direction, the
  // aircraft within 2000 of the approach path): ask for the runway.
  if (bVectorInCone_(v, toBeacon, c2) && bVectorInCone_(g, fromBeacon, c2) && AskForRunway(d)) return;
  int32_t a[3] = {p[0], p[1], p[2]};
  PELPROJECTPOINT(a, approach, kApproachPoint);
  d->wantSpeed = kApproachSpeed;
  const int32_t dist = vectorDistance_(a, &o.x);
  // Inside its turning radius plus 20000 the plane can no longer be sure of turning onto the
  // point. After a refusal it goes on steering to the same point.
  if (dist < iflightTurnRadius_(d->airspeed, d->turnLimit) + 20000 && AskForRunway(d)) return;
  if (dist < 300000)
    d->wantSpeed = std::max(kApproachSpeed, std::min(slowest, kApproachSpeed + planeClosingIncrement_(dist)));
  planeSteerToPoint_(a);
  planeScanAhead_();
}

// Starts from the plain glide attitude and runway heading and adds corrections for the offset from
// the glide path. Touchdown mode needs a pitch from 1488 to 2512, a heading within 128 of the
// runway's and a sideways error below 800. Height is not tested, because planeRollOut_ flies the
// rest of the way down to the beacon.
void planeLanding_(void) {
  PlaneData* d = planeMe();
  const pelObject* beacon = planeValid(d->destination) ? Beacon(d->destination) : nullptr;
  if (!beacon) {
    planeNextTask_();
    return;
  }
  pelObject& o = d->object3D->object;
  d->wantSpeed = kApproachSpeed;
  d->steerFlags = PLANE_STEER_NO_GROUND_CHECK | PLANE_STEER_AIRBORNE;
  d->turnLimit = static_cast<int16_t>(TurnRate50(d));
  const uint16_t reverse = static_cast<uint16_t>(beacon->yaw + 32768);
  const int32_t dx = beacon->x - o.x, dz = beacon->z - o.z;
  // The glide-path point abreast of the aircraft, aimed two radii above the
  // beacon.
  int32_t a[3] = {beacon->x, beacon->y - 2 * planeBoundingRadius(d), beacon->z};
  // How far out the aircraft is, measured along the reversed runway heading, so the aim point
  // slides in along the path together with it.
  const int32_t out = vectorRotatedZ_(-dx, -dz, reverse);
  const uint16_t approach[3] = {static_cast<uint16_t>(-2000), reverse, 0};
  PELPROJECTPOINT(a, approach, out);
  d->wantPitch = kGlidePitch;
  d->wantHeading = static_cast<int16_t>(beacon->yaw);
  const int32_t off[3] = {a[0] - o.x, a[1] - o.y, a[2] - o.z};
  // Stays 0 when the aircraft is within 1200 of the aim point, which then meets the sideways
  // condition for touchdown.
  int32_t lateral = 0;
  if (vectorDistance_(a, &o.x) > 1200) {
    d->behaviourTimer = static_cast<int16_t>(d->behaviourTimer / 4);
    lateral = vectorRotatedX_(off[0], off[2], o.yaw);
    if (std::abs(lateral) > 900) {
      const int32_t turn = 2 * planeOffsetAngle_(std::abs(lateral), static_cast<uint16_t>(planeYawAcceleration_()));
      d->wantHeading = static_cast<int16_t>(d->wantHeading + (lateral < 0 ? -turn : turn));
    }
    // A positive offset means the path lies below: the dive steepens, up to 6000. Above, the dive
    // is eased down to a climb of 4000, and what dive remains is halved: a dip of 500 turns 2000
    // into 1500 and then 750.
    if (std::abs(off[1]) > 900) {
      const int32_t dip = planeOffsetAngle_(std::abs(off[1]), 2048);
      d->wantPitch = static_cast<int16_t>(d->wantPitch + (off[1] < 0 ? -dip : dip));
      if (off[1] > 0) {
        d->wantPitch = static_cast<int16_t>(std::min<int32_t>(d->wantPitch, 6000));
      } else {
        d->wantPitch = static_cast<int16_t>(std::max<int32_t>(d->wantPitch, -4000));
        if (d->wantPitch > 0) d->wantPitch = static_cast<int16_t>(d->wantPitch / 2);
      }
    }
  }
  // Touchdown: the glide attitude, lined up with the runway, on its line.
  if (std::abs(planeAngleDiff(o.pitch, kGlidePitch)) < 513 && std::abs(planeAngleDiff(o.yaw, beacon->yaw)) < 129 &&
      std::abs(lateral) < 800) {
    d->mode = PLANE_MODE_TOUCHDOWN;
    o.data |= kOnGroundMark;
    if (d->planeType->kind == 2)
      for (int i = 0; i < 3; ++i)
        if (d->gearObjects[i]) PELATTACHOBJECTAT(d->gearObjects[i], &o, kGearPoints[i]);
  }
}

// Serves both touchdown and roll-out. While the beacon is ahead it descends toward it; once the
// beacon is behind, it raises the nose, settles the wheels on the ground and brakes to a
// standstill.
void planeRollOut_(void) {
  PlaneData* d = planeMe();
  const pelObject* beacon = planeAlive(d->destination) ? Beacon(d->destination) : nullptr;
  if (!beacon) {
    planeNextTask_();
    return;
  }
  pelObject& o = d->object3D->object;
  d->turnLimit = 512;
  d->steerFlags = PLANE_STEER_NO_GROUND_CHECK | PLANE_STEER_AIRBORNE;
  int32_t delta[3];
  const int32_t h = vectorDeltaLengthXZ_(&beacon->x, &o.x, delta);
  int32_t forward[3];
  objectForwardVector_(forward, &o);
  if (bVectorInFront_(forward, delta)) {
    // Aims one bounding radius above the beacon, never diving more steeply than the glide pitch.
    d->wantPitch = static_cast<int16_t>(std::min<int32_t>(kGlidePitch, PELATAN(delta[1] - planeBoundingRadius(d), h)));
    d->wantSpeed = kRollSpeed;
    return;
  }
  d->mode = PLANE_MODE_ROLL_OUT;
  d->wantPitch = -2000;
  d->steerFlags |= PLANE_STEER_WINGS_LEVEL;
  const int32_t w = WheelHeight(o);
  const int32_t ground = HeightAt(o.x, o.z);
  // True once the wheel is within 100 of the ground or below it. With the ground at -5000 and a
  // wheel height of 300, a y of -5400 or more is set to -5300. The sum is 64-bit so that it cannot
  // overflow.
  if (int64_t{o.y} + w + 100 >= ground) {
    d->wantPitch = 0;
    d->wantSpeed = 0;
    o.y = ground - w;
    if (d->airspeed == 0) {
      // Changing the mode here keeps Landed from being sent again by later calls of the roll-out.
      d->mode = PLANE_MODE_TAXI;
      OM_Send(d->controller, OMSlot::Landed);
    }
  }
}

void planeTaxi_(void) {
  PlaneData* d = planeMe();
  const pelObject* spot = nullptr;
  if (planeValid(d->parkingSpot)) {
    const auto* g = reinterpret_cast<const GameObject3D*>(OM_Send(d->parkingSpot, OMSlot::Get3DObject));
    spot = g ? &g->object : nullptr;
  }
  if (!spot) return;  // waits where it stopped
  pelObject& o = d->object3D->object;
  d->turnLimit = 4096;
  d->steerFlags = 0x43;
  d->wantPitch = 0;
  o.y = HeightAt(o.x, o.z) - WheelHeight(o);
  int32_t delta[3];
  const int32_t dist = vectorDeltaLengthXZ_(&spot->x, &o.x, delta);
  if (dist < 500) {
    d->wantSpeed = 0;
    d->wantHeading = static_cast<int16_t>(o.yaw);
    // Forgetting the spot makes later calls return early, so TaxiDone is sent once per assigned
    // spot and the zero speed goal stays.
    d->parkingSpot = OM_NO_OBJECT;
    OM_Send(d->homeRunway, OMSlot::TaxiDone);
    return;
  }
  const int32_t heading = PELATAN(delta[0], delta[2]);
  // More than 2000 units (about 11 degrees) off the spot it crawls, so that the turn is made
  // before it speeds up.
  d->wantSpeed = std::abs(planeAngleDiff(heading, o.yaw)) > 2000 ? kTaxiSpeed : 10000;
  d->wantHeading = static_cast<int16_t>(heading);
}

}  // extern "C"

// The TyvBomber at the airfield: lining up and taking off, taxiing to a
// point, flying to the home runway and onto its approach, the glide path,
// touchdown, flare and roll-out. The runway is a beacon (kind 14) whose
// position is the touchdown point and whose heading the landing direction.
#include <algorithm>
#include <cstdlib>

#include "engine/ai/bomber/tyv_bomber.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/flight_helpers.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

constexpr int32_t kTaxiSpeed = 960;
constexpr int32_t kTaxiFast = 10000;
constexpr int32_t kRotateSpeed = 40240;
constexpr int16_t kRotatePitch = -1250;
constexpr int32_t kAirborne = 6000;
constexpr int32_t kTaxiArrived = 600;
constexpr int32_t kApproachSpeed = 75000;
constexpr int32_t kSlowEnough = 80120;
constexpr int32_t kGlideSpeed = 50000;
constexpr int32_t kRollOutSpeed = 31280;
constexpr int32_t kRunwayScan = 90000;
constexpr int16_t kGlidePitch = 2000;
constexpr int16_t kFlarePitch = -1500;

int16_t Diff16(int32_t a, int32_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a - b)); }
int32_t Sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

pelObject* MainObject(ObjectId id) { return reinterpret_cast<pelObject*>(OM_Send(id, OMSlot::GetMain3DObject)); }
const pelObject* Object3D(ObjectId id) { return reinterpret_cast<const pelObject*>(OM_Send(id, OMSlot::Get3DObject)); }

void Position(const pelObject& o, int32_t* out) {
  out[0] = o.x;
  out[1] = o.y;
  out[2] = o.z;
}

int32_t Radius(TyvBomberData* d) { return tyvBomberCollisionObject(d)->boundingRadius; }

// The y of the "L_WHEEL" point: how far the wheels hang below the origin.
int32_t WheelDepth(pelObject& o) {
  int32_t wheel[3];
  return PELGETPOINTPOSITION(&o, "L_WHEEL", wheel) ? wheel[1] : 100;
}

void GearUp(TyvBomberData* d) {
  if (d->rightGear) PELDETACHOBJECT(d->rightGear);
  if (d->leftGear) PELDETACHOBJECT(d->leftGear);
}

void GearDown(TyvBomberData* d) {
  pelObject& o = d->object3D->object;
  if (d->rightGear && !d->rightGear->parent) PELATTACHOBJECTAT(d->rightGear, &o, "R_GEAR");
  if (d->leftGear && !d->leftGear->parent) PELATTACHOBJECTAT(d->leftGear, &o, "L_GEAR");
}

}  // namespace

extern "C" {

void tyvBomberTakeOff_(void) {
  TyvBomberData* d = tyvBomberMe();
  pelObject& o = d->object3D->object;
  tyvBomberMarkPropellers_();
  const uint16_t runwayHeading = MainObject(d->runway)->yaw;
  d->turnLimit = 4096;
  if (std::abs(Diff16(o.yaw, runwayHeading)) >= 32) {
    // Onto the runway heading at taxi speed first.
    d->desiredPitch = 0;
    d->commandedSpeed = kTaxiSpeed;
    d->desiredHeading = static_cast<int16_t>(runwayHeading);
    d->handlerTimer = 128;
    return;
  }
  d->desiredHeading = static_cast<int16_t>(runwayHeading);
  d->commandedSpeed = d->type->maxSpeed;
  if (d->speed <= kRotateSpeed) {
    d->desiredPitch = 0;
    return;
  }
  d->desiredPitch = kRotatePitch;
  if (int64_t{HeightAt(o.x, o.z)} - kAirborne <= o.y) return;
  o.data &= ~BOMBER_ON_GROUND_MARK;
  GearUp(d);
  if (OM_IsLive(d->formationLeader)) {
    d->state = d->formationLeader == OM_MyId ? BOMBER_LEADER : BOMBER_IN_FORM;
  } else if (OM_IsLive(d->destination) && !bIsILS_(d->destination)) {
    d->state = BOMBER_LONE;
  } else {
    d->state = BOMBER_GOTO_RUNWAY;
  }
  OM_Send(d->missionObject, OMSlot::TakeOffComplete);
}

void tyvBomberTaxi_(void) {
  TyvBomberData* d = tyvBomberMe();
  if (!OM_IsLive(d->taxiPoint)) return;
  pelObject& o = d->object3D->object;
  o.data |= BOMBER_ON_GROUND_MARK;
  tyvBomberMarkPropellers_();
  d->turnLimit = 4096;
  d->desiredPitch = 0;
  const int32_t own[3] = {o.x, o.y, o.z};
  int32_t point[3];
  Position(*Object3D(d->taxiPoint), point);
  int32_t delta[3];
  if (vectorDeltaLengthXZ_(point, own, delta) < kTaxiArrived) {
    d->commandedSpeed = 0;
    d->desiredHeading = static_cast<int16_t>(o.yaw);
    d->taxiPoint = OM_NO_OBJECT;
    OM_Send(d->runway, OMSlot::TaxiComplete);
    OM_Send(d->missionObject, OMSlot::TaxiComplete);
    return;
  }
  const int32_t h = PELATAN(delta[0], delta[2]);
  // Slow while turning, faster once pointing at the point.
  d->commandedSpeed = std::abs(Diff16(h, o.yaw)) > 2000 ? kTaxiSpeed : kTaxiFast;
  d->desiredHeading = static_cast<int16_t>(h);
}

void tyvBomberGotoRunway_(void) {
  TyvBomberData* d = tyvBomberMe();
  if (!bIsILS_(d->destination)) {
    tyvBomberCheckRunway_();
    return;
  }
  // Bombs still aboard go before the landing.
  if (d->payloadLoad > 0 && d->payloadKind == BOMBER_PAYLOAD_BOMBS) d->dropTimer = 250;
  d->turnLimit = 2048;
  pelObject& o = d->object3D->object;
  const int32_t own[3] = {o.x, o.y, o.z};
  int32_t beacon[3];
  Position(*Object3D(d->destination), beacon);

  // Inside the approach cone, pointing at the beacon: straight onto the
  // glide path, when the beacon grants the approach.
  if (d->speed < kSlowEnough && OM_Send(d->destination, OMSlot::IlsApproach, d->destination) != 0) {
    int32_t u[3] = {};
    tyvBomberApproachOffset_(d->destination, u, 32767);
    int32_t b[3];
    for (int i = 0; i < 3; ++i) b[i] = own[i] - beacon[i];
    const float c = static_cast<float>(PELCOS(2000));
    const float cosSquared = c * c * 9.3137942e-10f;
    const int32_t bearing = PELATAN(-b[0], -b[2]);
    if (bVectorInCone_(u, b, cosSquared) && std::abs(Diff16(bearing, o.yaw)) < 1000) {
      d->state = BOMBER_LANDING;
      return;
    }
  }

  // Else by way of the approach point, low and slow enough there.
  const int32_t r = iflightTurnRadius_(kApproachSpeed, d->turnLimit);
  int32_t offset[3] = {};
  tyvBomberApproachOffset_(d->destination, offset, std::max(4 * r, 240000));
  int32_t aim[3];
  for (int i = 0; i < 3; ++i) aim[i] = beacon[i] + offset[i];
  int32_t delta[3];
  const int32_t length = vectorDeltaLengthXZ_(aim, own, delta);
  const int32_t threshold = std::abs(d->yawRate) > d->turnLimit - 10 ? r + 20000 : 20000;
  if (length < threshold && std::abs(delta[1]) < 20000 && d->speed < kSlowEnough) {
    d->state = BOMBER_LANDING;
    return;
  }
  // Slows to the approach speed in time: the turn radius ahead, or the
  // distance it takes to brake.
  const int32_t a = d->type->acceleration;
  const int64_t brake = int64_t{(d->speed - kApproachSpeed) / (20 * a)} * (d->speed * 3 / 2);
  const int64_t near = std::max<int64_t>(iflightTurnRadius_(d->speed, d->turnLimit) + 20000, brake);
  d->commandedSpeed = near > length ? kApproachSpeed : d->type->cruiseSpeed;
  const int32_t h = PELATAN(delta[0], delta[2]);
  if (std::abs(Diff16(h, d->desiredHeading)) > 12) d->desiredHeading = static_cast<int16_t>(h);
  tyvBomberHoldAltitude_();
  tyvBomberScanForThreats_(kRunwayScan);
}

void tyvBomberLanding_(void) {
  TyvBomberData* d = tyvBomberMe();
  if (!OM_IsLive(d->destination)) {
    tyvBomberCheckRunway_();
    d->state = BOMBER_GOTO_RUNWAY;
    return;
  }
  d->commandedSpeed = kGlideSpeed;
  d->turnLimit = 2048;
  pelObject& o = d->object3D->object;
  const int32_t own[3] = {o.x, o.y, o.z};
  const pelObject* runway = MainObject(d->destination);
  const uint16_t heading = runway->yaw;
  int32_t d0[3];
  int32_t at[3];
  Position(*runway, at);
  vectorDeltaLength_(at, own, d0);
  // The glide-path point abeam of the bomber: as far out along the approach
  // axis as the bomber, on the 11-degree path that ends two radii above
  // the touchdown point.
  const uint16_t back = static_cast<uint16_t>(heading + 0x8000);
  int32_t glide[3] = {runway->x, runway->y - 2 * Radius(d), runway->z};
  const int32_t out = vectorRotatedZ_(-d0[0], -d0[2], back);
  const uint16_t path[3] = {static_cast<uint16_t>(-2000), back, 0};
  PELPROJECTPOINT(glide, path, out);
  d->desiredPitch = kGlidePitch;
  d->desiredHeading = static_cast<int16_t>(heading);
  int32_t delta[3];
  int32_t lat = 0;
  if (vectorDeltaLength_(glide, own, delta) > 1000) {
    d->handlerTimer = 128;
    lat = vectorRotatedX_(delta[0], delta[2], o.yaw);
    if (std::abs(lat) > 750)
      d->desiredHeading = static_cast<int16_t>(
          d->desiredHeading + Sign(lat) * 2 * tyvBomberStationCorrection_(lat, PELSIN(1536), d->speed));
    if (std::abs(delta[1]) > 750) {
      int32_t pitch =
          d->desiredPitch + Sign(delta[1]) * tyvBomberStationCorrection_(delta[1], PELSIN(1024), d->speed);
      if (delta[1] > 0) {
        pitch = std::min(pitch, 2000);
      } else {
        pitch = std::max(pitch, -2500);
        if (pitch > 0) pitch /= 2;
      }
      d->desiredPitch = static_cast<int16_t>(pitch);
    }
  }
  if (std::abs(Diff16(o.pitch, kGlidePitch)) < 513 && std::abs(Diff16(o.yaw, heading)) < 129 && std::abs(lat) < 800) {
    d->state = BOMBER_TOUCH_DOWN;
    d->desiredHeading = static_cast<int16_t>(heading);
    GearDown(d);
  }
}

void tyvBomberTouchDown_(void) {
  TyvBomberData* d = tyvBomberMe();
  if (!OM_IsLive(d->destination)) {
    tyvBomberCheckRunway_();
    d->state = BOMBER_GOTO_RUNWAY;
    return;
  }
  pelObject& o = d->object3D->object;
  tyvBomberMarkPropellers_();
  o.data |= BOMBER_ON_GROUND_MARK;
  d->turnLimit = 512;
  const int32_t own[3] = {o.x, o.y, o.z};
  int32_t at[3];
  Position(*MainObject(d->destination), at);
  int32_t delta[3];
  const int32_t length = vectorDeltaLengthXZ_(at, own, delta);
  int32_t forward[3];
  objectForwardVector_(forward, &o);
  if (bVectorInFront_(forward, delta)) {
    // Down to the touchdown point.
    d->desiredPitch = static_cast<int16_t>(std::min(PELATAN(delta[1] - Radius(d), length), 2000));
    d->commandedSpeed = kRollOutSpeed;
    return;
  }
  d->desiredPitch = static_cast<int16_t>(std::max<int32_t>(d->desiredPitch, 1500));
  d->handlerTimer = 128;
  const int32_t wheel = WheelDepth(o);
  if (int64_t{HeightAt(o.x, o.z)} - (int64_t{o.y} + wheel) >= 1200) return;
  // The wheels are near: flare, and once on the ground stop.
  d->state = BOMBER_FLARE_UP;
  d->desiredPitch = kFlarePitch;
  const int32_t ground = HeightAt(o.x, o.z);
  if (int64_t{ground} - (int64_t{o.y} + wheel) >= 100) return;
  d->desiredPitch = 0;
  d->commandedSpeed = 0;
  o.y = ground - wheel;
  if (d->speed != 0) return;
  d->state = BOMBER_TAXYING;
  OM_Send(d->missionObject, OMSlot::LandingComplete);
  OM_Send(d->runway, OMSlot::LandingComplete);
}

}  // extern "C"

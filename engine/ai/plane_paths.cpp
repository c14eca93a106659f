// The Plane's flight-path helpers: the energy and climb tables, the best
// climb, height keeping, steering to a point, the forward scan, the
// collision-avoidance hold, and the closing-speed and offset corrections
// that the approach and formation behaviours use.
#include <cmath>
#include <cstdlib>

#include "engine/ai/ai_neighbours.h"
#include "engine/ai/plane.h"
#include "engine/ai/plane_internal.h"
#include "engine/objects/vector_maths.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/units/weapons/flight_helpers.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"
#include "pel/scene/fixed_point.h"

namespace {

constexpr int32_t kSpeedFloor = 32400;  // the bottom of the speed bands
constexpr int32_t kBands = 64;
constexpr int32_t kGroundClearance = 15000;
constexpr int32_t kClimbFractions = 64 * 64;

int32_t Clamp(int64_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : static_cast<int32_t>(v); }

int32_t Energy(const PlaneData* d, int32_t level, int32_t s, int32_t a) {
  level = Clamp(level, 0, 8);
  return d->energyTable->values[level * 4096 + s * 64 + a];
}

}  // namespace

// A type whose top speed leaves no band width reads band 0.
int32_t planeSpeedBand(const PlaneType& t, int32_t speed) {
  const int32_t width = (t.maxSpeed - kSpeedFloor) / kBands;
  if (width == 0) return 0;
  return Clamp((int64_t{speed} - kSpeedFloor) / width, 0, kBands - 1);
}

int32_t planeHeightBand(const PlaneType& t, int32_t y) {
  const int32_t width = t.ceiling / kBands;
  if (width == 0) return 0;
  return Clamp(int64_t{y} / width, 0, kBands - 1);
}

// The helper's square root would take a negative radicand as a huge unsigned
// number and give a wild rate: a load factor no greater than the gravity
// and pitch-rate term allows no turn.
int32_t planeTurnRate(int32_t speed, int32_t loadFactor, int32_t pitch, int32_t pitchRate) {
  if (speed < 313 && speed > -313) return 0;
  const int64_t gravity = int64_t{PELCOS(pitch)} * 10 / 32767 - int64_t{pitchRate} * speed / 10227772;
  if (int64_t{loadFactor} * loadFactor <= gravity * gravity) return 0;
  return iflightTurnRate_(speed, loadFactor, pitch, pitchRate);
}

extern "C" {

// The lower level is weighted by the remainder and the upper by ten minus
// it: the tables were made for this weighting.
int32_t planeExcessEnergy_(int32_t speed, int32_t loadFactor) {
  const PlaneData* d = planeMe();
  const PlaneType& t = *d->planeType;
  const int32_t s = planeSpeedBand(t, speed);
  const int32_t a = planeHeightBand(t, d->object3D->object.y);
  const int32_t g = loadFactor / 10, r = loadFactor % 10;
  if (r == 0) return Energy(d, g - 1, s, a);
  return (Energy(d, g - 1, s, a) * r + Energy(d, g, s, a) * (10 - r)) / 10;
}

void planeClimbSetting_(void) {
  PlaneData* d = planeMe();
  const PlaneType& t = *d->planeType;
  const int32_t a = planeHeightBand(t, d->object3D->object.y);
  const int32_t f = d->climbTable->values[kClimbFractions + a];
  d->wantSpeed = pel::Add32(pel::Mul32(t.maxSpeed - kSpeedFloor, f) / 64, 33400);
  const int32_t e = planeExcessEnergy_(d->airspeed, d->loadFactor);
  if (static_cast<uint32_t>(d->wantSpeed) - 200u > static_cast<uint32_t>(d->airspeed)) {
    if (e <= 2) d->wantPitch = 2000;
    else d->wantPitch = static_cast<int16_t>(planeClimbPitch_(d->airspeedF, e / 2) + 100);
  } else {
    d->wantPitch = static_cast<int16_t>(planeClimbPitch_(static_cast<float>(d->wantSpeed), e) + 100);
  }
}

// A speed below the bottom of the bands wraps to a huge band and reads the
// top band.
int16_t planeClimbLimit_(int16_t pitch) {
  const PlaneData* d = planeMe();
  const PlaneType& t = *d->planeType;
  const uint32_t width = static_cast<uint32_t>((t.maxSpeed - kSpeedFloor) / kBands);
  uint32_t s = width == 0 ? 0 : static_cast<uint32_t>(d->airspeed - kSpeedFloor) / width;
  if (s > kBands - 1) s = kBands - 1;
  const int32_t a = planeHeightBand(t, d->object3D->object.y);
  const int16_t limit = d->climbTable->values[s * 64 + a];
  return limit > pitch ? limit : pitch;
}

void planeHeightControl_(int32_t dy) {
  PlaneData* d = planeMe();
  const pelObject& o = d->object3D->object;
  if (std::abs(dy) < 300) {
    d->wantPitch = 0;
    return;
  }
  const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(d->airspeed) / 32767u);
  if (dy >= 0) {
    const int32_t lim = pel::Mul32(pel::Mul32(v, PELSIN(6000)), 5) / 10;
    if (dy >= lim) {
      d->wantPitch = 6000;
      d->wantSpeed = d->planeType->maxSpeed;
    } else {
      d->wantPitch = static_cast<int16_t>(int64_t{dy} * 6000 / lim);
    }
    return;
  }
  planeClimbSetting_();
  const int32_t pitch = static_cast<int16_t>(o.pitch);
  if (d->wantPitch == 2000) {
    d->turnLimit = static_cast<int16_t>(planeTurnRate(d->airspeed, 20, pitch, d->pitchRate));
    return;
  }
  if (d->airspeed > d->wantSpeed) {
    const int32_t e1 = planeExcessEnergy_(d->airspeed, 10);
    const int32_t e2 = planeExcessEnergy_(d->airspeed, 20);
    const int32_t n = e1 - e2 < e1 / 3 || e1 == e2 ? 20 : 12;
    d->turnLimit = static_cast<int16_t>(planeTurnRate(d->airspeed, n, pitch, d->pitchRate));
  }
  const int32_t lim = pel::Mul32(pel::Mul32(v, PELSIN(pitch)), 4) / 10;
  if (dy > lim) d->wantPitch = static_cast<int16_t>(int64_t{d->wantPitch} * dy / lim);
}

void planeSteerToPoint_(int32_t* point) {
  PlaneData* d = planeMe();
  const pelObject& o = d->object3D->object;
  const int32_t floor = pel::Sub32(HeightAt(o.x, o.z), kGroundClearance);
  if (floor < point[1]) point[1] = floor;
  const int32_t dx = pel::Sub32(point[0], o.x);
  const int32_t dy = pel::Sub32(point[1], o.y);
  const int32_t dz = pel::Sub32(point[2], o.z);
  const int32_t h = PELATAN(dx, dz);
  if (std::abs(int32_t{static_cast<int16_t>(static_cast<uint16_t>(d->wantHeading - h))}) > 12)
    d->wantHeading = static_cast<int16_t>(h);
  if (std::abs(dy) <= 500) d->wantPitch = 0;
  else planeHeightControl_(dy);
}

void planeScanAhead_(void) {
  PlaneData* d = planeMe();
  pelObject& o = d->object3D->object;
  const int32_t half = static_cast<int32_t>(d->sensor->searchRange / 2);
  int32_t forward[3];
  objectForwardVector_(forward, &o);
  int32_t point[3] = {o.x, o.y, o.z};
  vectorAddScaled_(point, forward, half);
  lookInAreaForTypes_(point, &o, half, 0x70, nullptr);
  d->scanState = 2;
}

void planeAvoidCollision_(void) {
  PlaneData* d = planeMe();
  if (!OM_IsLive(d->avoidObject)) {
    d->avoidObject = OM_NO_OBJECT;
    d->avoidTimer = 0;
    return;
  }
  const pelObject& o = d->object3D->object;
  d->steerFlags = PLANE_STEER_NO_LOOKAHEAD;
  d->turnLimit = static_cast<int16_t>(planeTurnRate(d->airspeed, 90, static_cast<int16_t>(o.pitch), 0));
  const int32_t r = planeBoundingRadius(d);
  auto* other = reinterpret_cast<pelObject*>(OM_Send(d->avoidObject, OMSlot::GetMain3DObject));
  bool hold = false;
  if (other) {
    const int32_t x = PELGETMAXEXTENT(other);
    const int32_t own[3] = {o.x, o.y, o.z};
    const int32_t at[3] = {other->x, other->y, other->z};
    int32_t delta[3];
    const int32_t dist = vectorDeltaLength_(at, own, delta);
    if (dist <= 15000) {
      int32_t direction[3] = {};
      OM_Send(OM_MyId, OMSlot::MyDirection, reinterpret_cast<OM_Word>(direction));
      hold = bVectorInFront_(direction, delta) || int64_t{dist} <= int64_t{x} + r;
    }
  }
  if (!hold) {
    d->avoidTimer = 0;
    d->avoidObject = OM_NO_OBJECT;
  }
}

// A negative acceleration closes nothing: it counts as none.
int32_t planeClosingIncrement_(int32_t distance) {
  const PlaneData* d = planeMe();
  const PlaneType& t = *d->planeType;
  const int32_t e = planeExcessEnergy_(d->airspeed, 10);
  int32_t k = t.massFactor == 0 ? 0 : pel::Mul32(t.powerFactor, e) / (t.massFactor * 10);
  if (k < 0) k = 0;
  const int32_t m = pel::Mul32(3200, k) / pel::Add32(k, 1600);
  const uint32_t s = PELSQRT(static_cast<uint32_t>(std::abs(distance)) * static_cast<uint32_t>(m)) & 0xFFFF;
  return static_cast<int32_t>(30 * s / 4);
}

// The sideways speed w that corrects the offset is held to the speed itself,
// where the along-track speed becomes 0.
int32_t planeOffsetAngle_(int32_t offset, uint16_t angle) {
  const PlaneData* d = planeMe();
  const double v = d->airspeed;
  const double a = v * (PELSIN(angle) / 32767.0) / 40.0;
  const double product = std::fabs(static_cast<double>(offset)) * a;
  int32_t w = product > 0.0 ? fmTrunc_(std::sqrt(product)) : 0;
  if (w > d->airspeed) w = d->airspeed;
  const int32_t u = fmTrunc_(std::sqrt(v * v - static_cast<double>(w) * w) / 10.0);
  return PELATAN(w, u);
}

}  // extern "C"

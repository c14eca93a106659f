// Flight-physics and perception routines of the AI aircraft.
#include "engine/units/weapons/flight_helpers.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/objects/class_registry.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/ground/sam_bursts.h"
#include "engine/units/unit_neighbours.h"
#include "pel/pel.h"

namespace {

constexpr int32_t kCell = 65536;
constexpr int32_t kMaxTurnRadius = 2000000;
constexpr int32_t kBeaconKind = 14;
constexpr int32_t kAirborneHeight = 1000;
constexpr int32_t kFixAge = 16;  // ms, the age of a fresh fix

pelObject* MainObject(ObjectId id) { return reinterpret_cast<pelObject*>(OM_Send(id, OMSlot::GetMain3DObject)); }

// The main 3D object of a live object, else null.
const GameObject3D* LiveObject(ObjectId id) {
  if (!OM_IsLive(id)) return nullptr;
  return reinterpret_cast<const GameObject3D*>(MainObject(id));
}

int32_t GroundAtCorner(int32_t column, int32_t row) {
  const uint32_t index = (static_cast<uint32_t>(row) * 512 + static_cast<uint32_t>(column)) & 0x3FFFF;
  return _HeightTable[_HeightData[index]];
}

// Truncates toward zero, saturating: a near-axis line's slope makes the
// steps along the other axis enormous.
int32_t Truncate(float value) {
  if (!(value > -2147483520.0f)) return -2147483647;
  if (!(value < 2147483520.0f)) return 2147483647;
  return static_cast<int32_t>(value);
}

// The load factor's gravity and pitch-rate term.
int32_t GravityTerm(int32_t speed, int32_t pitch, int32_t pitchRate) {
  return static_cast<int32_t>(int64_t{PELCOS(pitch)} * 10 / 32767 - int64_t{pitchRate} * speed / 10227772);
}

}  // namespace

extern "C" {

void terrainHeightAlongLine_(const int32_t* a, const int32_t* b, int32_t* out, float maxDistance) {
  assert(_HeightData && _HeightTable);
  int32_t dx = b[0] - a[0];
  int32_t dz = b[2] - a[2];
  if (dx == 0) dx = 1;
  if (dz == 0) dz = 1;
  float slope = static_cast<float>(dz) / static_cast<float>(dx);
  if (slope == 0.0f) slope = 1e-6f;
  if (maxDistance >= 0.1f) {
    const float length = std::sqrt(static_cast<float>(dx) * dx + static_cast<float>(dz) * dz);
    if (length > maxDistance) {
      dx = static_cast<int32_t>(dx * maxDistance / length);
      dz = static_cast<int32_t>(dz * maxDistance / length);
      // The short side of a near-axis line keeps its unit, as above: at 0 the
      // walk would end in its first cell.
      if (dx == 0) dx = b[0] < a[0] ? -1 : 1;
      if (dz == 0) dz = b[2] < a[2] ? -1 : 1;
    }
  }
  out[0] = 0;
  out[1] = 1;
  out[2] = 0;
  int32_t cx = 0, cz = 0;
  for (;;) {
    const int32_t x = a[0] + cx, z = a[2] + cz;
    const int32_t i = x / kCell, j = z / kCell;
    int32_t h = GroundAtCorner(i, j);
    for (int32_t corner : {GroundAtCorner(i + 1, j), GroundAtCorner(i, j + 1), GroundAtCorner(i + 1, j + 1)})
      if (corner < h) h = corner;
    if (h < out[1]) {
      out[0] = x;
      out[1] = h;
      out[2] = z;
    }
    // Distance to the next cell border on each axis, one unit over it.
    const int32_t bx = dx > 0 ? (i + 1) * kCell - x + 1 : i * kCell - x - 1;
    const int32_t bz = dz > 0 ? (j + 1) * kCell - z + 1 : j * kCell - z - 1;
    // Done once the walk has passed the end on either axis, or when the end
    // lies inside this cell on both.
    if (std::abs(dx) <= std::abs(cx) || std::abs(dz) <= std::abs(cz) ||
        (std::abs(dx - cx) < std::abs(bx) && std::abs(dz - cz) < std::abs(bz)))
      return;
    const int32_t xForBz = Truncate(bz / slope);
    if (std::abs(bx) <= std::abs(xForBz)) {
      cx += bx;
      cz += Truncate(bx * slope);
    } else {
      cz += bz;
      cx += xForBz;
    }
  }
}

int32_t bIsILS_(ObjectId id) {
  const GameObject3D* o = LiveObject(id);
  return o && (o->kind & OBJ_KIND_MASK) == kBeaconKind ? 1 : 0;
}

int32_t bObjectAirborne_(ObjectId id) {
  const GameObject3D* o = LiveObject(id);
  if (!o) return 0;
  const int32_t kind = o->kind & OBJ_KIND_MASK;
  if (kind < 4 || kind > 6) return 0;
  return int64_t{o->object.y} - HeightAt(o->object.x, o->object.z) < -kAirborneHeight ? 1 : 0;
}

int32_t iflightTurnRadius_(int32_t speed, int32_t turnRate) {
  if (turnRate == 0) return kMaxTurnRadius;
  const double r = speed * 32767.0 / (turnRate * 31.41592654);
  return r >= kMaxTurnRadius ? kMaxTurnRadius : static_cast<int32_t>(r);
}

float fflightAltitudeSpeedChange_(float speed, int32_t climb) {
  return static_cast<float>(std::sqrt(double{speed} * speed - climb * 196200.0) - speed);
}

int32_t iflightTurnRate_(int32_t speed, int32_t loadFactor, int32_t pitch, int32_t pitchRate) {
  if (speed == 0) return 0;
  const int32_t e = GravityTerm(speed, pitch, pitchRate);
  const uint32_t s = PELSQRT(static_cast<uint32_t>(loadFactor * loadFactor - e * e)) & 0xFFFF;
  const int32_t divisor = static_cast<int32_t>(int64_t{22} * speed / 6867);
  assert(divisor != 0);
  return static_cast<int32_t>(int64_t{32767} * s / divisor);
}

uint16_t iflightG_(int32_t speed, int32_t turnRate, int32_t pitch, int32_t pitchRate) {
  const int32_t e = GravityTerm(speed, pitch, pitchRate);
  const int32_t u = static_cast<int32_t>(int64_t{turnRate} * speed / 10227772);
  return static_cast<uint16_t>(PELSQRT(static_cast<uint32_t>(e * e + u * u)));
}

int32_t iflightRatio_(int32_t a, int32_t b, int32_t c) {
  assert((b - c) / 64 != 0);
  return (a - c) / ((b - c) / 64);
}

int32_t iflightDivide64_(int32_t a, int32_t b) {
  assert(b / 64 != 0);
  return a / (b / 64);
}

// Searches from the highest load factor down: a layer below the last one
// that stayed short of the value is passed over.
int32_t iflightEnergyLookup_(int32_t a, const int8_t* table, int32_t value, int32_t c) {
  int32_t previous = -200;
  for (int32_t k = 9; k >= 1; --k) {
    const int32_t e = table[(k - 1) * 4096 + a * 64 + c];
    if (e < previous) continue;
    if (e < value) {
      previous = e;
      continue;
    }
    return e == value ? 10 * k : 10 * k + 10 * (e - value) / (e - previous);
  }
  return 11;
}

void aiTargetClear_(TargetTrack* track) {
  track->target = OM_NO_OBJECT;
  track->oldest = 0;
  track->newest = 0;
}

void aiShiftTimers_(TargetTrack* track, int32_t ms) {
  for (TargetFix& fix : track->fixes) fix.age += ms;
}

// While the ring fills the oldest fix stays in slot 0; once it is full the
// oldest is the slot after the newest.
void aiTargetTakeFix_(TargetTrack* track, ObjectId target) {
  if (track->target == OM_NO_OBJECT) {
    track->oldest = 0;
    track->newest = 0;
    track->target = target;
  } else {
    ++track->newest;
    if (track->oldest > 0 && ++track->oldest == TARGET_TRACK_FIXES) track->oldest = 0;
    if (track->newest == TARGET_TRACK_FIXES) {
      track->newest = 0;
      track->oldest = 1;
    }
  }
  TargetFix& fix = track->fixes[track->newest];
  fix.turnRate = static_cast<int16_t>(OM_Send(target, OMSlot::MyTurnRate));
  fix.speed = static_cast<int32_t>(OM_Send(target, OMSlot::MySpeed));
  fix.age = kFixAge;
  const pelObject* o = MainObject(target);
  fix.position[0] = o ? o->x : 0;
  fix.position[1] = o ? o->y : 0;
  fix.position[2] = o ? o->z : 0;
  std::memset(fix.direction, 0, sizeof fix.direction);
  OM_Send(target, OMSlot::MyDirection, reinterpret_cast<OM_Word>(fix.direction));
}

// From the oldest fix: its direction turned at its turn rate for its age, the
// position moved along the mean of the old and turned directions; then
// averaged with where the target is now, while it lives.
void aiTargetPredict_(const TargetTrack* track, int32_t* position, int32_t* direction) {
  const TargetFix& s = track->fixes[track->oldest];
  std::memcpy(position, s.position, 3 * sizeof(int32_t));
  std::memcpy(direction, s.direction, 3 * sizeof(int32_t));
  const uint16_t turn = static_cast<uint16_t>(int64_t{s.turnRate} * s.age / 1024);
  if (turn != 0) {
    const uint16_t angles[3] = {0, turn, 0};
    int32_t m[9];
    PELGENERATE3DMATRIX(m, angles);
    PELROTATEVECTOR(direction, m);
  }
  for (int i = 0; i < 3; ++i)
    position[i] = static_cast<int32_t>(position[i] + (static_cast<double>(s.direction[i]) + direction[i]) * s.speed * s.age /
                                                         671088640.0);
  if (track->target == OM_NO_OBJECT || !OM_IsLive(track->target)) return;
  const auto* now = reinterpret_cast<const pelObject*>(OM_Send(track->target, OMSlot::Get3DObject));
  int32_t heading[3] = {};
  OM_Send(track->target, OMSlot::MyDirection, reinterpret_cast<OM_Word>(heading));
  if (now) {
    const int32_t at[3] = {now->x, now->y, now->z};
    for (int i = 0; i < 3; ++i) position[i] = static_cast<int32_t>((int64_t{position[i]} + at[i]) / 2);
  }
  for (int i = 0; i < 3; ++i) direction[i] = static_cast<int32_t>((int64_t{direction[i]} + heading[i]) / 2);
}

void effectsSpawnWreck_(const int32_t* position, ObjectId source) {
  // The word the wreck's callers pass is the blast's size.
  explosion2Spawn_(position, nullptr, static_cast<int32_t>(source), EXPLOSION2_GROUND_BLAST);
  int32_t velocity[3];
  objectGetVelocity_(velocity, OM_MyId);
  // The burst puts its point on the ground; the caller's position stays.
  int32_t at[3] = {position[0], position[1], position[2]};
  fragmentBurstSmall_(at, velocity);
}

int32_t bAnglesWithinMyCone_(uint16_t pitch, uint16_t yaw, int32_t c, int32_t d) {
  const int32_t half = PELATAN(d, c) / 2;
  const pelObject& own = classCurrentObject->object;
  return std::abs(int32_t{static_cast<int16_t>(pitch - own.pitch)}) < half &&
                 std::abs(int32_t{static_cast<int16_t>(yaw - own.yaw)}) < half
             ? 1
             : 0;
}

uint32_t iRandomUpTo_(uint32_t n) {
  assert(n != 0xFFFFFFFFu);
  return PELRND() % (n + 1);
}

}  // extern "C"

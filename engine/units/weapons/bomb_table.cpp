// The bomb table and the ballistic path of a free-fall bomb. The bomb object
// follows the same path the predictions use, so a prediction and the real
// fall agree.
#include <cmath>

#include "engine/units/weapons/bomb.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"

namespace {

constexpr double kGuidedSeeker = 0.8726646261111111;  // 50 degrees
constexpr double kGravityPerMs = 9.81;                // speed units per ms
constexpr double kGravityPerSecond = 9810.0;
// The search halves its interval this many times at most.
constexpr int kMaxSearchRounds = 64;

const BombType kRows[BOMB_TYPE_COUNT] = {
    {0, 0.98, 0, 2000, 300, 6, 1, 0, 0, "Mk-82.3dw"},
    {1, 0.97, 0, 3000, 500, 7, 1, 0, 0, "Mk-82.3dw"},
    {2, 0.96, 0, 4000, 1000, 8, 1, 0, 0, "Mk-84.3dw"},
    {3, 0.95, 30, 4000, 1000, 8, 0, kGuidedSeeker, 1.01, "Gbu-10.3dw"},
    {4, 0.97, 30, 3000, 250, 6, 0, kGuidedSeeker, 0.98, "Gbu-10.3dw"},
    {5, 0.96, 30, 3000, 500, 7, 0, kGuidedSeeker, 0.98, "Gbu-10.3dw"},
    {6, 0.93, 0, 2500, 300, 10, 1, 0, 0, "Durandal.3dw"},
    {7, 0.95, 0, 24000, 3000, 3, 1, 0, 0, "Scd_1_m.3dw"},
    {8, 0.9, 0, 24000, 4000, 2, 1, 0, 0, "Mk-84.3dw"},
    {9, 0.98, 0, 2000, 1000, 5, 1, 0, 0, "bomb.3dw"},
    {10, 0.9, 0, 20000, 30, 4, 1, 0, 0, "Cbu-87.3dw"},
    {11, 0.98, 0, 2000, 1000, 5, 1, 0, 0, "Aim-120.3dw"},
};

// Time in ms for the vertical speed to reach the terminal speed.
double TimeToTerminal(double vs) { return std::fabs(vs - BOMB_TERMINAL_SPEED) * 1000.0 / kGravityPerSecond; }

// Upper bound of the fall time: the fall to sea level from height h = -y.
double FallTimeToSeaLevel(double vs, double h) {
  const double tT = TimeToTerminal(vs);
  const double dT = (vs + BOMB_TERMINAL_SPEED) / 2.0 * tT * 0.0001;
  if (h >= dT) return tT + (h - dT) * 10000.0 / BOMB_TERMINAL_SPEED;
  if (vs >= BOMB_TERMINAL_SPEED) {
    // A bomb faster than the terminal speed slows towards it; from too high
    // for the slowing formula the root has no solution and tT bounds it.
    const double r = BOMB_TERMINAL_SPEED * BOMB_TERMINAL_SPEED - 196200.0 * h;
    if (r < 0) return tT;
    return (BOMB_TERMINAL_SPEED + std::sqrt(r)) * 1000.0 / kGravityPerSecond;
  }
  // Below sea level there is nothing left to fall.
  const double r = vs * vs + 196200.0 * (h < 0 ? 0.0 : h);
  const double t = (std::sqrt(r) - vs) * 1000.0 / kGravityPerSecond;
  return t > 0 ? t : 0.0;
}

}  // namespace

extern "C" {

BombType bombTypes[BOMB_TYPE_COUNT];

void bombBuildTable_(void) {
  for (int i = 0; i < BOMB_TYPE_COUNT; ++i) bombTypes[i] = kRows[i];
}

const BombType* bombTypeRow_(int32_t index) {
  if (index < 0 || index >= BOMB_TYPE_COUNT) index = BOMB_GENERIC_ROW;
  return &kRows[index];
}

const char* bombTypeShapeFile_(uint8_t bombType) { return bombTypeRow_(bombType)->shape; }

void bombPositionAt_(const int32_t* release, const uint16_t* angles, double vs, double hs, double t, int32_t* out,
                     int8_t type) {
  const double tT = TimeToTerminal(vs);
  double d;
  if (t < tT) {
    const double vt = vs <= BOMB_TERMINAL_SPEED ? vs + kGravityPerMs * t : vs - kGravityPerMs * t;
    d = (vs + vt) / 2.0 * t;
  } else {
    d = (BOMB_TERMINAL_SPEED + vs) / 2.0 * tT + BOMB_TERMINAL_SPEED * (t - tT);
  }
  out[0] = release[0];
  out[1] = release[1] + static_cast<int32_t>(d * 0.0001);
  out[2] = release[2];
  const double drag = bombTypeRow_(type)->drag;
  const int32_t h = static_cast<int32_t>((std::pow(drag, t / 1000.0) - 1.0) * hs / std::log(drag) * 0.1);
  const uint16_t yawOnly[3] = {0, angles[1], 0};
  PELPROJECTPOINT(out, yawOnly, h);
}

double bombBallistics_(const int32_t* position, const uint16_t* angles, double speed, int32_t* out, int8_t type) {
  double hs = speed, vs = 0;
  if (angles[0] != 0) {
    hs = speed * PELCOS(angles[0]) / 32767.0;
    vs = speed * PELSIN(angles[0]) / 32767.0;
  }
  double lo = 0, hi = FallTimeToSeaLevel(vs, -static_cast<double>(position[1]));
  double mid = 0;
  int32_t p[3] = {position[0], position[1], position[2]};
  int32_t g = HeightAt(p[0], p[2]);
  for (int round = 0; round < kMaxSearchRounds; ++round) {
    mid = (lo + hi) / 2.0;
    bombPositionAt_(position, angles, vs, hs, mid, p, type);
    g = HeightAt(p[0], p[2]);
    if (g > p[1])
      lo = mid;
    else
      hi = mid;
    if (hi - lo <= 2.0) break;
  }
  out[0] = p[0];
  out[1] = g;
  out[2] = p[2];
  return mid;
}

double bombPredictImpact_(const int32_t* position, const uint16_t* angles, double speed, int32_t* out, int8_t type) {
  return bombBallistics_(position, angles, speed, out, type);
}

int32_t bombBlastRadius_(int8_t type) { return static_cast<int32_t>(bombTypeRow_(type)->blastRadius) / 2; }

}  // extern "C"

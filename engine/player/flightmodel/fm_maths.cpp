/*
 * Computes the numbers a flight-model step is built from: air properties at an altitude, rotation
 * matrices from angles and back, one-step integration, table interpolation and small vector and
 * matrix operations. Some functions update the caller's AircraftState, while the rest work on
 * plain arrays and numbers; step length and sea-level values come from globals. An attitude step
 * runs through fmAttitudeMatrix_ and matMul_, then fmAngle2Pi_ and fmAsin_. The table lookups
 * index through fmTrunc_, so a NaN still yields a defined index.
 */
#include "engine/player/flightmodel/fm_maths.h"

#include <algorithm>
#include <climits>
#include <cmath>

// --- Atmosphere ------------------------------------------------------------------

void fmAtmosphere_(AircraftState* s) {
  const float h = s->position[2];
  const double seaLevelRankine = static_cast<double>(fmSeaLevelTemperature) + 459.7;
  float theta;
  if (h > 36089.0f) {
    // Above the tropopause the values are absolute: they do not follow the
    // sea-level temperature and pressure of the initial conditions.
    const double e = std::exp(-4.807993e-05 * (static_cast<double>(h) - 36089.0));
    theta = static_cast<float>(390.0 / seaLevelRankine);
    s->ambientTemperature = 390.0f;
    s->airDensity = static_cast<float>(0.0007061 * e);
    s->airPressure = static_cast<float>(6.683 * e);
    s->speedOfSound = 968.5f;
  } else {
    theta = static_cast<float>(1.0 + static_cast<double>(fmLapseRate) * h / seaLevelRankine);
    s->ambientTemperature = static_cast<float>(theta * seaLevelRankine);
    s->airDensity = static_cast<float>(std::pow(static_cast<double>(theta), 4.25602188) * fmSeaLevelDensity);
    s->airPressure = static_cast<float>(std::pow(static_cast<double>(theta), 5.25602188) * fmSeaLevelPressure);
    s->speedOfSound = static_cast<float>(std::sqrt(2405.0 * s->ambientTemperature));
  }
  s->temperatureRatio = theta;
  // The divisors are fixed at 29.92 and 0.002377, so with another sea-level pressure or density
  // the ratios at altitude 0 differ from 1.
  s->pressureRatio = static_cast<float>(s->airPressure * 0.03342245989304813);
  s->densityRatio = static_cast<float>(s->airDensity * 420.6983592763988);
}

// --- Attitude --------------------------------------------------------------------

void fmAttitudeMatrix_(float heading, float pitch, float bank, float m[9]) {
  const double sp = std::sin(static_cast<double>(heading)), cp = std::cos(static_cast<double>(heading));
  const double st = std::sin(static_cast<double>(pitch)), ct = std::cos(static_cast<double>(pitch));
  const double sf = std::sin(static_cast<double>(bank)), cf = std::cos(static_cast<double>(bank));
  // The first column is the body's x axis in world axes; heading 90° at level pitch makes elements
  // 0 and 3 equal 0 and −1. fmStepAttitude_ reads the angles back from elements 0, 3, 6, 7 and 8,
  // so a changed sign or order here must be matched there.
  m[0] = static_cast<float>(cp * ct);
  m[1] = static_cast<float>(cp * st * sf + sp * cf);
  m[2] = static_cast<float>(sp * sf - cp * st * cf);
  m[3] = static_cast<float>(-sp * ct);
  m[4] = static_cast<float>(cp * cf - sp * st * sf);
  m[5] = static_cast<float>(sp * st * cf + cp * sf);
  m[6] = static_cast<float>(st);
  m[7] = static_cast<float>(-ct * sf);
  m[8] = static_cast<float>(ct * cf);
}

void fmBuildAttitude_(AircraftState* s) { fmAttitudeMatrix_(s->heading, s->pitch, s->bank, s->attitude); }

void fmStepAttitude_(AircraftState* s) {
  float r[9];
  fmAttitudeMatrix_(s->yawRate * fmStepLength, s->pitchRate * fmStepLength, s->rollRate * fmStepLength, r);
  float n[9];
  // The step's rotation goes on the right because the rates are about body axes; swapping the
  // factors would turn the aircraft about world axes.
  matMul_(s->attitude, r, n);
  s->heading = fmAngle2Pi_(-n[3], n[0]);
  s->pitch = fmAsin_(n[6]);
  s->bank = fmAngle2Pi_(-n[7], n[8]);
  // At a pitch of ±π/2 the cosine in elements 0, 3, 7 and 8 vanishes, and heading and bank can no
  // longer be told from their quotients. Keeping the product preserves the orientation there.
  if (std::fabs(s->pitch) > 1.57f) {
    for (int i = 0; i < 9; ++i) s->attitude[i] = n[i];
  } else {
    fmBuildAttitude_(s);  // rebuilding from the angles keeps the matrix orthonormal
  }
}

float fmAngle2Pi_(float y, float x) {
  if (x == 0.0f) return y > 0.0f ? 1.5707963f : 4.712389f;
  const float t = static_cast<float>(std::atan(static_cast<double>(y) / x));
  // atan covers just the right half-plane: (y, x) = (1, −1) gives −0.785 and needs half a turn to
  // reach 2.356, while (−1, 1) gives −0.785 and needs a whole turn to reach 5.498.
  if (x < 0.0f) return t + 3.1415926f;
  if (y < 0.0f) return t + 6.2831852f;
  return t;
}

float fmAsin_(float x) {
  const double d = x;
  // Near the vertical the rotated attitude's sine can pass 1 by a rounding
  // step; √ of the negative rest would make the pitch NaN and with it the
  // whole attitude, so the rest is held at 0 and the pitch at ±π/2.
  return static_cast<float>(std::atan2(d, std::sqrt(std::max(1.0 - d * d, 0.0))));
}

// --- Integrators -----------------------------------------------------------------

void fmIntegrateAxis_(float axis[3], float inertia, float moment) {
  const float a = moment / inertia;
  const float oldRate = axis[1];
  // Second-order Adams-Bashforth: the new acceleration weighs 3/2, the previous one −1/2. With a =
  // 32, a previous value of 0 and a step of 1/64 the rate grows by 0.75. The acceleration is
  // stored last because this line still needs the old one.
  axis[1] = oldRate + (3.0f * a - axis[0]) * fmStepLength * 0.5f;
  axis[2] = axis[2] + (axis[1] + oldRate) * fmStepLength * 0.5f;
  axis[0] = a;
}

void fmIntegrate3_(float acceleration[3], float velocity[3], float position[3], float mass, const float force[3]) {
  for (int i = 0; i < 3; ++i) {
    float axis[3] = {acceleration[i], velocity[i], position[i]};
    fmIntegrateAxis_(axis, mass, force[i]);
    acceleration[i] = axis[0];
    velocity[i] = axis[1];
    position[i] = axis[2];
  }
}

void fmResetPosition_(AircraftState* s) {
  for (int i = 0; i < 3; ++i) s->acceleration[i] = 0.0f;
  s->position[0] = fmInitialX;
  s->position[1] = fmInitialY;
  s->position[2] = fmInitialAltitude;
  // The caller must have set airspeedVector first, or a stale one goes into the ground velocity.
  vecAdd_(s->airspeedVector, s->windVector, s->velocity);
}

// tau must not be 0. A tau equal to the step reaches the target at once; a shorter one overshoots
// it.
void fmLag_(float* value, float target, float tau) { *value += (target - *value) * fmStepLength / tau; }

// --- Tables ----------------------------------------------------------------------

float fmAngleTable_(float degrees, const float* table) {
  const float y = degrees + 180.0f;
  const float whole = std::floor(y);
  const int32_t i = fmTrunc_(whole);
  // The upper bound is tested before entry i + 1 is read. NaN truncates to INT32_MIN and so gives
  // the first entry.
  if (i >= FM_TABLE_SIZE - 1) return table[FM_TABLE_SIZE - 1];
  if (i <= 0) return table[0];
  return table[i] + (table[i + 1] - table[i]) * (y - whole);
}

float fmFlapTable_(float degrees, const float* table) {
  const float y = degrees * 0.1f;
  const float whole = std::floor(y);
  int32_t i = fmTrunc_(whole);
  const float f = y - whole;
  // The flap angle is kept within 0..50 degrees; the bounds only guard the
  // table against a value that was never limited.
  if (i < 0) i = 0;
  if (i >= FM_FLAP_STEPS - 1) return table[FM_FLAP_STEPS - 1];
  if (f == 0.0f) return table[i];
  return table[i] + (table[i + 1] - table[i]) * f;
}

// Expects table A to rise over the range. With 0.1 per degree and c = 0.55 the scan stops at 6,
// and 6 − (0.6 − 0.55) / (0.6 − 0.5) = 5.5. The two entries must differ, since their difference is
// the divisor.
float fmTrimSearch_(int32_t first, int32_t end, float c, const FlightModelRecord* record) {
  const float* a = record->tableA;
  int32_t i = first;
  while (i < end && c > fmAngleTable_(static_cast<float>(i), a)) ++i;
  const float here = fmAngleTable_(static_cast<float>(i), a);
  const float below = fmAngleTable_(static_cast<float>(i - 1), a);
  return static_cast<float>(i) - (here - c) / (here - below);
}

float fmBilinear_(float row, float column, const float* t, int32_t rowStride, int32_t columnStride, int32_t rows,
                  int32_t columns) {
  const float rowWhole = std::floor(row), columnWhole = std::floor(column);
  const float fr = row - rowWhole, fc = column - columnWhole;
  auto limit = [](int32_t v, int32_t count) { return v < 0 ? 0 : (v > count - 1 ? count - 1 : v); };
  // Both neighbours are limited separately, so past an edge they become the same cell and the
  // fraction loses its effect: row 2.5 of 3 rows reads row 2 twice.
  const int32_t i0 = limit(fmTrunc_(rowWhole), rows), i1 = limit(fmTrunc_(rowWhole) + 1, rows);
  const int32_t j0 = limit(fmTrunc_(columnWhole), columns), j1 = limit(fmTrunc_(columnWhole) + 1, columns);
  auto at = [&](int32_t i, int32_t j) { return t[i * rowStride + j * columnStride]; };
  const float p = at(i0, j0) + (at(i1, j0) - at(i0, j0)) * fr;
  const float q = at(i0, j1) + (at(i1, j1) - at(i0, j1)) * fr;
  return p + (q - p) * fc;
}

int32_t fmSign_(float x) { return x > 0.0f ? 1 : (x < 0.0f ? -1 : 0); }

int32_t fmTrunc_(double x) {
  // Written as a negated range so that NaN, which fails both comparisons, is caught too; casting
  // such a value is undefined in C++.
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(x);
}

// --- Vectors and matrices --------------------------------------------------------

void vecCross_(float out[3], const float a[3], const float b[3]) {
  // Locals hold the result until the inputs are read, so out may be a or b. The matrix functions
  // below buffer theirs for the same reason.
  const float x = a[1] * b[2] - a[2] * b[1];
  const float y = a[2] * b[0] - a[0] * b[2];
  const float z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

void vecAdd_(const float a[3], const float b[3], float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] + b[i];
}

void vecSub_(const float a[3], const float b[3], float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

void vecScale_(const float a[3], float s, float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] * s;
}

float vecDot_(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float vecLengthSquared_(const float a[3]) { return vecDot_(a, a); }

float vecLength_(const float a[3]) { return std::sqrt(vecLengthSquared_(a)); }

void vecNormalise_(float a[3]) {
  const float length = vecLength_(a);
  if (length < 0.000001f) {
    a[0] = a[1] = a[2] = 0.0f;
    return;
  }
  for (int i = 0; i < 3; ++i) a[i] /= length;
}

void matMul_(const float a[9], const float b[9], float out[9]) {
  float r[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
  for (int i = 0; i < 9; ++i) out[i] = r[i];
}

void matApply_(const float m[9], const float v[3], float out[3]) {
  float r[3];
  for (int i = 0; i < 3; ++i) r[i] = m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}

void matApplyTransposed_(const float m[9], const float v[3], float out[3]) {
  float r[3];
  for (int i = 0; i < 3; ++i) r[i] = m[i] * v[0] + m[3 + i] * v[1] + m[6 + i] * v[2];
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}

void vecRotate_(const float s[3], const float u[3], float angle, float out[3]) {
  const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
  const float sn = static_cast<float>(std::sin(static_cast<double>(angle)));
  const float along = vecDot_(u, s);
  float cross[3];
  vecCross_(cross, u, s);
  float r[3];
  // The part of s along u stays and the rest turns towards u × s. This needs a u of length 1;
  // another length would distort the result.
  for (int i = 0; i < 3; ++i) r[i] = along * u[i] + (s[i] - along * u[i]) * c + cross[i] * sn;
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}

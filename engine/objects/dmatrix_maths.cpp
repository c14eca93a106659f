// Double-precision 3 x 3 matrices: products, rotations built from angles in
// a chosen axis order, the angles of a rotation, and world vectors turned by
// angle triples.
#include <cmath>
#include <cstdint>

#include "engine/objects/dvector_maths.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// 2 pi / 65536 as the angle conversions have always rounded it; recorded
// flights and peers depend on the exact value.
constexpr double kRadiansPerUnit = 9.587379924285888e-05;

// Rx, Ry or Rz of an angle.
dMatrix AxisRotation(int axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  switch (axis) {
    case 0: return {{1, 0, 0, 0, c, -s, 0, s, c}};
    case 1: return {{c, 0, s, 0, 1, 0, -s, 0, c}};
    default: return {{c, -s, 0, s, c, 0, 0, 0, 1}};
  }
}

dVector Column(const dMatrix& m, int j) { return {m.m[j], m.m[3 + j], m.m[6 + j]}; }

// An angle beyond the 32-bit range, or not a number, takes the integer
// indefinite (0x80000000) as the flight model's other conversions do, so an
// extreme flight gives the same angle words in every build.
int16_t AngleOf(double radians) {
  const double units = radians * 32768.0 / kPi;
  const int32_t whole = (units > -2147483649.0 && units < 2147483648.0) ? static_cast<int32_t>(units) : INT32_MIN;
  return static_cast<int16_t>(whole);
}

void RotateWorld(int32_t* v, const dMatrix& m) { vectorTransform_(v, &m, v); }

}  // namespace

extern "C" {

void dMatrixIdentity_(dMatrix* out) { *out = {{1, 0, 0, 0, 1, 0, 0, 0, 1}}; }

void dMatrixMultiply_(const dMatrix* a, const dMatrix* b, dMatrix* out) {
  dMatrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[3 * i + j] = a->m[3 * i] * b->m[j] + a->m[3 * i + 1] * b->m[3 + j] + a->m[3 * i + 2] * b->m[6 + j];
  *out = r;
}

void dMatrixMulVector_(const dVector* v, const dMatrix* m, dVector* out) {
  const dVector r = {m->m[0] * v->x + m->m[1] * v->y + m->m[2] * v->z,
                     m->m[3] * v->x + m->m[4] * v->y + m->m[5] * v->z,
                     m->m[6] * v->x + m->m[7] * v->y + m->m[8] * v->z};
  *out = r;
}

void dMatrixRotation_(dMatrix* out, const double* angles, uint32_t orderCode) {
  dMatrix r;
  dMatrixIdentity_(&r);
  for (int step = 0; step < 3; ++step, orderCode >>= 2) {
    const int axis = static_cast<int>(orderCode & 3);
    if (axis == 3 || angles[axis] == 0.0) continue;
    const dMatrix factor = AxisRotation(axis, angles[axis]);
    dMatrixMultiply_(&r, &factor, &r);
  }
  *out = r;
}

void dAnglesToRadians_(const int16_t* angles, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = angles[i] * kRadiansPerUnit;
}

void dMatrixFromAngles_(const int16_t* angles, dMatrix* out) {
  double radians[3];
  dAnglesToRadians_(angles, radians);
  dMatrixRotation_(out, radians, DMATRIX_ZXY);
}

void dMatrixFromAnglesInverse_(const int16_t* angles, dMatrix* out) {
  double radians[3];
  dAnglesToRadians_(angles, radians);
  for (double& r : radians) r = -r;
  dMatrixRotation_(out, radians, DMATRIX_YXZ);
}

// The third column gives the heading, and once the heading is turned out of
// it, the pitch; the first column, with both turned out, gives the roll.
void dMatrixToAngles_(const dMatrix* m, int16_t* out) {
  dVector forward = Column(*m, 2);
  dVector side = Column(*m, 0);
  const double heading = dAtan2_(forward.z, forward.x);
  const double unturn[3] = {0.0, -heading, 0.0};
  dMatrix y;
  dMatrixRotation_(&y, unturn, DMATRIX_Y);
  dMatrixMulVector_(&forward, &y, &forward);
  const double q = dAtan2_(forward.z, forward.y);
  const double untilt[3] = {q, 0.0, 0.0};
  dMatrix x;
  dMatrixRotation_(&x, untilt, DMATRIX_X);
  dMatrixMulVector_(&side, &y, &side);
  dMatrixMulVector_(&side, &x, &side);
  const double roll = dAtan2_(side.x, side.y);
  out[0] = AngleOf(-q);
  out[1] = AngleOf(heading);
  out[2] = AngleOf(roll);
}

void vectorTransform_(const int32_t* v, const dMatrix* m, int32_t* out) {
  dVector d;
  dVectorFromWorld_(v, &d);
  dMatrixMulVector_(&d, m, &d);
  dVectorToWorld_(&d, out);
}

void vectorRotateByAngles_(int32_t* v, const int16_t* angles) {
  dMatrix m;
  dMatrixFromAngles_(angles, &m);
  RotateWorld(v, m);
}

void vectorUnrotateByAngles_(int32_t* v, const int16_t* angles) {
  dMatrix m;
  dMatrixFromAnglesInverse_(angles, &m);
  RotateWorld(v, m);
}

double dHeadingFromAngles_(const int16_t* angles) {
  dMatrix m;
  dMatrixFromAngles_(angles, &m);
  const dVector forward = Column(m, 2);
  return dAtan2_(forward.z, forward.x);
}

}  // extern "C"

void dMatrixOfObjectAngles(const int16_t* angles, dMatrix* out) {
  double radians[3];
  dAnglesToRadians_(angles, radians);
  dMatrixRotation_(out, radians, DMATRIX_YXZ);
}

void vectorTurnAsDrawn(int32_t* v, const int16_t* angles) {
  dMatrix m;
  dMatrixOfObjectAngles(angles, &m);
  RotateWorld(v, m);
}

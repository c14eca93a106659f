// Rotation matrices: built from angle triples, applied to vectors, multiplied,
// and turned back into angles.
#include "pel/core/state.h"
#include "pel/scene/fixed_point.h"
#include "pel/scene/maths.h"

namespace {

using pel::C;
using pel::S;

int64_t g_rotateSums[3];
uint16_t g_anglesRecord[3];

}  // namespace

extern "C" {

// The matrix elements come from table values at summed and differenced
// indices (product to sum), so a matrix costs two multiplications. Sums and
// differences of two table values stay within +-65534, so their products with
// a sine stay within 32 bits.

int32_t* PELGENERATE3DMATRIX(int32_t* m, const uint16_t* angles) {
  const int32_t i0 = pelAngleIndex(angles[0]);
  const int32_t i1 = pelAngleIndex(angles[1]);
  const int32_t i2 = pelAngleIndex(angles[2]);
  const int32_t s0 = S(i0);
  const int32_t a = S(i1 + i2), b = S(i1 - i2), c = C(i1 + i2), d = C(i1 - i2);
  m[0] = ((((d - c) * s0) >> 15) + c + d) >> 1;
  m[1] = (-(((a + b) * s0) >> 15) + a - b) >> 1;
  m[2] = (S(i0 + i1) - S(i0 - i1)) >> 1;
  m[3] = -((S(i0 + i2) - S(i0 - i2)) >> 1);
  m[4] = (C(i0 + i2) + C(i0 - i2)) >> 1;
  m[5] = s0;
  m[6] = ((((a - b) * s0) >> 15) - a - b) >> 1;
  m[7] = -(((((c + d) * s0) >> 15) + d - c) >> 1);
  m[8] = (C(i0 - i1) + C(i0 + i1)) >> 1;
  return m;
}
int32_t* _pelGenerate3DMatrix(int32_t* matrix, const uint16_t* angles) {
  return PELGENERATE3DMATRIX(matrix, angles);
}
int32_t* PELGENERATE3DMATRIXC(int32_t* matrix, const uint16_t* angles) {
  return PELGENERATE3DMATRIX(matrix, angles);
}
int32_t* _pelGenerate3DMatrixC(int32_t* matrix, const uint16_t* angles) {
  return PELGENERATE3DMATRIXC(matrix, angles);
}

int32_t* PELGENERATE3DMATRIXB(int32_t* m, const uint16_t* angles) {
  const int32_t i0 = pelAngleIndex(angles[0]);
  const int32_t i1 = pelAngleIndex(angles[1]);
  const int32_t i2 = pelAngleIndex(angles[2]);
  const int32_t s2 = S(i2);
  const int32_t a = S(i0 + i1), b = S(i0 - i1), c = C(i0 + i1), d = C(i0 - i1);
  m[0] = (C(i2 - i1) + C(i2 + i1)) >> 1;
  m[1] = s2;
  m[2] = (S(i2 + i1) - S(i2 - i1)) >> 1;
  m[3] = -(((((c + d) * s2) >> 15) + d - c) >> 1);
  m[4] = (C(i2 + i0) + C(i2 - i0)) >> 1;
  m[5] = (-(((a - b) * s2) >> 15) + a + b) >> 1;
  m[6] = ((((a + b) * s2) >> 15) - a + b) >> 1;
  m[7] = -((S(i2 + i0) - S(i2 - i0)) >> 1);
  m[8] = ((((d - c) * s2) >> 15) + c + d) >> 1;
  return m;
}
int32_t* _pelGenerate3DMatrixB(int32_t* matrix, const uint16_t* angles) {
  return PELGENERATE3DMATRIXB(matrix, angles);
}

int64_t* PELROTATEVECTOR(int32_t* v, const int32_t* m) {
  if (!m) m = pelState.cameraMatrix;
  // 64-bit sums; three products of extreme words can pass 2^63, so the sums
  // wrap as 64-bit registers do.
  for (int r = 0; r < 3; ++r) {
    uint64_t sum = 0;
    for (int c = 0; c < 3; ++c) sum += static_cast<uint64_t>(static_cast<int64_t>(m[r * 3 + c]) * v[c]);
    g_rotateSums[r] = static_cast<int64_t>(sum);
  }
  for (int r = 0; r < 3; ++r) v[r] = pel::Low32(g_rotateSums[r] >> 15);
  return g_rotateSums;
}
int64_t* _pelRotateVector(int32_t* vector, const int32_t* matrix) { return PELROTATEVECTOR(vector, matrix); }

int32_t* PELMATRIXMULTIPLY(int32_t* destination, const int32_t* first, const int32_t* second) {
  if (!first) first = pelState.cameraMatrix;
  if (!second) second = pelState.cameraMatrix;
  for (int r = 0; r < 3; ++r) {
    // The row of the first operand is read before the same row of the
    // destination is written, so the destination may be the first operand.
    const int32_t row[3] = {first[r * 3], first[r * 3 + 1], first[r * 3 + 2]};
    for (int c = 0; c < 3; ++c) {
      // 32-bit products and sums: large elements keep the low 32 bits.
      int32_t sum = pel::Mul32(row[0], second[c]);
      sum = pel::Add32(sum, pel::Mul32(row[1], second[3 + c]));
      sum = pel::Add32(sum, pel::Mul32(row[2], second[6 + c]));
      destination[r * 3 + c] = sum >> 15;
    }
  }
  return destination;
}
int32_t* _pelMatrixMultiply(int32_t* destination, const int32_t* first, const int32_t* second) {
  return PELMATRIXMULTIPLY(destination, first, second);
}

uint16_t* pelMatrixToAngles(const int32_t* m, uint16_t* out) {
  if (!out) out = g_anglesRecord;
  const int32_t roll = PELATAN(pel::Neg32(m[3]), m[4]);
  const int32_t k = PELCOS(roll);
  int32_t p;
  if (k != 0) {
    p = pel::Low32(static_cast<int64_t>(m[4]) * 32768 / k);
  } else {
    // A quarter-turn roll: the cosine of the pitch is in element 3.
    p = roll < 0 ? m[3] : pel::Neg32(m[3]);
  }
  out[0] = static_cast<uint16_t>(PELATAN(m[5], p));
  out[1] = static_cast<uint16_t>(PELATAN(m[2], m[8]));
  out[2] = static_cast<uint16_t>(roll);
  return out;
}

}  // extern "C"

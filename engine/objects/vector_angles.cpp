// Integer helpers for objects, rotation matrices and angle triples.
#include <cmath>

#include "engine/objects/vector_maths.h"
#include "pel/scene/fixed_point.h"
#include "pel/scene/maths.h"

namespace {

// One element of first x second from 32-bit sums of products.
int32_t ProductElement(const int32_t* first, const int32_t* second, int row, int column) {
  int32_t sum = 0;
  for (int k = 0; k < 3; ++k) sum = pel::Add32(sum, pel::Mul32(first[3 * row + k], second[3 * k + column]));
  return sum >> 15;
}

uint16_t Angle(int32_t value) { return static_cast<uint16_t>(value); }

// The angle of the horizontal offset minus the heading, 0 along +z.
int32_t TurnedAngle(int32_t x, int32_t z, int32_t heading) { return (_pelAtan(x, z) - heading) & 0xFFFF; }

bool NoTurn(int32_t heading) { return (heading & 0xFFFF) == 0; }

}  // namespace

extern "C" {

void objectForwardVector_(int32_t* out, pelObject* object) {
  const int32_t* m = _pelGetWorldMatrix(object);
  out[0] = m[2];
  out[1] = m[5];
  out[2] = m[8];
}

int32_t objectGetVelocity_(int32_t* out, ObjectId id) {
  if (!OM_IsLive(id)) {
    out[0] = out[1] = out[2] = 0;
    return 0;
  }
  const double speed = static_cast<int32_t>(OM_SendKeep(id, OMSlot::MySpeed));
  int32_t direction[3] = {0, 0, 0};
  OM_Send(id, OMSlot::MyDirection, reinterpret_cast<OM_Word>(direction));
  for (int i = 0; i < 3; ++i) out[i] = static_cast<int32_t>(direction[i] * speed * 0.1 / 32768.0);
  return 1;
}

void matrixTranspose_(const int32_t* m, int32_t* out) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[3 * j + i] = m[3 * i + j];
}

// Pitch and heading come from the forward axis (the third column) as the 3D
// library aims at a point, so the horizontal length is the larger of the two
// horizontal components; the roll from the second row.
void matrixToAngles_(const int32_t* m, uint16_t* out) {
  const int32_t forward[3] = {m[2], m[5], m[8]};
  _pelAlign(out, nullptr, forward);
  out[2] = Angle(-_pelAtan(m[3], m[4]));
}

void matrixCombineAngles_(uint16_t* out, const uint16_t* second, const uint16_t* first) {
  int32_t f[9], s[9];
  _pelGenerate3DMatrix(f, first);
  _pelGenerate3DMatrix(s, second);
  int32_t product[9] = {};
  product[2] = ProductElement(f, s, 0, 2);
  product[3] = ProductElement(f, s, 1, 0);
  product[4] = ProductElement(f, s, 1, 1);
  product[5] = ProductElement(f, s, 1, 2);
  product[8] = ProductElement(f, s, 2, 2);
  matrixToAngles_(product, out);
}

// The heading is turned out of both vectors first, then the pitch out of the
// reference, whose remaining tilt is the roll.
void vectorAnglesTo_(const int32_t* ref, const int32_t* fwd, uint16_t* out) {
  const int32_t heading = _pelAtan(fwd[0], fwd[2]);
  int32_t m[9];
  const uint16_t unturn[3] = {0, Angle(-heading), 0};
  _pelGenerate3DMatrix(m, unturn);
  int32_t f[3] = {fwd[0], fwd[1], fwd[2]};
  int32_t r[3] = {ref[0], ref[1], ref[2]};
  _pelRotateVector(f, m);
  _pelRotateVector(r, m);
  const int32_t pitch = _pelAtan(f[1], f[2]);
  const uint16_t untilt[3] = {Angle(-pitch), 0, 0};
  _pelGenerate3DMatrix(m, untilt);
  _pelRotateVector(r, m);
  out[0] = Angle(pitch);
  out[1] = Angle(heading);
  out[2] = Angle(_pelAtan(pel::Neg32(r[1]), r[0]));
}

// Without a turn the offset comes back as it is: the table sine would not
// reproduce it exactly.
int32_t vectorRotatedX_(int32_t x, int32_t z, int32_t heading) {
  if (NoTurn(heading)) return x;
  const double length = std::sqrt(static_cast<double>(x) * x + static_cast<double>(z) * z);
  return static_cast<int32_t>(length * _pelSin(TurnedAngle(x, z, heading)) / 32767);
}

// Worked in sixteenths of the offset with the integer square root, hence the
// steps of 256.
int32_t vectorRotatedZ_(int32_t x, int32_t z, int32_t heading) {
  if (NoTurn(heading)) return z;
  const int32_t c = _pelCos(TurnedAngle(x, z, heading)) / 16;
  const uint32_t x16 = static_cast<uint32_t>(x / 16), z16 = static_cast<uint32_t>(z / 16);
  const int64_t r = _pelSqrt(x16 * x16 + z16 * z16);
  return static_cast<int32_t>(r * c / 32767) * 256;
}

double vectorAngleBetween_(const int32_t* a, const int32_t* b) {
  const double la = std::sqrt(static_cast<double>(a[0]) * a[0] + static_cast<double>(a[1]) * a[1] +
                              static_cast<double>(a[2]) * a[2]);
  const double lb = std::sqrt(static_cast<double>(b[0]) * b[0] + static_cast<double>(b[1]) * b[1] +
                              static_cast<double>(b[2]) * b[2]);
  double dot = 0;
  for (int i = 0; i < 3; ++i) dot += (a[i] * 32767.0 / la) * (b[i] * 32767.0 / lb);
  return std::acos(dot / 1073741824.0);
}

}  // extern "C"

// Face and vertex normals of located shapes.
#include "pel/shape/normals.h"

#include "pel/scene/fixed_point.h"
#include "pel/scene/maths.h"

namespace pel {

namespace {

uint32_t Magnitude(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

}  // namespace

bool UnitVector(int32_t v[3]) {
  uint32_t largest = Magnitude(v[0]);
  if (Magnitude(v[1]) > largest) largest = Magnitude(v[1]);
  if (Magnitude(v[2]) > largest) largest = Magnitude(v[2]);
  // Bit 31 counts too: the magnitude of the most negative component is 2^31.
  while (largest & 0xFFFFF000u) {
    for (int i = 0; i < 3; ++i) v[i] >>= 1;
    largest >>= 1;
  }
  // After the shifts every component is at most 4096 in magnitude, so the
  // squares and their sum fit 32 bits.
  uint32_t squares = 0;
  for (int i = 0; i < 3; ++i) squares += static_cast<uint32_t>(v[i] * v[i]);
  const int32_t length = static_cast<int32_t>(_pelSqrt(squares));
  if (length == 0) return false;
  for (int i = 0; i < 3; ++i) v[i] = v[i] * 512 / length;
  return true;
}

bool FaceNormal(const uint8_t* a, const uint8_t* b, const uint8_t* c, int32_t out[3]) {
  int32_t e1[3], e2[3];
  for (int i = 0; i < 3; ++i) {
    const auto ai = static_cast<int32_t>(pelGet32(a + 4 * i));
    e1[i] = Sub32(static_cast<int32_t>(pelGet32(b + 4 * i)), ai);
    e2[i] = Sub32(static_cast<int32_t>(pelGet32(c + 4 * i)), ai);
  }
  // The cross product wraps as the model's 32-bit integer maths does.
  out[0] = Sub32(Mul32(e1[1], e2[2]), Mul32(e1[2], e2[1]));
  out[1] = Sub32(Mul32(e1[2], e2[0]), Mul32(e1[0], e2[2]));
  out[2] = Sub32(Mul32(e1[0], e2[1]), Mul32(e1[1], e2[0]));
  return UnitVector(out);
}

bool VertexNormal(const pelNormalSum& sum, int32_t out[3]) {
  const int32_t sums[3] = {sum.x, sum.y, sum.z};
  for (int i = 0; i < 3; ++i)
    out[i] = sum.count == 4 ? sums[i] >> 2 : static_cast<int32_t>(int64_t{sums[i]} / sum.count);
  return UnitVector(out);
}

void StoreNormal(pelNormal* entry, const int32_t v[3]) {
  entry->x = static_cast<int16_t>(v[0]);
  entry->y = static_cast<int16_t>(v[1]);
  entry->z = static_cast<int16_t>(v[2]);
}

}  // namespace pel

// Double-precision vectors: arithmetic, distances between world points, the
// full-turn arctangent and the conversions to and from world vectors.
#include <cmath>

#include "engine/objects/dvector_maths.h"

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

struct Delta {
  double x, y, z;
};

Delta Difference(const int32_t* a, const int32_t* b) {
  return {static_cast<double>(a[0]) - b[0], static_cast<double>(a[1]) - b[1], static_cast<double>(a[2]) - b[2]};
}

}  // namespace

extern "C" {

double dAtan2_(double x, double y) {
  if (x == 0.0 && y == 0.0) return 0.0;
  double angle = std::atan2(y, x);
  if (angle < 0.0) angle += kTwoPi;
  // A tiny negative angle would round up to a whole turn; -0 becomes 0.
  return angle >= kTwoPi ? 0.0 : angle + 0.0;
}

double dVectorDistanceSq_(const int32_t* a, const int32_t* b) {
  const Delta d = Difference(a, b);
  return d.x * d.x + d.y * d.y + d.z * d.z;
}
double dVectorDistanceSqXZ_(const int32_t* a, const int32_t* b) {
  const Delta d = Difference(a, b);
  return d.x * d.x + d.z * d.z;
}
double dVectorDistance_(const int32_t* a, const int32_t* b) { return std::sqrt(dVectorDistanceSq_(a, b)); }
double dVectorDistanceXZ_(const int32_t* a, const int32_t* b) { return std::sqrt(dVectorDistanceSqXZ_(a, b)); }

double dVectorLength_(const dVector* v) { return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z); }

void dVectorNormalise_(const dVector* v, dVector* out) {
  const double length = dVectorLength_(v);
  if (length <= 0.0) {
    *out = {0.0, 0.0, 0.0};
    return;
  }
  *out = {v->x / length, v->y / length, v->z / length};
}

double dVectorDot_(const dVector* a, const dVector* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

double dVectorCosAngle_(const dVector* a, const dVector* b) {
  const double lengths = dVectorLength_(a) * dVectorLength_(b);
  return lengths == 0.0 ? 1.0 : dVectorDot_(a, b) / lengths;
}

void dVectorAdd_(const dVector* a, const dVector* b, dVector* out) { *out = {a->x + b->x, a->y + b->y, a->z + b->z}; }
void dVectorSubtract_(const dVector* a, const dVector* b, dVector* out) {
  *out = {a->x - b->x, a->y - b->y, a->z - b->z};
}
void dVectorScale_(const dVector* v, double s, dVector* out) { *out = {v->x * s, v->y * s, v->z * s}; }

void dVectorCross_(const dVector* a, const dVector* b, dVector* out) {
  *out = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
}

void dVectorFromWorld_(const int32_t* v, dVector* out) {
  *out = {static_cast<double>(v[0]), -static_cast<double>(v[1]), static_cast<double>(v[2])};
}

void dVectorToWorld_(const dVector* v, int32_t* out) {
  const int32_t y = static_cast<int32_t>(v->y);
  out[0] = static_cast<int32_t>(v->x);
  out[1] = static_cast<int32_t>(0u - static_cast<uint32_t>(y));
  out[2] = static_cast<int32_t>(v->z);
}

}  // extern "C"

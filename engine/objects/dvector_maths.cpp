// Double-precision vectors: arithmetic, distances between world points, the
// full-turn arctangent and the conversions to and from world vectors.
#include <cmath>

#include "engine/objects/dvector_maths.h"

namespace {

struct Delta {
  double x, y, z;
};

// Each first operand is widened before the subtraction, so the whole int32 range works: INT32_MIN
// minus INT32_MAX gives -4294967295, which overflows int32 but is exact in a double.
Delta Difference(const int32_t* a, const int32_t* b) {
  return {static_cast<double>(a[0]) - b[0], static_cast<double>(a[1]) - b[1], static_cast<double>(a[2]) - b[2]};
}

}  // namespace

extern "C" {

// Worked from the smaller of the two ratios, so that atan never sees a
// quotient above 1, and with the quarter turns as the cockpit's geometry has
// always written them: recorded flights and peers compare these exact bits.
double dAtan2_(double x, double y) {
  // Tests compare results with these same digits bit for bit, so more precise constants would
  // change the output.
  constexpr double kQuarter = 1.570796326795, kHalf = 3.14159265359, kThreeQuarters = 4.712388980385,
                   kWhole = 6.28318530718;
  // The comparison also matches -0.0 and returns a literal, so no signed zero leaves here. Past
  // these two lines both magnitudes are nonzero and either can be the divisor.
  if (x == 0.0) return y > 0.0 ? kQuarter : y < 0.0 ? kThreeQuarters : 0.0;
  if (y == 0.0) return x < 0.0 ? kHalf : 0.0;
  const double ax = std::fabs(x), ay = std::fabs(y);
  // Equal magnitudes take the ax / ay branch. For (-1, 2) the ratio is 1/2, t = atan(0.5), and the
  // result is kQuarter + t.
  const bool fromX = ax > ay;
  const double t = fromX ? std::atan(ay / ax) : std::atan(ax / ay);
  if (x > 0.0 && y > 0.0) return fromX ? t : kQuarter - t;
  if (x < 0.0 && y > 0.0) return fromX ? kHalf - t : kQuarter + t;
  if (x < 0.0) return fromX ? kHalf + t : kThreeQuarters - t;
  return fromX ? kWhole - t : kThreeQuarters + t;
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
  // Returning here keeps the division below from producing NaN out of 0 / 0.
  if (length <= 0.0) {
    *out = {0.0, 0.0, 0.0};
    return;
  }
  *out = {v->x / length, v->y / length, v->z / length};
}

double dVectorDot_(const dVector* a, const dVector* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

double dVectorCosAngle_(const dVector* a, const dVector* b) {
  const double lengths = dVectorLength_(a) * dVectorLength_(b);
  // A zero product would make the quotient NaN; 1 reads as "same direction".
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

// Negating after widening keeps INT32_MIN representable, as 2147483648.0. A y of 0 becomes -0.0,
// which compares equal to 0.
void dVectorFromWorld_(const int32_t* v, dVector* out) {
  *out = {static_cast<double>(v[0]), -static_cast<double>(v[1]), static_cast<double>(v[2])};
}

void dVectorToWorld_(const dVector* v, int32_t* out) {
  // Each component must fit int32 once truncated, as the cast is undefined otherwise.
  const int32_t y = static_cast<int32_t>(v->y);
  out[0] = static_cast<int32_t>(v->x);
  // Unsigned negation wraps, so INT32_MIN maps to itself without signed overflow. A y of -2.7
  // truncates to -2 and comes out as 2.
  out[1] = static_cast<int32_t>(0u - static_cast<uint32_t>(y));
  out[2] = static_cast<int32_t>(v->z);
}

}  // extern "C"

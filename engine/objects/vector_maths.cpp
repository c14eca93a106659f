// Integer vector helpers: distances and ranges, direction tests, fixed-point
// scaling, saturating arithmetic, random spread and lead aiming.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/objects/vector_maths.h"
#include "pel/scene/fixed_point.h"
#include "pel/scene/maths.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Delta {
  double x, y, z;
};

// a - b in 32-bit words, as doubles.
Delta Difference(const int32_t* a, const int32_t* b) {
  return {static_cast<double>(pel::Sub32(a[0], b[0])), static_cast<double>(pel::Sub32(a[1], b[1])),
          static_cast<double>(pel::Sub32(a[2], b[2]))};
}

int32_t Length(const Delta& d) { return static_cast<int32_t>(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z)); }
int32_t LengthXZ(const Delta& d) { return static_cast<int32_t>(std::sqrt(d.x * d.x + d.z * d.z)); }

void Store(const int32_t* a, const int32_t* b, int32_t* out) {
  for (int i = 0; i < 3; ++i) out[i] = pel::Sub32(a[i], b[i]);
}

double Dot(const int32_t* a, const int32_t* b) {
  return static_cast<double>(a[0]) * b[0] + static_cast<double>(a[1]) * b[1] + static_cast<double>(a[2]) * b[2];
}

// Truncation toward zero, limited to the 32-bit range: a point beyond the
// world's words must not become undefined behaviour.
int32_t TruncateToWord(double v) {
  if (!(v > -2147483649.0)) return INT32_MIN;
  if (!(v < 2147483648.0)) return INT32_MAX;
  return static_cast<int32_t>(v);
}

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// (u x v) >> 15 in 64 bits, plus 1 when exactly one factor is negative.
int32_t FixMul15(int32_t u, int32_t v) {
  int32_t r = pel::MulShift64(u, v, 15);
  if ((u < 0) != (v < 0)) r = pel::Add32(r, 1);
  return r;
}

}  // namespace

extern "C" {

int32_t vectorDistance_(const int32_t* a, const int32_t* b) { return Length(Difference(a, b)); }
int32_t vectorDistanceXZ_(const int32_t* a, const int32_t* b) { return LengthXZ(Difference(a, b)); }

int32_t vectorDeltaLength_(const int32_t* a, const int32_t* b, int32_t* out) {
  Store(a, b, out);
  return Length(Difference(a, b));
}

int32_t vectorDeltaLengthXZ_(const int32_t* a, const int32_t* b, int32_t* out) {
  Store(a, b, out);
  return LengthXZ(Difference(a, b));
}

int32_t vectorDeltaLengths_(const int32_t* a, const int32_t* b, int32_t* lengthXZ, int32_t* out) {
  const Delta d = Difference(a, b);
  Store(a, b, out);
  *lengthXZ = LengthXZ(d);
  return Length(d);
}

// The axis tests come first so that far points cost no multiplication.
int32_t bVectorWithinRange_(const int32_t* a, const int32_t* b, int32_t range) {
  int64_t d[3];
  for (int i = 0; i < 3; ++i) {
    d[i] = static_cast<int64_t>(a[i]) - b[i];
    if (Abs64(d[i]) >= range) return 0;
  }
  // Each square is below range squared, so three of them fit 64 unsigned bits.
  const uint64_t r = static_cast<uint64_t>(range);
  uint64_t sum = 0;
  for (int64_t v : d) sum += static_cast<uint64_t>(v * v);
  return sum < r * r ? 1 : 0;
}

void vectorInterpolate_(const int32_t* a, const int32_t* b, int32_t n, int32_t k, int32_t* out) {
  for (int i = 0; i < 3; ++i) {
    if (n == 0) {
      out[i] = b[i];
      continue;
    }
    const double step = static_cast<double>(pel::Sub32(b[i], a[i])) * k / n;
    out[i] = pel::Add32(a[i], static_cast<int32_t>(step));
  }
}

int32_t bVectorInFront_(const int32_t* a, const int32_t* b) { return Dot(a, b) > 0 ? 1 : 0; }

int32_t bVectorInCone_(const int32_t* dir, const int32_t* v, float cosSquared) {
  const double dot = Dot(dir, v);
  if (dot <= 0) return 0;
  return dot * dot > static_cast<double>(cosSquared) * 32767.0 * 32767.0 * Dot(v, v) ? 1 : 0;
}

int32_t bVectorInCone45_(const int32_t* dir, const int32_t* v) { return bVectorInCone_(dir, v, 0.5f); }
int32_t bVectorInCone30_(const int32_t* dir, const int32_t* v) { return bVectorInCone_(dir, v, 0.75f); }

void vectorAddScaled_(int32_t* a, const int32_t* b, int32_t s) {
  for (int i = 0; i < 3; ++i) a[i] = pel::Add32(a[i], FixMul15(b[i], s));
}

int32_t iMulDivSaturate_(double a, double b, double c) {
  const double r = a * b / c;
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(r);
}

// The fraction takes the generator's low 23 bits as the mantissa of a number
// in [0.5, 1), which is then moved to [0, 1).
float fRandomSpread_(float base, float spread) {
  if (spread == 0.0f) return base;
  const uint32_t bits = 0x3F000000u | (_pelRnd() & 0x007FFFFFu);
  float half;
  std::memcpy(&half, &bits, sizeof half);
  const float fraction = (half - 0.5f) * 2.0f;
  return base + spread * fraction;
}

// Law of sines in the triangle shooter, target, meeting point: C is the angle
// at the target between the line back to the shooter and the target's path,
// B the angle at the shooter.
int32_t vectorLeadAim_(const int32_t* shooter, const int32_t* target, int32_t projectileSpeed,
                       int32_t targetSpeed, const int32_t* targetVelocity, float accuracy, int32_t* out) {
  int32_t toTarget[3];
  const int32_t distance = vectorDeltaLength_(target, shooter, toTarget);
  const double range = distance * static_cast<double>(fRandomSpread_(1.25f - 0.25f * accuracy, 1.0f - accuracy));

  static constexpr int32_t kOrigin[3] = {0, 0, 0};
  const double speed = vectorDistance_(targetVelocity, kOrigin);
  double cosA = Dot(toTarget, targetVelocity) / (speed * range);
  if (cosA > 1.0) cosA = 1.0;
  if (cosA < -1.0) cosA = -1.0;
  const double c = kPi - std::acos(cosA);

  const double sinB = std::sin(c) * targetSpeed / projectileSpeed;
  if (sinB > 1.0 || sinB < -1.0) return 0;
  const double b = std::asin(sinB);
  double travel = range * sinB / std::sin(kPi - b - c);
  if (cosA >= 1.0 || cosA <= -1.0) {
    // The target's path lies on the line of fire, so the two make no
    // triangle and the sines above are rounding noise. Flying away, the
    // projectile gains projectileSpeed - targetSpeed on it, or never catches
    // it; coming head-on, the two close at the sum of their speeds.
    const double ps = projectileSpeed, ts = targetSpeed;
    if (cosA > 0 && ps <= ts) return 0;
    travel = range * ts / (cosA > 0 ? ps - ts : ps + ts);
  } else if (!std::isfinite(travel) || travel < 0 || (travel == 0 && targetSpeed != 0)) {
    // The angles at the shooter and the target leave none for a meeting
    // point ahead: a faster target flying away slips out of the triangle.
    return 0;
  }
  for (int i = 0; i < 3; ++i) out[i] = TruncateToWord(target[i] + targetVelocity[i] * travel / speed);
  return 1;
}

}  // extern "C"

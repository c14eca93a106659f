// Angles: the sine table, sine and cosine, the arctangent, aiming, and moving
// a point along a heading.
#include <array>
#include <cmath>
#include <cstring>

#include "pel/scene/fixed_point.h"
#include "pel/scene/maths.h"

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

// Taylor series, accurate to double precision for |x| <= pi/4.
constexpr double SinSeries(double x) {
  double term = x, sum = x;
  for (int n = 1; n < 12; ++n) {
    term *= -x * x / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}
constexpr double CosSeries(double x) {
  double term = 1.0, sum = 1.0;
  for (int n = 1; n < 12; ++n) {
    term *= -x * x / ((2 * n - 1) * (2 * n));
    sum += term;
  }
  return sum;
}

// sin(2 pi i / 4096), reduced by quadrant and octant on the index so that the
// series only sees angles up to an eighth of a turn. Every table value lies
// at least 5e-5 away from an integer (apart from the exact 0 and 32767), so
// the truncation cannot depend on the last bits of the computation.
constexpr double TableSine(int i) {
  const int quadrant = i / 1024, k = i % 1024;
  const bool useCos = (quadrant & 1) != 0;
  // sin of k steps for quadrants 0 and 2, cos of k steps for 1 and 3.
  double v;
  if (k <= 512) {
    const double x = kTwoPi * k / PEL_SIN_STEPS;
    v = useCos ? CosSeries(x) : SinSeries(x);
  } else {
    const double x = kTwoPi * (1024 - k) / PEL_SIN_STEPS;
    v = useCos ? SinSeries(x) : CosSeries(x);
  }
  return quadrant >= 2 ? -v : v;
}

constexpr std::array<int16_t, PEL_SIN_TABLE_SIZE> BuildSinTable() {
  std::array<int16_t, PEL_SIN_TABLE_SIZE> table{};
  for (int i = 0; i < PEL_SIN_STEPS; ++i) table[i] = static_cast<int16_t>(PEL_UNIT * TableSine(i));
  for (int i = PEL_SIN_STEPS; i < PEL_SIN_TABLE_SIZE; ++i) table[i] = table[i - PEL_SIN_STEPS];
  return table;
}

constexpr std::array<int16_t, PEL_SIN_TABLE_SIZE> kSinTable = BuildSinTable();
static_assert(kSinTable[0] == 0 && kSinTable[1024] == 32767 && kSinTable[2048] == 0 &&
              kSinTable[3072] == -32767 && kSinTable[4096 + 1023] == kSinTable[1023]);

using pel::C;
using pel::S;

// The arctangent divides by pi as a single-precision constant; its rounding
// is part of every angle that peers must agree on.
constexpr double kPiSingle = static_cast<double>(3.1415927f);

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt3 = 1.73205080756887729353;
constexpr double kTan15Degrees = 0.26794919243112270647;  // 2 - sqrt(3)

constexpr int kSeriesTerms = 20;
constexpr std::array<double, kSeriesTerms> kOddReciprocals = [] {
  std::array<double, kSeriesTerms> r{};
  for (int n = 0; n < kSeriesTerms; ++n) r[n] = 1.0 / (2 * n + 1);
  return r;
}();

// Full-quadrant arctangent of y / x in radians, 0 for (0, 0). Built from
// additions, multiplications and divisions only, so that every machine gets
// the same bits: the system's math library picks its own routine by processor
// and may differ in the last bit. Accurate to a few units of the last place.
double Arctangent(double y, double x) {
  if (x == 0.0 && y == 0.0) return 0.0;
  const double ax = x < 0.0 ? -x : x, ay = y < 0.0 ? -y : y;
  const bool steep = ay > ax;
  double t = steep ? ax / ay : ay / ax;  // 0 to 1
  // Above 15 degrees, atan t = 30 degrees + atan((t sqrt 3 - 1) / (t + sqrt 3)),
  // whose argument lies within +-15 degrees' tangent.
  double base = 0.0;
  if (t > kTan15Degrees) {
    t = (t * kSqrt3 - 1.0) / (t + kSqrt3);
    base = kPi / 6.0;
  }
  // atan u = u - u^3/3 + u^5/5 - ...: with u^2 below 0.072, the terms fall
  // far below the last place within the table. Summed from the smallest up.
  const double u2 = t * t;
  double series = 0.0;
  for (int n = kSeriesTerms - 1; n >= 0; --n) series = kOddReciprocals[n] - u2 * series;
  double angle = base + t * series;
  if (steep) angle = kPi / 2.0 - angle;
  if (x < 0.0) angle = kPi - angle;
  return y < 0.0 ? -angle : angle;
}

uint16_t g_alignRecord[2];

int32_t Abs32(int32_t v) { return v < 0 ? pel::Neg32(v) : v; }

}  // namespace

extern "C" {

const int16_t* const pelSinTable = kSinTable.data();

int32_t PELSIN(int32_t angle) { return pelSinTable[pelAngleIndex(angle)]; }
int32_t _pelSin(int32_t angle) { return PELSIN(angle); }

int32_t PELCOS(int32_t angle) { return pelSinTable[pelAngleIndex(angle) + PEL_SIN_STEPS / 4]; }
int32_t _pelCos(int32_t angle) { return PELCOS(angle); }

int32_t pelAtan2(int32_t y, int32_t x) {
  const double turns = Arctangent(static_cast<double>(y), static_cast<double>(x)) * 32768.0 / kPiSingle;
  return static_cast<int32_t>(std::nearbyint(turns));
}

int32_t PELATAN(int32_t y, int32_t x) { return static_cast<int16_t>(pelAtan2(y, x)); }
int32_t _pelAtan(int32_t y, int32_t x) { return PELATAN(y, x); }

uint16_t* PELALIGN(uint16_t* out, const int32_t* from, const int32_t* to) {
  static constexpr int32_t kOrigin[3] = {0, 0, 0};
  if (!out) out = g_alignRecord;
  if (!from) from = kOrigin;
  if (!to) to = kOrigin;
  const int32_t dx = pel::Sub32(to[0], from[0]);
  const int32_t dy = pel::Sub32(to[1], from[1]);
  const int32_t dz = pel::Sub32(to[2], from[2]);
  // The horizontal distance is the larger of the two components, not the
  // Euclidean one: recorded flights and peers depend on these exact angles.
  const int32_t horizontal = Abs32(dx) > Abs32(dz) ? Abs32(dx) : Abs32(dz);
  out[0] = static_cast<uint16_t>(pelAtan2(dy, horizontal));
  out[1] = static_cast<uint16_t>(pelAtan2(dx, dz));
  return out;
}
uint16_t* _pelAlign(uint16_t* out, const int32_t* from, const int32_t* to) { return PELALIGN(out, from, to); }

void PELPROJECTPOINT(int32_t* position, const uint16_t* angles, int32_t distance) {
  if (distance == 0) return;
  const int32_t i0 = pelAngleIndex(angles[0]);
  const int32_t i1 = pelAngleIndex(angles[1]);
  const int64_t d = distance;
  position[1] = pel::Add32(position[1], pel::Low32((S(i0) * d) >> 15));
  position[0] = pel::Add32(position[0], pel::Low32((d * (S(i0 + i1) - S(i0 - i1))) >> 16));
  position[2] = pel::Add32(position[2], pel::Low32((d * (C(i0 + i1) + C(i0 - i1))) >> 16));
}
void _pelProjectPoint(int32_t* position, const uint16_t* angles, int32_t distance) {
  PELPROJECTPOINT(position, angles, distance);
}

int32_t PELPOSITIONAT(void* record, const int32_t* position, const uint16_t* angles, int32_t distance) {
  // The record is the head of a caller's object: copied field by field so that
  // any record with this head can be passed.
  int32_t place[3] = {position[0], position[1], position[2]};
  uint16_t turn[3] = {angles[0], angles[1], angles[2]};
  if (distance != 0) PELPROJECTPOINT(place, turn, pel::Neg32(distance));
  auto* bytes = static_cast<unsigned char*>(record);
  std::memcpy(bytes, place, sizeof place);
  std::memcpy(bytes + PEL_PLACEMENT_ANGLES_OFFSET, turn, sizeof turn);
  return 0;
}
int32_t _pelPositionAt(void* record, const int32_t* position, const uint16_t* angles, int32_t distance) {
  return PELPOSITIONAT(record, position, angles, distance);
}

}  // extern "C"

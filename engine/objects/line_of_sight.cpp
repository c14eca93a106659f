// Line of sight over the terrain and the static scenery.
//
// The terrain is tested where the segment crosses the grid lines of the map
// and the tiles' diagonals, over which the ground is a plane per triangle;
// the static objects of the patches the segment crosses are tested as
// axis-aligned boxes.
#include <algorithm>
#include <cmath>

#include "engine/objects/collision.h"
#include "engine/objects/vector_maths.h"
#include "engine/objects/landscape_statics.h"
#include "pel/fill/terrain.h"

namespace {

constexpr int64_t kTile = 65536;
constexpr int64_t kTileHigh = ~int64_t{0xFFFF};

struct Point {
  int64_t x, y, z;
};

Point ToPoint(const int32_t* p) { return {p[0], p[1], p[2]}; }

// The y of the grid point in row r (z) and column c (x). The index wraps
// within the map, so lines at the map's far edge read inside it.
int64_t H(int64_t row, int64_t column) {
  if (!_HeightData || !_HeightTable) return 0;
  return _HeightTable[_HeightData[(row * 512 + column) & 0x3FFFF]];
}

// (u v) >> 16, plus 1 when exactly one factor is negative.
int64_t FixMul(int64_t u, int64_t v) {
  const auto product = static_cast<__int128>(u) * v;
  return static_cast<int64_t>(product >> 16) + (((u < 0) != (v < 0)) ? 1 : 0);
}

// The 16.16 quotient u / v.
int64_t Quotient(int64_t u, int64_t v) { return u * kTile / v; }

int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

extern "C" {

int32_t colOutcode_(const int32_t* p, const CollisionVolume* box) {
  int32_t code = 0;
  for (int k = 0; k < 3; ++k) {
    if (p[k] < int64_t{box->centre[k]} - box->half[k]) code |= 1 << (2 * k);
    if (p[k] > int64_t{box->centre[k]} + box->half[k]) code |= 2 << (2 * k);
  }
  return code;
}

int32_t colSegmentHitsBox_(const CollisionVolume* box, const int32_t* p, const int32_t* q) {
  const int32_t a = colOutcode_(p, box), b = colOutcode_(q, box);
  if (a == 0 || b == 0) return 1;
  if (a & b) return 0;
  const int32_t both = a | b;
  if (both == 0x3 || both == 0xC || both == 0x30) return 1;
  // The part of the segment inside each pair of faces; it meets the box when
  // the three parts share a point.
  double enter = 0, leave = 1;
  for (int k = 0; k < 3; ++k) {
    const double lo = static_cast<double>(box->centre[k]) - box->half[k], hi = static_cast<double>(box->centre[k]) + box->half[k];
    const double from = p[k], d = static_cast<double>(q[k]) - p[k];
    if (d == 0) {
      if (from < lo || from > hi) return 0;
      continue;
    }
    double t0 = (lo - from) / d, t1 = (hi - from) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return 0;
  }
  return 1;
}

int32_t colLineHitsPatchObjects_(int32_t patchX, int32_t patchZ, const int32_t* p, const int32_t* q) {
  if (patchX < 0 || patchZ < 0 || patchX >= RENDERER_MAP_PATCHES || patchZ >= RENDERER_MAP_PATCHES) return 1;
  if (!rendererPatchMarked(renderer_staticPatchBits, patchX, patchZ)) return 1;
  const col::PatchRun run = col::RunOf(GetObjsOnPatchEx_(patchX, patchZ));
  for (int32_t i = 0; i < run.count; ++i) {
    pelObject* s = col::StaticObject(run.first + i);
    // The first volume, unturned and at half its size; an object without a
    // list stands as one box of its largest extent, halved the same way.
    const col::Volumes volumes = col::VolumesOf(s, PELGETMAXEXTENT(s));
    CollisionVolume scratch;
    const CollisionVolume& v = volumes.At(0, &scratch);
    const int32_t position[3] = {s->x, s->y, s->z};
    CollisionVolume box{v.type, {}, {}};
    for (int k = 0; k < 3; ++k) {
      box.centre[k] = col::Wrap(int64_t{position[k]} + v.centre[k]);
      box.half[k] = v.half[k] / 2;
    }
    if (colSegmentHitsBox_(&box, p, q)) return 0;
  }
  return 1;
}

int32_t colLineOfSight_(const int32_t* a, const int32_t* b) {
  if (a[0] < 0 || a[2] < 0 || b[0] < 0 || b[2] < 0) return 0;
  // An end under the ground sees everything.
  if (a[1] > HeightAt(a[0], a[2]) || b[1] > HeightAt(b[0], b[2])) return 1;
  const Point A = ToPoint(a), B = ToPoint(b);
  Point P = A, Q = B;

  // The lines between patch rows.
  bool keepEnds = false;
  if ((A.z >> 16) != (B.z >> 16)) {
    P = B.z < A.z ? B : A;
    Q = B.z < A.z ? A : B;
    const int64_t f = P.x > Q.x ? 1 : 0;
    keepEnds = f == 0;
    const int64_t sx = Quotient(Q.x - P.x, Q.z - P.z), sy = Quotient(Q.y - P.y, Q.z - P.z);
    const int64_t first = (P.z >> 16) + 1;
    int64_t x = P.x + FixMul(first * kTile - P.z, sx), y = P.y + FixMul(first * kTile - P.z, sy);
    for (int64_t k = first; k <= Q.z >> 16; ++k, x += sx, y += sy) {
      const int64_t c = x >> 16;
      const int64_t g = H(k, c) + FixMul(H(k, c + 1) - H(k, c), x & 0xFFFF);
      if (y > g) return 0;
      if (!colLineHitsPatchObjects_(Saturate(c), Saturate(k - f), b, a)) return 0;
    }
  }

  // The lines between patch columns, from the end with the smaller x.
  if (!keepEnds) {
    P = B.x < A.x ? B : A;
    Q = B.x < A.x ? A : B;
  }
  if (!colLineHitsPatchObjects_(Saturate(P.x >> 16), Saturate(P.z >> 16), b, a)) return 0;
  if ((P.x >> 16) != (Q.x >> 16)) {
    const int64_t sz = Quotient(Q.z - P.z, Q.x - P.x), sy = Quotient(Q.y - P.y, Q.x - P.x);
    const int64_t first = (P.x >> 16) + 1;
    int64_t z = P.z + FixMul(first * kTile - P.x, sz), y = P.y + FixMul(first * kTile - P.x, sy);
    for (int64_t k = first; k <= Q.x >> 16; ++k, z += sz, y += sy) {
      const int64_t r = z >> 16;
      const int64_t g = H(r, k) + FixMul(H(r + 1, k) - H(r, k), z & 0xFFFF);
      if (y > g) return 0;
      if (!colLineHitsPatchObjects_(Saturate(k), Saturate(r), b, a)) return 0;
    }
  }

  // The tiles' diagonals, the lines z - x = c * 65536. Between the two that
  // enclose P, the segment crosses none.
  int64_t c0 = (P.z & kTileHigh) - (P.x & kTileHigh);
  if ((P.x & 0xFFFF) > (P.z & 0xFFFF)) c0 -= kTile;
  if ((Q.x + c0 + kTile < Q.z) == (P.x + c0 + kTile < P.z) && (Q.x + c0 < Q.z) == (P.x + c0 < P.z)) return 1;

  if (Q.x == P.x) {
    // Along z: the diagonals are met one per row.
    const int64_t sy = Quotient(Q.y - P.y, Q.z - P.z);
    const bool up = Q.z > P.z;
    int64_t zl = (P.z & kTileHigh) + (up ? kTile : 0);
    int64_t y = P.y + FixMul(zl - P.z, sy);
    const int64_t c = P.x >> 16;
    for (; up ? zl < Q.z : zl > Q.z; zl += up ? kTile : -kTile, y += up ? sy : -sy) {
      const int64_t r = zl >> 16;
      const int64_t g = H(r, c) + FixMul(H(r + 1, c + 1) - H(r, c), P.x & 0xFFFF);
      if (y > g) return 0;
    }
    return 1;
  }

  const float m = static_cast<float>(Q.z - P.z) / static_cast<float>(Q.x - P.x);
  const float k = 1.0f - m;
  // Along the diagonals themselves: no crossing to test.
  if (std::fabs(k) < 0.0001f) return 1;
  const int64_t intercept = P.z - static_cast<int64_t>(static_cast<float>(P.x) * m);
  const int64_t c1 = k >= 0 ? c0 : c0 + kTile, c2 = k >= 0 ? c0 - kTile : c0 + 2 * kTile;
  const auto x1 = static_cast<int64_t>(static_cast<float>(intercept - c1) / k);
  const auto x2 = static_cast<int64_t>(static_cast<float>(intercept - c2) / k);
  int64_t xStep = x2 - x1;
  if (xStep <= 0) xStep = 1;  // crossings closer than a unit
  const int64_t zStep = k >= 0 ? xStep - kTile : xStep + kTile;
  const int64_t yStep = iMulDivSaturate_(static_cast<double>(Q.y - P.y), static_cast<double>(xStep),
                                         static_cast<double>(Q.x - P.x));
  const int64_t offset = x1 - P.x == 0 ? 1 : x1 - P.x;
  int64_t y = P.y + iMulDivSaturate_(static_cast<double>(offset), static_cast<double>(yStep), static_cast<double>(xStep));
  int64_t z = P.z + iMulDivSaturate_(static_cast<double>(offset), static_cast<double>(zStep), static_cast<double>(xStep));
  for (int64_t x = x1; x < Q.x; x += xStep, y += yStep, z += zStep) {
    const int64_t r = z >> 16, c = x >> 16;
    const int64_t g = H(r, c) + FixMul(H(r + 1, c + 1) - H(r, c), x & 0xFFFF);
    if (y > g) return 0;
  }
  return 1;
}

}  // extern "C"

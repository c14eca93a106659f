// Roads on the terrain, drawn after each tile: thin roads as fogged lines
// laid along the ground, wider ones as textured pieces clipped to the tile,
// split along its two terrain triangles and kept in the road mesh cache.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/view/render/renderer.h"
#include "engine/view/render/roads.h"
#include "pel/pel.h"
#include "engine/objects/ltm_record.h"

namespace {

// Being 64-bit, it widens products such as x * kTile, so the tile edges and diagonal offsets below
// are worked out without 32-bit overflow.
constexpr int64_t kTile = 65536;
constexpr float kNearSquared = 549755813888.0f;  // 2^39: nearer points are never fogged
constexpr int32_t kClipPool = 42;                // corners one mesh build may use

// Rounds toward zero, so 2.9 gives 2 and -2.9 gives -2; the value must fit in 32 bits.
int32_t Trunc(double v) { return static_cast<int32_t>(v); }

uint32_t BaseColour(const RoadArc* arc) { return arc->landTexture ? arc->landTexture->baseColour : 0; }

// A corner of the mesh build: ground position and texel coordinates.
struct ClipCorner {
  int32_t x, z, u, v;
};

// A ring of clip corners in ring order, taking its corners from the build's
// pool: the ring stops growing when the pool is used up.
struct Ring {
  ClipCorner c[kClipPool];
  int32_t n = 0;
  void Add(const ClipCorner& k) {
    if (n < kClipPool) c[n++] = k;
  }
};

// The point at fraction s from p to q, texel coordinates included. The diagonal split passes s
// slightly past the cut, so s may fall outside 0..1. Widening to double before subtracting keeps
// the difference from overflowing.
ClipCorner Between(const ClipCorner& p, const ClipCorner& q, double s) {
  return {Trunc(p.x + (double(q.x) - p.x) * s), Trunc(p.z + (double(q.z) - p.z) * s),
          Trunc(p.u + (double(q.u) - p.u) * s), Trunc(p.v + (double(q.v) - p.v) * s)};
}

// Keeps the part of the ring on the kept side of one bound (axis 0 x, 1 z;
// keepAbove: coordinate >= bound), with a new corner on every edge that
// crosses it.
void ClipRing(Ring& ring, int axis, int64_t bound, bool keepAbove) {
  // Built in a separate ring because the last edge wraps round and still needs the original first
  // corner.
  Ring out;
  auto coordinate = [axis](const ClipCorner& k) { return int64_t{axis == 0 ? k.x : k.z}; };
  auto inside = [&](const ClipCorner& k) { return keepAbove ? coordinate(k) >= bound : coordinate(k) <= bound; };
  for (int32_t i = 0; i < ring.n; ++i) {
    const ClipCorner& p = ring.c[i];
    const ClipCorner& q = ring.c[(i + 1) % ring.n];
    if (inside(p)) out.Add(p);
    if (inside(p) != inside(q)) {
      // One end is inside and the other is not, so the two coordinates differ and the divisor is
      // not zero. For x from 0 to 10 and bound 4, s is 0.4.
      const double s = double(bound - coordinate(p)) / double(coordinate(q) - coordinate(p));
      // The clipped coordinate is then set to the bound itself, since truncation in Between could
      // leave it a unit off.
      ClipCorner k = Between(p, q, s);
      (axis == 0 ? k.x : k.z) = static_cast<int32_t>(bound);
      out.Add(k);
    }
  }
  ring = out;
}

// Removes each corner whose position equals its successor's.
void DropRepeats(Ring& ring) {
  Ring out;
  for (int32_t i = 0; i < ring.n; ++i) {
    const ClipCorner& p = ring.c[i];
    const ClipCorner& q = ring.c[(i + 1) % ring.n];
    // The later of two equal corners survives, and the last corner is compared with the first.
    // Texel coordinates are ignored. The n > 1 test keeps a lone corner, which is its own
    // successor.
    if (ring.n > 1 && p.x == q.x && p.z == q.z) continue;
    out.Add(p);
  }
  ring = out;
}

// Moves v by whole 256-texel steps so that the smallest v lies in 0..255
// (or in -255..0 when it is negative), keeping the texture in place.
void RebaseV(Ring& ring) {
  if (ring.n == 0) return;
  int32_t m = ring.c[0].v;
  for (int32_t i = 1; i < ring.n; ++i) m = std::min(m, ring.c[i].v);
  // The remainder takes the sign of m: a smallest v of 700 moves everything down by 512 and
  // becomes 188, while -300 moves up by 256 and becomes -44. Small values matter because drawing
  // shifts v left by 16 bits.
  m -= m % 256;
  for (int32_t i = 0; i < ring.n; ++i) ring.c[i].v -= m;
}

void Store(const Ring& ring, RoadPart* part) {
  // Eight is the vertex room in rendererDrawRoadMeshPart_. A larger ring is stored with count 0,
  // which that function skips.
  if (ring.n > 8) {
    part->count = 0;
    return;
  }
  part->count = static_cast<uint8_t>(ring.n);
  for (int32_t i = 0; i < ring.n; ++i) part->corners[i] = {ring.c[i].x, ring.c[i].z, ring.c[i].u, ring.c[i].v};
}

// Only moves the origin to the camera; axes stay those of the world until PELROTATEVECTOR.
// Distances and heights for fog are therefore taken from this unrotated form.
void ToCamera(int32_t x, int32_t y, int32_t z, int32_t* out) {
  out[0] = x - pelState.cameraPosition[0];
  out[1] = y - pelState.cameraPosition[1];
  out[2] = z - pelState.cameraPosition[2];
}

}  // namespace

extern "C" {

void rendererFogLevel_(float squaredDistance, float negatedHeight, int32_t* level, int32_t* visible,
                       int32_t* fogged) {
  *level = 0;
  *visible = 1;
  *fogged = 0;
  // Leaves the defaults set above: visible and unfogged. It also keeps the square root below from
  // getting a negative argument.
  if (squaredDistance < kNearSquared) return;
  const float band = static_cast<float>(_g_ulMaxViewingDistance) - static_cast<float>(_g_lDepthCueDistance);
  const float beyond = std::sqrt(squaredDistance - kNearSquared) - static_cast<float>(_g_lDepthCueDistance);
  if (band <= 0.0f) {
    // No fog band: everything beyond the depth-cue distance is out of sight.
    if (beyond > 0.0f) *visible = 0;
    return;
  }
  // f reaches the 256 cut-off at 256/510 of the band, so things vanish just past its middle. Short
  // of the depth-cue distance f is negative.
  const float f = beyond * 510.0f / band;
  if (f >= 256.0f) {
    *visible = 0;
    return;
  }
  // Without a table, or with a zero step, r stays 0 and no division by zero takes place.
  const int32_t step = _HeightTable ? _HeightTable[1] : 0;
  const float r = step ? std::min(negatedHeight / static_cast<float>(step), 32.0f) : 0.0f;
  // With r at 0 this is 4f, so f = 32 gives level 128; with r at 32 it is 2f - 128, and the same f
  // clamps to 0.
  const float l = f * ((32.0f - r) / 16.0f + 2.0f) - 4.0f * r;
  // NaN is caught first because clamp would pass it on and its conversion to an integer is
  // undefined. A level truncated to 0 also counts as unfogged.
  const int32_t clamped = std::isnan(l) ? 0 : static_cast<int32_t>(std::clamp(l, 0.0f, 255.0f));
  *level = clamped;
  *fogged = clamped > 0;
}

uint32_t rendererFogColour_(int32_t fogged, int32_t level, uint32_t base, uint32_t intensity) {
  const auto l = static_cast<uint32_t>(level) & 0xFF;
  if (rendererBitsPerPixel == 8) {
    // In 8-bit mode base is a palette index and the result is one too. Intensity 0..255 is reduced
    // to 64 shades, so 200 picks column 50.
    uint32_t c = pelShadeTable8[base & 0xFF][(intensity >> 2) & 63];
    if (fogged) c = pelDepthCueTable8[l][c];
    return c;
  }
  auto channel = [&](uint32_t shift) {
    uint32_t b = pelBlendTable[intensity & 0xFF][(base >> shift) & 0xFF];
    if (fogged) b = pelDepthCueTable32[l][b];
    return b;
  };
  // The byte order is reversed and the lowest byte of base dropped: before shading and fog,
  // 0x33221100 would become 0x112233. The top byte stays 0, which lets the line drawing put its
  // own value there.
  return channel(8) << 16 | channel(16) << 8 | channel(24);
}

void rendererDrawRoadArc_(uint32_t reference, int16_t x, int16_t z, RoadMeshCache* cache) {
  if (!renderer_roadArcs || !_HeightData || !_HeightTable) return;
  // The low 16 bits pick the arc; the whole reference is kept as the key for the mesh cache
  // lookup.
  const RoadArc* arc = &renderer_roadArcs[reference & 0xFFFF];
  const int64_t rx = x * kTile + 32768, rz = z * kTile + 32768;
  // Takes the height at the tile's own grid point, not at its centre. The mask keeps the index
  // inside the 512 x 512 grid.
  const int64_t ry = _HeightTable[_HeightData[(x + 512 * int64_t{z}) & 0x3FFFF]];
  const double dx = double(rx - pelState.cameraPosition[0]), dy = double(ry - pelState.cameraPosition[1]),
               dz = double(rz - pelState.cameraPosition[2]);
  const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
  const double scale = std::max(pelState.focalScaleX, pelState.focalScaleY);
  // Approximate width on screen. With scale 640, width 1000 and distance 896000 it is exactly 1,
  // which still gives a line.
  const double size = static_cast<float>(scale * (RoadArcWidth(*arc) * 896.0) / (dist * 640.0));
  if (size <= 1.0) {
    rendererDrawRoadLine_(arc, x, z);
    return;
  }
  const double t = (size - 1.0) * 0.5;
  if (t < 1.0) {
    // Between sizes 1 and 3 the view direction decides: a is its dot product with the arc's side
    // vector. The limit grows with size, so at size 2 t is 0.5 and an |a| of 16384 or more gives a
    // line.
    const int32_t a = Trunc(RoadArcSideX(*arc) * dx / dist + RoadArcSideZ(*arc) * dz / dist);
    if (std::abs(a) >= t * 32767.0) {
      rendererDrawRoadLine_(arc, x, z);
      return;
    }
  }
  rendererBuildRoadMesh_(reference, arc, x, z, cache);
}

void rendererDrawRoadLine_(const RoadArc* arc, int32_t x, int32_t z) {
  // Both end points as x, z, held in 64 bits and moved in place by the clipping, so each bound
  // works on what the earlier ones left.
  int64_t p[2][2] = {{static_cast<int32_t>(arc->words[0]), static_cast<int32_t>(arc->words[1])},
                     {static_cast<int32_t>(arc->words[2]), static_cast<int32_t>(arc->words[3])}};
  const int64_t X = x * kTile, Z = z * kTile;
  struct Bound {
    int axis;  // 0 x, 1 z
    int64_t value;
    bool low;
  };
  // The upper bounds are the tile's last unit, not the first unit of the next tile.
  const Bound bounds[4] = {{1, Z, true}, {1, Z + kTile - 1, false}, {0, X, true}, {0, X + kTile - 1, false}};
  for (const Bound& b : bounds) {
    auto outside = [&](const int64_t* e) { return b.low ? e[b.axis] < b.value : e[b.axis] > b.value; };
    const bool o0 = outside(p[0]), o1 = outside(p[1]);
    if (o0 && o1) return;
    if (!o0 && !o1) continue;
    int64_t* moved = o0 ? p[0] : p[1];
    const int64_t* kept = o0 ? p[1] : p[0];
    const int other = 1 - b.axis;
    // Exactly one end is outside, so the divisor is not zero. The other coordinate must be moved
    // first, as it needs the old distance along this axis.
    const double s = double(b.value - moved[b.axis]) / double(kept[b.axis] - moved[b.axis]);
    moved[other] = static_cast<int64_t>(moved[other] + (kept[other] - moved[other]) * s);
    moved[b.axis] = b.value;
  }
  const uint32_t colour = BaseColour(arc);
  // Adding o to x lines up the tile's diagonal with x = z. In tile (2, 5), o is 196608, so the
  // point 100 across and 300 down gives 327780 < 327980 and lies above. A point on the diagonal
  // counts as not above.
  const int64_t o = (int64_t{z} - x) * kTile;
  const bool above0 = p[0][0] + o < p[0][1], above1 = p[1][0] + o < p[1][1];
  auto draw = [&](const int64_t* a, const int64_t* b) {
    rendererDrawRoadSegment_(static_cast<int32_t>(a[0]), static_cast<int32_t>(a[1]), static_cast<int32_t>(b[0]),
                             static_cast<int32_t>(b[1]), colour);
  };
  if (above0 == above1) {
    draw(p[0], p[1]);
    return;
  }
  // The ends lie on different sides, so the line is cut where it meets the diagonal. Each segment
  // then stays on one terrain triangle and follows its slope instead of spanning the fold.
  const double s = double(p[0][0] + o - p[0][1]) / double((p[1][1] - p[0][1]) - (p[1][0] - p[0][0]));
  const int64_t m[2] = {static_cast<int64_t>(p[0][0] + (p[1][0] - p[0][0]) * s),
                        static_cast<int64_t>(p[0][1] + (p[1][1] - p[0][1]) * s)};
  draw(p[0], m);
  draw(m, p[1]);
}

void rendererDrawRoadSegment_(int32_t xa, int32_t za, int32_t xb, int32_t zb, uint32_t colour) {
  int32_t a[3], b[3];
  ToCamera(xa, HeightAt(xa, za), za, a);
  ToCamera(xb, HeightAt(xb, zb), zb, b);
  // Taken before the rotations, which overwrite a and b; the fog needs the midpoint's world
  // height.
  const int32_t m[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
  const int32_t intensity = rendererIntensityAt_(
      static_cast<int32_t>((static_cast<uint32_t>(xa) + static_cast<uint32_t>(xb)) >> 1),
      static_cast<int32_t>((static_cast<uint32_t>(za) + static_cast<uint32_t>(zb)) >> 1));
  PELROTATEVECTOR(a, pelState.cameraMatrix);
  PELROTATEVECTOR(b, pelState.cameraMatrix);
  int32_t level, visible, fogged;
  const float mx = float(m[0]), my = float(m[1]), mz = float(m[2]);
  rendererFogLevel_(mx * mx + my * my + mz * mz, -(float(pelState.cameraPosition[1]) + my), &level, &visible,
                    &fogged);
  if (!visible) return;
  uint32_t c = rendererFogColour_(fogged, level, colour, static_cast<uint32_t>(intensity));
  uint32_t flags = PEL_LINE_CAMERA;
  if (rendererBitsPerPixel == 32 && _PolygonHardwareOverride) {
    flags |= PEL_LINE_SHADED;
    // The top byte falls as fog rises: level 55 gives 200.
    c = (c & 0x00FFFFFF) | static_cast<uint32_t>(255 - level) << 24;
  }
  const pelLineRecord line{flags, a, b, c, 0};
  PELDRAWLINE(&line);
}

void rendererClipRoadMesh_(const RoadArc* arc, int32_t x, int32_t z, RoadMesh* mesh) {
  Ring ring;
  for (const auto& p : arc->points)
    ring.Add({static_cast<int32_t>(p[0]), static_cast<int32_t>(p[1]), static_cast<int32_t>(p[2]),
              static_cast<int32_t>(p[3])});
  const int64_t X = x * kTile, Z = z * kTile;
  // The 256-unit margin on each side makes the pieces of neighbouring tiles overlap. For tile 0
  // the bound is negative, so it must stay signed.
  ClipRing(ring, 1, Z - 256, true);
  ClipRing(ring, 0, X - 256, true);
  ClipRing(ring, 1, Z + kTile + 256, false);
  ClipRing(ring, 0, X + kTile + 256, false);
  if (ring.n == 0) {
    // Remembered in the cache, so later calls for this mesh return without clipping again.
    mesh->flags = ROAD_MESH_NOTHING;
    return;
  }
  // Split at the diagonal; each piece reaches 1 % of the cut edge past it so
  // that no crack shows between them.
  const int64_t o = (int64_t{z} - x) * kTile;
  auto above = [o](const ClipCorner& k) { return k.x + o < k.z; };
  auto below = [o](const ClipCorner& k) { return k.x + o > k.z; };
  Ring a, b;
  for (int32_t i = 0; i < ring.n; ++i) {
    const ClipCorner& p = ring.c[i];
    const ClipCorner& q = ring.c[(i + 1) % ring.n];
    if (above(p)) a.Add(p);
    if (below(p)) b.Add(p);
    if (above(p) != above(q)) {
      // If p is above, and p and q are 100 and 300 off the diagonal on opposite sides, s is 0.25:
      // a gets its corner at 0.26 and b at 0.24, each a little over the cut.
      const double s = double(p.x + o - p.z) / (double(q.z - p.z) - double(q.x - p.x));
      a.Add(Between(p, q, above(p) ? s + 0.01 : s - 0.01));
      b.Add(Between(p, q, above(p) ? s - 0.01 : s + 0.01));
    }
  }
  // Repeats are dropped before Store counts the corners. Each part is rebased by itself, which
  // works because each is drawn by itself.
  DropRepeats(a);
  DropRepeats(b);
  RebaseV(a);
  RebaseV(b);
  Store(a, &mesh->a);
  Store(b, &mesh->b);
  // Set even when a part came out empty: the flags mark the mesh as built, and drawing skips parts
  // with fewer than three corners.
  mesh->flags = ROAD_MESH_PART_A | ROAD_MESH_PART_B;
}

void rendererBuildRoadMesh_(uint32_t reference, const RoadArc* arc, int32_t x, int32_t z, RoadMeshCache* cache) {
  if (!cache) return;
  RoadMesh* mesh = RoadCacheLookup_(reference, cache);
  if (mesh->flags & ROAD_MESH_NOTHING) return;
  // Clipping runs only while no flag is set. The stored corners are world positions, so the mesh
  // stays usable when the camera moves; heights, light and fog are worked out at each draw.
  if (!(mesh->flags & (ROAD_MESH_PART_A | ROAD_MESH_PART_B))) rendererClipRoadMesh_(arc, x, z, mesh);
  if (mesh->flags & ROAD_MESH_PART_A) rendererDrawRoadMeshPart_(&mesh->a, arc);
  if (mesh->flags & ROAD_MESH_PART_B) rendererDrawRoadMeshPart_(&mesh->b, arc);
}

void rendererDrawRoadMeshPart_(const RoadPart* part, const RoadArc* arc) {
  const int32_t n = part->count;
  if (n < 3) return;
  pelVertex v[8] = {};
  double c[3] = {0, 0, 0};
  for (int32_t i = 0; i < n; ++i) {
    const RoadCorner& k = part->corners[i];
    int32_t p[3];
    ToCamera(k.x, HeightAt(k.x, k.z), k.z, p);
    // Summed before the rotation, so the centre keeps world axes for the fog height and for the
    // light lookup.
    for (int j = 0; j < 3; ++j) c[j] += p[j];
    PELROTATEVECTOR(p, pelState.cameraMatrix);
    v[i].x = p[0], v[i].y = p[1], v[i].z = p[2];
    // Texels become 16.16 fixed point, so u = 3 is stored as 0x30000. The unsigned step makes the
    // shift well defined for negative values.
    v[i].attributes[0] = static_cast<int32_t>(static_cast<uint32_t>(k.u) << 16);
    v[i].attributes[1] = static_cast<int32_t>(static_cast<uint32_t>(k.v) << 16);
    // Light has a floor of 32: a corner with intensity 10 is drawn as 32.
    v[i].attributes[2] = std::max(rendererIntensityAt_(k.x, k.z) << 16, 0x200000);
  }
  for (double& d : c) d /= n;
  // The textured filler's window: u and v unmasked, no texel offset.
  constexpr uint32_t kWrap = 0xFFFFFF;
  // pelPolygon is shared state, so the window is set for each part. The Up8 and Down8 fields are
  // shifted copies of spanB and spanC and must change with them.
  pelPolygon.spanA = 0;
  pelPolygon.spanB = static_cast<int32_t>(kWrap);
  pelPolygon.spanC = static_cast<int32_t>(kWrap);
  pelPolygon.spanBUp8 = static_cast<int32_t>(kWrap << 8);
  pelPolygon.spanCUp8 = static_cast<int32_t>(kWrap << 8);
  pelPolygon.spanBDown8 = static_cast<int32_t>(kWrap >> 8);
  pelPolygon.spanCDown8 = static_cast<int32_t>(kWrap >> 8);
  int32_t level, visible, fogged;
  rendererFogLevel_(float(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), -float(pelState.cameraPosition[1] + c[1]),
                    &level, &visible, &fogged);
  if (!visible) return;
  uint32_t flags = 0x202880;
  uintptr_t texture = 0;
  if (fogged) {
    flags = 0x200000;
    const int32_t wx = static_cast<int32_t>(c[0] + pelState.cameraPosition[0]);
    const int32_t wz = static_cast<int32_t>(c[2] + pelState.cameraPosition[2]);
    // When fogged, the texture argument carries one flat colour for the whole part instead of an
    // address. It is lit at the part's centre, moved back to world coordinates.
    texture = rendererFogColour_(1, level, BaseColour(arc), static_cast<uint32_t>(rendererIntensityAt_(wx, wz)));
  } else if (arc->landTexture) {
    texture = reinterpret_cast<uintptr_t>(rendererBitsPerPixel == 8 ? arc->landTexture->texture8[0]
                                                                    : arc->landTexture->texture32[0]);
  }
  // Each triangle of the fan gets fresh copies of its corners: the polygon
  // routine prepares the vertices it is handed in place (perspective-divided
  // attributes, projection), so a corner shared with the previous triangle
  // would reach the next one with its u, v and light already rewritten.
  for (int32_t i = 1; i + 1 < n; ++i) {
    // A fan round corner 0: five corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
    pelVertex t[3] = {v[0], v[i], v[i + 1]};
    _pelDrawPoly(flags, texture, 3, &t[0], &t[1], &t[2]);
  }
}

}  // extern "C"

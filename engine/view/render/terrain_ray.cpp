// Line of sight over the terrain: where a straight segment first meets the
// ground of the height grid, found by visiting only the tile edges it
// crosses, and the objects around an object that it can see.
#include "engine/view/render/terrain_ray.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/objects/spatial_grid.h"
#include "engine/objects/vector_maths.h"
#include "pel/fill/terrain.h"

extern "C" {

TerrainRayCastFn terrainRayCastHook;

}  // extern "C"

namespace {

constexpr int64_t kTile = 65536;

// Height of grid point (column, row); indices wrap around the grid.
int64_t GridHeight(int64_t column, int64_t row) {
  if (!_HeightData || !_HeightTable) return 0;
  return _HeightTable[_HeightData[static_cast<uint64_t>(row * PEL_HEIGHT_GRID + column) & 0x3FFFF]];
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

struct Segment {
  int64_t s[3];
  int64_t e[3];
  // The terrain triangle the end lies in: its tile and part (0: the triangle
  // through (x, z + 1), 1: the one through (x + 1, z)).
  int64_t column, row;
  int part;
};

// The triangle that holds a point, as HeightAt splits tiles.
void TriangleAt(Segment& g, int64_t x, int64_t z) {
  g.column = FloorDiv(x, kTile);
  g.row = FloorDiv(z, kTile);
  g.part = (x - g.column * kTile) > (z - g.row * kTile) ? 1 : 0;
}

// Height of the plane of a tile's triangle at (x, z), which may lie outside it.
int64_t PlaneHeight(int64_t column, int64_t row, int part, int64_t x, int64_t z) {
  const double fx = static_cast<double>(x - column * kTile), fz = static_cast<double>(z - row * kTile);
  const double h00 = static_cast<double>(GridHeight(column, row)),
               h10 = static_cast<double>(GridHeight(column + 1, row)),
               h01 = static_cast<double>(GridHeight(column, row + 1)),
               h11 = static_cast<double>(GridHeight(column + 1, row + 1));
  constexpr double k = 65536.0;
  const double h = part == 1 ? h10 + (h00 - h10) * (k - fx) / k + (h11 - h10) * fz / k
                             : h01 + (h11 - h01) * fx / k + (h00 - h01) * (k - fz) / k;
  return static_cast<int64_t>(h);
}

// Whether a point on a tile edge lies below the ground of that edge, whose
// end heights are a and b, at fraction f (0..65535) from a.
bool BelowEdge(int64_t y, int64_t a, int64_t b, int64_t f) {
  const int64_t along = a + (b - a) * f / kTile;
  return (y > a && y > b) || y > along;
}

// Walks the lines coordinate = k * 65536 of one family (axis 0 columns: x;
// axis 2 rows: z) between the start and the current end, from the start's
// side. At the first crossing below the ground the end moves there; false
// when there is no hit to report and the cast can answer at once.
bool WalkAxis(Segment& g, int axis, bool wantHit, bool* met) {
  const int other = 2 - axis;
  const int64_t a0 = g.s[axis], a1 = g.e[axis], d = a1 - a0;
  if (d == 0) return true;
  const int64_t first = d > 0 ? FloorDiv(a0, kTile) + 1 : FloorDiv(a0, kTile);
  const int64_t last = d > 0 ? FloorDiv(a1, kTile) : FloorDiv(a1, kTile) + 1;
  const int64_t step = d > 0 ? 1 : -1;
  for (int64_t k = first; d > 0 ? k <= last : k >= last; k += step) {
    const int64_t line = k * kTile;
    const int64_t across = g.s[other] + (g.e[other] - g.s[other]) * (line - a0) / d;
    const int64_t y = g.s[1] + (g.e[1] - g.s[1]) * (line - a0) / d;
    const int64_t cell = FloorDiv(across, kTile), f = across - cell * kTile;
    const int64_t ha = axis == 2 ? GridHeight(cell, k) : GridHeight(k, cell);
    const int64_t hb = axis == 2 ? GridHeight(cell + 1, k) : GridHeight(k, cell + 1);
    if (!BelowEdge(y, ha, hb, f)) continue;
    *met = true;
    if (!wantHit) return false;
    g.e[axis] = line;
    g.e[other] = across;
    g.e[1] = y;
    // The tile on the start's side of the edge.
    const int64_t near = d > 0 ? k - 1 : k;
    if (axis == 2) {
      // On the tile's far row edge (fraction z 65536) or its near one (0).
      g.column = cell, g.row = near;
      g.part = d < 0 && f > 0 ? 1 : 0;
    } else {
      g.column = near, g.row = cell;
      g.part = d > 0 ? 1 : 0;
    }
    return true;
  }
  return true;
}

// The diagonals z - x = k * 65536 of the tiles, walked like the edges.
bool WalkDiagonals(Segment& g, bool wantHit, bool* met) {
  const int64_t dx = g.e[0] - g.s[0], dz = g.e[2] - g.s[2];
  if (!(dx == 0 || std::llabs(dz) <= 64 * std::llabs(dx))) return true;
  const int64_t q0 = g.s[2] - g.s[0], q1 = g.e[2] - g.e[0], dq = q1 - q0;
  if (dq == 0) return true;
  const int64_t first = dq > 0 ? FloorDiv(q0, kTile) + 1 : FloorDiv(q0, kTile);
  const int64_t last = dq > 0 ? FloorDiv(q1, kTile) : FloorDiv(q1, kTile) + 1;
  const int64_t step = dq > 0 ? 1 : -1;
  for (int64_t k = first; dq > 0 ? k <= last : k >= last; k += step) {
    const int64_t line = k * kTile;
    const auto at = [&](int i) {
      return g.s[i] + iMulDivSaturate_(static_cast<double>(g.e[i] - g.s[i]), static_cast<double>(line - q0),
                                       static_cast<double>(dq));
    };
    const int64_t x = at(0), y = at(1), z = x + line;
    const int64_t column = FloorDiv(x, kTile), f = x - column * kTile;
    const int64_t row = column + k;
    if (!BelowEdge(y, GridHeight(column, row), GridHeight(column + 1, row + 1), f)) continue;
    *met = true;
    if (!wantHit) return false;
    g.e[0] = x, g.e[1] = y, g.e[2] = z;
    g.column = column, g.row = row;
    // The start lies where z - x is below the line: the triangle x > z.
    g.part = dq > 0 ? 1 : 0;
    return true;
  }
  return true;
}

}  // namespace

extern "C" {

int32_t TerrainRayCast_(const int32_t* start, const int32_t* end, int32_t* hit) {
  if (terrainRayCastHook) return terrainRayCastHook(start, end, hit);
  return rendererTerrainRayCast_(start, end, hit);
}

int32_t rendererTerrainRayCast_(const int32_t* start, const int32_t* end, int32_t* hit) {
  if (start[0] < 0 || start[2] < 0 || end[0] < 0 || end[2] < 0) return 2;
  if (int64_t{HeightAt(start[0], start[2])} - start[1] < 0) {
    if (hit) std::memcpy(hit, start, 3 * sizeof(int32_t));
    return 3;
  }
  Segment g{};
  for (int i = 0; i < 3; ++i) g.s[i] = start[i], g.e[i] = end[i];
  TriangleAt(g, g.e[0], g.e[2]);
  const bool wantHit = hit != nullptr;
  bool met = false;
  if (!WalkAxis(g, 2, wantHit, &met) || !WalkAxis(g, 0, wantHit, &met) || !WalkDiagonals(g, wantHit, &met)) return 1;

  const int32_t e[3] = {static_cast<int32_t>(g.e[0]), static_cast<int32_t>(g.e[1]), static_cast<int32_t>(g.e[2])};
  // A crossing found below the ground ends the segment there; otherwise the
  // end itself decides.
  const int64_t b = met ? std::max<int64_t>(0, g.e[1] - PlaneHeight(g.column, g.row, g.part, g.e[0], g.e[2]))
                        : int64_t{e[1]} - HeightAt(e[0], e[2]);
  if (b < 0) return 0;
  if (!hit) return 1;
  const int64_t a = PlaneHeight(g.column, g.row, g.part, g.s[0], g.s[2]) - g.s[1];
  if (a + b == 0) {
    std::memcpy(hit, e, sizeof e);
    return 1;
  }
  for (int i = 0; i < 3; ++i)
    hit[i] = e[i] - iMulDivSaturate_(static_cast<double>(g.e[i] - g.s[i]), static_cast<double>(b),
                                     static_cast<double>(a + b));
  return 1;
}

void gridFindVisibleObjects_(int32_t radius, ObjectId searcher, uint32_t kinds, int32_t capacityA, int32_t* countA,
                             ObjectId* listA, int32_t capacityB, int32_t* countB, ObjectId* listB) {
  *countA = 0;
  *countB = 0;
  pelObject* self = OM_p_GetViewObject_(searcher);
  if (!self) return;
  int32_t p[3];
  PELGETWORLDPOSITION(self, p);
  if ((kinds & ~0x8u) == 0) return;
  auto cell = [&](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, GRID_MAP_LIMIT) >> GRID_COARSE_SHIFT);
  };
  const int32_t x0 = cell(int64_t{p[0]} - radius), x1 = cell(int64_t{p[0]} + radius);
  const int32_t z0 = cell(int64_t{p[2]} - radius), z1 = cell(int64_t{p[2]} + radius);
  constexpr uint32_t kListB = 0x19F0;  // kinds 4 to 8, 11 and 12
  for (int32_t z = z0; z <= z1; ++z)
    for (int32_t x = x0; x <= x1; ++x)
      for (uint16_t i = gridCoarseHead(z * GRID_COARSE_SIDE + x); i != GRID_NONE; i = gridEntry(i).next) {
        const auto* o = reinterpret_cast<const GameObject3D*>(gridEntry(i).object);
        const uint32_t bit = 1u << (o->kind & OBJ_KIND_MASK);
        if (!(kinds & bit) || o->owner == searcher) continue;
        int32_t q[3];
        PELGETWORLDPOSITION(const_cast<pelObject*>(&o->object), q);
        if (TerrainRayCast_(p, q, nullptr) != 0) continue;
        if (bit & kListB) {
          if (*countB < capacityB) listB[(*countB)++] = o->owner;
        } else if (*countA < capacityA) {
          listA[(*countA)++] = o->owner;
        }
      }
}

}  // extern "C"

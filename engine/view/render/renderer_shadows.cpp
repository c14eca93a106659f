// Ground shadows: the table the object classes fill during a tick, the
// per-tile lists the renderer files them into once per frame, and the blob
// and picture squares laid on the terrain after each tile.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/objects/neighbours.h"
#include "engine/view/render/renderer.h"
#include "engine/view/render/shadows.h"
#include "pel/pel.h"

extern "C" {

ShadowTable shadowTable;
ShadowNode* shadowTileLists[SHADOW_WINDOW * SHADOW_WINDOW];

}  // extern "C"

namespace {

int32_t Tile(int64_t v) { return static_cast<int32_t>(v / 65536); }

ShadowRecord* NewRecord() {
  if (shadowTable.count >= SHADOW_RECORDS) return nullptr;
  ShadowRecord* r = &shadowTable.records[shadowTable.count++];
  *r = {};
  r->previous = shadowTable.newest;
  shadowTable.newest = r;
  return r;
}

// The list nodes of one placement come from a fixed pool: the library's
// memory is handed back wholesale when it is restored, which would leave the
// lists pointing into freed blocks.
ShadowNode g_nodes[SHADOW_NODES];
int32_t g_nodesUsed;

void FreeLists() {
  for (ShadowNode*& head : shadowTileLists) head = nullptr;
  g_nodesUsed = 0;
}

// Whether the square of a record at its position and radius misses the window.
bool OutsideWindow(const ShadowRecord& r) {
  return Tile(int64_t{r.x} + r.radius) < regionMinX || Tile(int64_t{r.z} + r.radius) < regionMinZ ||
         Tile(int64_t{r.x} - r.radius) > regionMaxX || Tile(int64_t{r.z} - r.radius) > regionMaxZ;
}

void File(ShadowRecord* r) {
  const int32_t x0 = std::clamp(Tile(int64_t{r->x} - r->radius) - regionMinX, 0, SHADOW_WINDOW - 1);
  const int32_t x1 = std::clamp(Tile(int64_t{r->x} + r->radius) - regionMinX, 0, SHADOW_WINDOW - 1);
  const int32_t z0 = std::clamp(Tile(int64_t{r->z} - r->radius) - regionMinZ, 0, SHADOW_WINDOW - 1);
  const int32_t z1 = std::clamp(Tile(int64_t{r->z} + r->radius) - regionMinZ, 0, SHADOW_WINDOW - 1);
  for (int32_t z = z0; z <= z1; ++z)
    for (int32_t x = x0; x <= x1; ++x) {
      // A node that cannot be had leaves the rest of the record unfiled.
      if (g_nodesUsed >= SHADOW_NODES) return;
      ShadowNode* node = &g_nodes[g_nodesUsed++];
      ShadowNode*& head = shadowTileLists[z * SHADOW_WINDOW + x];
      node->record = r;
      node->next = head;
      head = node;
    }
}

// Object records: the ground point straight below the object (or the object
// itself when it lies below the ground), and the size and radius its height
// over that point gives.
void PlaceObjectRecord(ShadowRecord* r) {
  const int32_t g = HeightAt(r->x, r->z);
  const int32_t ground[3] = {r->x, g < r->y ? r->y : g, r->z};
  const int64_t dx = (ground[0] - int64_t{r->x}) / 16, dy = (ground[1] - int64_t{r->y}) / 16,
                dz = (ground[2] - int64_t{r->z}) / 16;
  const uint64_t squares = static_cast<uint64_t>(dx * dx + dy * dy + dz * dz);
  const int64_t d = int64_t{PELSQRT(static_cast<uint32_t>(std::min<uint64_t>(squares, UINT32_MAX)))} * 16;
  r->x = ground[0];
  r->y = ground[1];
  r->z = ground[2];
  r->size = static_cast<int32_t>(14 - d / 8192);
  r->radius = static_cast<int32_t>(int64_t{PELGETMAXEXTENT(r->object)} * (32 - r->size) / 12);
}

}  // namespace

extern "C" {

void ClearShadows_(void) {
  shadowTable.count = 0;
  shadowTable.newest = nullptr;
}

void AddShadowRecord_(const int32_t* position, int32_t radius, int32_t size) {
  if (size < 1 || !position) return;
  ShadowRecord* r = NewRecord();
  if (!r) return;
  r->x = position[0];
  r->y = position[1];
  r->z = position[2];
  r->radius = radius;
  r->size = std::min(size, 15);
  r->picture = rendererBlobTexture;
  r->texelExtent = SHADOW_BLOB_TEXELS;
}

void AddShadow_(pelObject* object, pelObject* light) {
  if (!object || shadowTable.count >= SHADOW_RECORDS) return;
  if (int64_t{HeightAt(object->x, object->z)} - object->y > SHADOW_MAX_HEIGHT) return;
  ShadowRecord* r = NewRecord();
  r->x = object->x;
  r->y = object->y;
  r->z = object->z;
  r->picture = rendererShadowCanvas;
  r->texelExtent = SHADOW_SILHOUETTE_TEXELS;
  r->object = object;
  r->light = light;
}

void rendererResetShadows_(void) {
  FreeLists();
  ClearShadows_();
}

void rendererPlaceShadows_(void) {
  FreeLists();
  for (ShadowRecord* r = shadowTable.newest; r; r = r->previous) {
    if (OutsideWindow(*r)) continue;
    if (r->object) {
      PlaceObjectRecord(r);
      if (OutsideWindow(*r)) continue;
    }
    File(r);
  }
}

bool rendererTriangleDrawn_(int32_t x, int32_t z, int32_t part) {
  // Grid point (column, row) of the landscape pass: row z - regionMinZ + 1.
  auto computed = [](int32_t px, int32_t pz) {
    const int32_t column = px - regionMinX, row = pz - regionMinZ + 1;
    if (column < 0 || column >= RENDERER_GRID_COLUMNS || row < 0 || row >= RENDERER_GRID_ROWS) return false;
    return _g_PointFlag[row][column] != RENDERER_POINT_UNSET;
  };
  const bool third = part == 0 ? computed(x, z + 1) : computed(x + 1, z);
  return computed(x, z) && computed(x + 1, z + 1) && third;
}

void rendererDrawTileShadows_(pelSurface* surface, int32_t x, int32_t z) {
  if (x < regionMinX || x >= regionMinX + SHADOW_WINDOW || z < regionMinZ || z >= regionMinZ + SHADOW_WINDOW) return;
  const pelObject* eye = rendererCameraObject;
  if (!eye) return;
  for (ShadowNode* n = shadowTileLists[(z - regionMinZ) * SHADOW_WINDOW + (x - regionMinX)]; n; n = n->next) {
    ShadowRecord* r = n->record;
    const int64_t d = std::llabs(int64_t{eye->x} - r->x) + std::llabs(int64_t{eye->y} - r->y) +
                      std::llabs(int64_t{eye->z} - r->z) - r->radius;
    if (!r->object) {
      if (d < SHADOW_BLOB_REACH) rendererDrawShadowPicture_(x, z, r);
    } else if (d < SHADOW_PROJECTED_REACH) {
      rendererDrawProjectedShadow_(x, z, r);
    } else {
      const int32_t ready = rendererRenderShadowPicture_(r);
      if (surface && surface->surfBegin) surface->surfBegin(surface);
      if (ready) rendererDrawShadowPicture_(x, z, r);
    }
  }
}

void rendererDrawShadowPicture_(int32_t x, int32_t z, const ShadowRecord* record) {
  const int64_t e = record->texelExtent, r = record->radius;
  if (r <= 0) return;
  const int64_t X = int64_t{x} * 65536, Z = int64_t{z} * 65536;
  // One axis of the square, cut to the tile with its texels cut alike.
  auto axis = [&](int64_t c, int64_t low, int32_t* a, int32_t* b, int32_t* ta, int32_t* tb) {
    int64_t lo = c - r, hi = c + r, tlo = 0, thi = e - 1;
    if (lo < low) {
      tlo = (low - lo) * (e - 1) / (2 * r);
      lo = low;
    }
    if (hi > low + 65535) {
      thi = (e - 1) - (hi - (low + 65535)) * (e - 1) / (2 * r);
      hi = low + 65535;
    }
    *a = static_cast<int32_t>(lo), *b = static_cast<int32_t>(hi);
    *ta = static_cast<int32_t>(tlo), *tb = static_cast<int32_t>(thi);
  };
  int32_t xa, xb, ua, ub, za, zb, va, vb;
  axis(record->x, X, &xa, &xb, &ua, &ub);
  axis(record->z, Z, &za, &zb, &va, &vb);
  pelShadowDarkness = static_cast<uint8_t>(15 - record->size);
  pelShadeOffset = static_cast<uint8_t>(15 - record->size);
  rendererFillShadowPicture_(xa, za, xb, zb, ua, va, ub, vb, record->picture);
}

void rendererFillShadowPicture_(int32_t xa, int32_t za, int32_t xb, int32_t zb, int32_t ua, int32_t va, int32_t ub,
                                int32_t vb, void* picture) {
  const int32_t tx = Tile((int64_t{xa} + xb) / 2), tz = Tile((int64_t{za} + zb) / 2);
  const int64_t X = int64_t{tx} * 65536, Z = int64_t{tz} * 65536;
  struct Corner {
    int64_t x, z, u, v;
  };
  const Corner c[4] = {{xa, zb, ua, vb}, {xb, zb, ub, vb}, {xb, za, ub, va}, {xa, za, ua, va}};
  constexpr int kMost = 8;
  Corner parts[2][kMost];
  int counts[2] = {0, 0};
  auto put = [&](int part, const Corner& k) {
    if (counts[part] < kMost) parts[part][counts[part]] = k;
    ++counts[part];
  };
  for (int i = 0; i < 4; ++i) {
    const Corner& p = c[i];
    const Corner& q = c[(i + 1) & 3];
    const int64_t sp = (p.x - X) - (p.z - Z), sq = (q.x - X) - (q.z - Z);
    if (p.x == q.x && p.z == q.z) continue;
    // Part A lies where the tile fraction x < z, part B where x > z.
    if (sp <= 0) put(0, p);
    if (sp >= 0) put(1, p);
    if ((sp < 0 && sq > 0) || (sp > 0 && sq < 0)) {
      const double t = static_cast<double>(sp) / static_cast<double>(sp - sq);
      const Corner m{p.x + static_cast<int64_t>((q.x - p.x) * t), p.z + static_cast<int64_t>((q.z - p.z) * t),
                     p.u + static_cast<int64_t>((q.u - p.u) * t), p.v + static_cast<int64_t>((q.v - p.v) * t)};
      put(0, m);
      put(1, m);
    }
  }
  // Shadows darken what is drawn, through the library's shadow table of the
  // frame's depth: the blob's own, or the silhouettes' for the canvas. An
  // 8-bit table exists only once the shapes were remapped to a palette;
  // without it nothing is laid, rather than the picture going through
  // whatever table an earlier drawing left current.
  const int pair = rendererBitsPerPixel == 8 ? 0 : 2;
  const uint8_t* table = pelShadowBlendTables[pair + (picture == rendererShadowCanvas ? 1 : 0)];
  if (!table) return;
  pelLevelTable = table;
  pelLevelTableRows = pel::kShadowTableRows;
  for (int part = 0; part < 2; ++part) {
    const int n = counts[part];
    if (n < 3 || n > 6 || !rendererTriangleDrawn_(tx, tz, part)) continue;
    pelVertex v[6] = {};
    for (int i = 0; i < n; ++i) {
      const Corner& k = parts[part][i];
      const int32_t x = static_cast<int32_t>((k.x & 0xFFFF) == 0xFFFF ? k.x + 1 : k.x);
      const int32_t z = static_cast<int32_t>((k.z & 0xFFFF) == 0xFFFF ? k.z + 1 : k.z);
      int32_t p[3] = {x - pelState.cameraPosition[0], HeightAt(x, z) - pelState.cameraPosition[1],
                      z - pelState.cameraPosition[2]};
      PELROTATEVECTOR(p, pelState.cameraMatrix);
      v[i].x = p[0], v[i].y = p[1], v[i].z = p[2];
      v[i].attributes[0] = static_cast<int32_t>((k.u << 16) + 0x8000);
      v[i].attributes[1] = static_cast<int32_t>((k.v << 16) + 0x8000);
    }
    const auto texture = reinterpret_cast<uintptr_t>(picture);
    switch (n) {
      case 3: _pelDrawPoly(0x200600, texture, 3, &v[0], &v[1], &v[2]); break;
      case 4: _pelDrawPoly(0x200600, texture, 4, &v[0], &v[1], &v[2], &v[3]); break;
      case 5: _pelDrawPoly(0x200600, texture, 5, &v[0], &v[1], &v[2], &v[3], &v[4]); break;
      default: _pelDrawPoly(0x200600, texture, 6, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]); break;
    }
  }
}

}  // extern "C"

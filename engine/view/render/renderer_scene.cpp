// One frame of the outside world: the sky, then the ground region the camera
// can see, its tiles listed by distance and drawn from the farthest to the
// nearest, each with its ground, roads, shadows, cloud piece and objects, so
// that nearer tiles cover farther ones without a depth sort of the scene.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/objects/spatial_grid.h"
#include "engine/view/game_view.h"
#include "engine/view/render/renderer.h"
#include "pel/pel.h"

extern "C" {

// Turns the camera's view into a list of visible map tiles and drives the drawing from it.
// RenderScene_ makes a ground polygon from the view, clips it to the map, cuts it to a window and
// scans it into row edges, and rendererBuildTileList_ links the tiles between those edges, nearest
// first. The list is walked forward to claim moving objects and backward to draw. The stages share
// the globals below, so the region, the scan edges and the camera's tile must be set before the
// list is built.
Camera* rendererCamera;
pelObject* rendererCameraObject;
// Set twice in a full frame: first from the sky drawing, then from PELSELECTCAMERA, whose matrix
// turns the region's corner into view space.
int32_t* _p_longViewerMatrix;
// Inclusive tile bounds. List nodes hold offsets from the minimum corner, so they mean nothing
// without the regionMinX and regionMinZ they were built with.
int32_t regionMinX, regionMinZ, regionMaxX, regionMaxZ;
int32_t rendererCameraTileX, rendererCameraTileZ;
int32_t tileDistance;
uint32_t rendererShadowColour;
uint32_t rendererHazeColour;
int32_t rendererFlareFade = 15;
// Sentinel of a circular list: next is the nearest end, previous the farthest, and an empty list
// points at itself.
RenderTileNode rendererVisibleTiles;

}  // extern "C"

namespace {

constexpr int32_t kBuckets = 100;
// Indexed by |dx| + |dz| in tiles from the camera's tile; distances of 99 and more share the last
// bucket.
RenderTileNode g_buckets[kBuckets];

void Empty(RenderTileNode& sentinel) { sentinel.next = sentinel.previous = &sentinel; }

// Passing a sentinel appends at the tail and passing sentinel.next puts the node at the front, so
// the ends and an empty list need no special case.
void InsertBefore(RenderTileNode* place, RenderTileNode* node) {
  node->next = place;
  node->previous = place->previous;
  place->previous->next = node;
  place->previous = node;
}

// The coordinates are 64-bit because their products outgrow int32_t: a difference of 50000 squared
// is already 2.5 billion.
struct Point {
  int64_t x, z;
};

int64_t Distance2(const Point& a, const Point& b) { return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z); }

// The roll and pitch factors of the footprint: a cosine or sine of the angle
// folded into its first eighth.
int32_t RollFactor(uint16_t roll) {
  // Roll 0 gives 32768 % 16383 = 2, so the factor is close to one. Both branches keep it between
  // about 0.707 and 1, where 32768 stands for one.
  const int32_t t = (int32_t{roll} + 0x8000) % 0x3FFF;
  return t < 0x2000 ? _pelCos(t) : _pelSin(t);
}

int32_t PitchFactor(uint16_t pitch) {
  // Folding to half a turn makes equal angles up and down agree: 0x1000 gives q = 0x1000, and
  // 0xF000 gives q = 0x7000, which the last line turns back into the cosine of 0x1000.
  const int32_t q = (int32_t{pitch} + 0x10000) & 0x7FFF;
  if (q < 0x2000) return _pelCos(q);
  if (q <= 0x6000) return _pelSin(q);
  return _pelCos(0x8000 - q);
}

// The clipped point on the line from s to p where coordinate `axis` (0 x,
// 1 z) is `bound`; the other coordinate interpolated with integer division.
Point Cross(const Point& s, const Point& p, int axis, int64_t bound) {
  // One point lies inside the bound and the other outside, so the divisor is never zero.
  // Multiplying before dividing keeps the fraction: from (-4, 0) to (4, 6) with x bound 0, z is 6
  // * 4 / 8 = 3, while 6 / 8 first would give 0.
  if (axis == 0) return {bound, s.z + (p.z - s.z) * (bound - s.x) / (p.x - s.x)};
  return {s.x + (p.x - s.x) * (bound - s.z) / (p.z - s.z), bound};
}

}  // namespace

extern "C" {

// Casts four corner rays and one central ray, takes their ground points or their ends, and orders
// them into a polygon of at most five tile points. Work is done in 256 units per tile, with y
// growing downward and the ground at 0.
void rendererViewFootprint_(pelObject* camera, RenderFootprint* polygon) {
  polygon->count = 0;
  const int32_t range = (_g_lDepthCueDistance + 0x140000) / 256;
  int32_t eye[3] = {camera->x / 256, camera->y / 256, camera->z / 256};
  const uint16_t angles[3] = {camera->pitch, camera->yaw, camera->roll};
  // Moves the eye four tiles (1024 / 256) back along the view, so that tiles just behind the
  // camera fall inside the footprint.
  _pelProjectPoint(eye, angles, -1024);

  const int32_t w = static_cast<int32_t>(int64_t{range} * RollFactor(camera->roll) / 32768);
  const int32_t g = PitchFactor(camera->pitch);
  const int32_t w2 = static_cast<int32_t>(int64_t{w} * g / 32768);
  const int32_t r2 = static_cast<int32_t>(int64_t{range} * g / 32768);
  int32_t rays[5][3] = {{w2, w2, r2}, {w2, -w2, r2}, {-w2, -w2, r2}, {-w2, w2, r2}, {0, 0, range}};
  int32_t matrix[9];
  // Roll is left out of the rotation because its factor has already scaled the rays' width.
  const uint16_t level[3] = {camera->pitch, camera->yaw, 0};
  _pelGenerate3DMatrix(matrix, level);
  for (auto& ray : rays) _pelRotateVector(ray, matrix);

  const Point e{eye[0], eye[2]};
  const bool down = rays[4][1] > 0;
  Point p[4];
  for (int i = 0; i < 4; ++i) {
    const int32_t* ray = rays[i];
    // A ray counts as meeting the ground only if the central ray points down and this ray crosses
    // height 0 within its length; otherwise its end is used.
    if (down && ray[1] > 0 && int64_t{eye[1]} + ray[1] >= 0) {
      // With the eye at height -1000, a ray of (300, 2000, 4000) meets the ground halfway, at +150
      // in x and +2000 in z.
      p[i] = {eye[0] + int64_t{ray[0]} * -eye[1] / ray[1], eye[2] + int64_t{ray[2]} * -eye[1] / ray[1]};
    } else {
      p[i] = {int64_t{eye[0]} + ray[0], int64_t{eye[2]} + ray[2]};
    }
  }
  // Exchanging both pairs mirrors the order of the corners, so that from here on the quadrilateral
  // turns one way.
  if ((p[0].z - p[1].z) * (p[2].x - p[1].x) - (p[0].x - p[1].x) * (p[2].z - p[1].z) <= 0) {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
  }
  // Midpoints compared doubled, exactly.
  const Point e2{2 * e.x, 2 * e.z};
  const int64_t far03 = Distance2({p[0].x + p[3].x, p[0].z + p[3].z}, e2);
  const int64_t far12 = Distance2({p[1].x + p[2].x, p[1].z + p[2].z}, e2);
  // Renumbers the corners so that the side between p[3] and p[0] is the one nearer the eye. The
  // winding is unchanged, since this is a turn by two places.
  if (far03 > far12) {
    std::swap(p[0], p[2]);
    std::swap(p[1], p[3]);
  }

  Point out[5];
  int n = 0;
  const auto pitch = static_cast<int16_t>(camera->pitch);
  // Angles run 65536 to a turn, so this means pitched 45 degrees or more up or down. The four
  // corners then serve without the eye point.
  const bool steep = (pitch >= 0x2000 && pitch <= 0x5FFE) || (pitch >= -0x5FFE && pitch <= -0x2000);
  if (steep) {
    for (const Point& q : p) out[n++] = q;
  } else if (far03 == far12) {
    // Equal midpoints occur in a level view, where p[0] falls on p[1] and p[2] on p[3]. The eye
    // and one far pair then make a triangle.
    if (Distance2(p[0], e) < Distance2(p[1], e)) {
      out[n++] = e, out[n++] = p[1], out[n++] = p[2];
    } else {
      out[n++] = p[0], out[n++] = e, out[n++] = p[3];
    }
  } else {
    for (const Point& q : p) out[n++] = q;
    // Coming last, the eye lies between p[3] and p[0], on the nearer side, and closes the ring
    // there.
    out[n++] = e;
  }

  // To tiles; a point equal to a later one goes.
  for (int i = 0; i < n; ++i) out[i] = {out[i].x / 256, out[i].z / 256};
  for (int i = 0; i < n; ++i) {
    bool repeated = false;
    for (int j = i + 1; j < n && !repeated; ++j) repeated = out[i].x == out[j].x && out[i].z == out[j].z;
    if (repeated) continue;
    polygon->points[polygon->count][0] = static_cast<int32_t>(out[i].x);
    polygon->points[polygon->count][1] = static_cast<int32_t>(out[i].z);
    ++polygon->count;
  }
  if (polygon->count >= 3) {
    const auto* q = polygon->points;
    const int64_t cross = (int64_t{q[0][0]} - q[1][0]) * (int64_t{q[2][1]} - q[1][1]) -
                          (int64_t{q[2][0]} - q[1][0]) * (int64_t{q[0][1]} - q[1][1]);
    // The edge scan tells left from right by the winding, so a polygon turning the other way is
    // reversed.
    if (cross > 0) std::reverse(polygon->points, polygon->points + polygon->count);
  }
}

// Cuts the polygon against the map's four borders in turn, each pass reading the ring the previous
// one left. The result may be empty; fewer than three points leave no area to draw.
int32_t rendererClipFootprint_(RenderFootprint* polygon) {
  Point ring[12];
  int n = std::min(polygon->count, 12);
  for (int i = 0; i < n; ++i) ring[i] = {polygon->points[i][0], polygon->points[i][1]};
  struct Edge {
    int axis;
    int64_t bound;
    bool keepAbove;
  };
  constexpr Edge kEdges[4] = {{0, 0, true}, {0, RENDERER_MAP_PATCHES - 1, false}, {1, 0, true},
                              {1, RENDERER_MAP_PATCHES - 1, false}};
  for (const Edge& edge : kEdges) {
    Point out[12];
    int m = 0;
    auto inside = [&](const Point& q) {
      const int64_t c = edge.axis == 0 ? q.x : q.z;
      return edge.keepAbove ? c >= edge.bound : c <= edge.bound;
    };
    // One step can add two points, so stopping at 11 keeps the second within the 12 slots.
    for (int i = 0; i < n && m < 11; ++i) {
      const Point& s = ring[(i + n - 1) % n];
      const Point& p = ring[i];
      if (inside(p)) {
        if (!inside(s)) out[m++] = Cross(s, p, edge.axis, edge.bound);
        out[m++] = p;
      } else if (inside(s)) {
        out[m++] = Cross(s, p, edge.axis, edge.bound);
      }
    }
    std::copy(out, out + m, ring);
    n = m;
  }
  for (int i = 0; i < n; ++i) {
    polygon->points[i][0] = static_cast<int32_t>(ring[i].x);
    polygon->points[i][1] = static_cast<int32_t>(ring[i].z);
  }
  polygon->count = n;
  return n;
}

// Spreads the scanned tiles over distance buckets, then joins the buckets into
// rendererVisibleTiles and returns the number of tiles. Nodes are handed out from the pool's start
// on each call, so a new call invalidates the previous list.
int32_t rendererBuildTileList_(pelObject* camera) {
  for (RenderTileNode& b : g_buckets) Empty(b);
  Empty(rendererVisibleTiles);
  if (!rendererNodePool) return 0;
  int32_t used = 0;
  for (uint32_t r = 0; r < _ZHeight; ++r) {
    const int32_t z = regionMinZ + static_cast<int32_t>(r);
    // Scan edges are 16.16 fixed point, and row r belongs to regionMinZ + r. Both ends are
    // inclusive after clamping to the region.
    const int32_t left = std::max(_LeftScanEdge[r] >> 16, regionMinX);
    const int32_t right = std::min(_RightScanEdge[r] >> 16, regionMaxX);
    if ((_LeftScanEdge[r] >> 16) >= (_RightScanEdge[r] >> 16)) continue;
    for (int32_t x = left; x <= right && used < RENDERER_NODE_POOL; ++x) {
      const int32_t d = std::min(std::abs(x - rendererCameraTileX) + std::abs(z - rendererCameraTileZ), kBuckets - 1);
      RenderTileNode* node = &rendererNodePool[used++];
      node->x = static_cast<uint8_t>(x - regionMinX);
      node->z = static_cast<uint8_t>(r);
      node->key = 0;
      InsertBefore(g_buckets[d].next, node);
    }
  }
  int32_t b0 = 0;
  while (b0 < kBuckets && g_buckets[b0].next == &g_buckets[b0]) ++b0;
  // Camera position in 256ths of a tile from the region's corner, less half a tile so that
  // distances run to tile centres. A camera in the middle of the fourth column gives cx = 768, and
  // node x = 3 then has dx = 0.
  const int64_t cx = (camera->x >> 8) - (int64_t{regionMinX} << 8) - 0x80;
  const int64_t cz = (camera->z >> 8) - (int64_t{regionMinZ} << 8) - 0x80;
  RenderTileNode* const list = &rendererVisibleTiles;
  for (int32_t b = b0; b < kBuckets; ++b) {
    RenderTileNode& bucket = g_buckets[b];
    if (b <= b0 + 3) {
      // The nearest four distance classes in exact order of distance.
      for (RenderTileNode* node = bucket.next; node != &bucket;) {
        // Must be read before InsertBefore overwrites the node's links.
        RenderTileNode* next = node->next;
        const int64_t dx = node->x * 256 - cx, dz = node->z * 256 - cz;
        // Capped because the squared distance is computed in 64 bits but the key holds 32.
        node->key = static_cast<int32_t>(std::min<int64_t>(dx * dx + dz * dz, INT32_MAX));
        RenderTileNode* place = list->next;
        while (place != list && place->key < node->key) place = place->next;
        InsertBefore(place, node);
        node = next;
      }
    } else if (bucket.next != &bucket) {
      // The rest by bucket, each bucket whole.
      RenderTileNode* first = bucket.next;
      RenderTileNode* last = bucket.previous;
      // Splices the whole chain onto the tail by its two ends, without visiting the nodes between.
      first->previous = list->previous;
      list->previous->next = first;
      last->next = list;
      list->previous = last;
    }
    // The nodes now belong to the list, so the sentinel must let go of them.
    Empty(bucket);
  }
  return used;
}

// Draws one frame in a fixed order. A missing camera object or surface, an eye below ground or a
// footprint off the map ends it early, after the sky call.
void RenderScene_(Camera* camera, int32_t time) {
  rendererFlareFade = 15;
  rendererHazeColour = 0;
  rendererShadowColour = rendererColourToPixel_(0, 0, 0);

  rendererCamera = camera;
  rendererCameraObject = camera ? camera->pelCamera : nullptr;
  _p_longViewerMatrix = rendererDrawSky_(camera, rendererCameraObject);
  pelObject* const eye = rendererCameraObject;
  pelSurface* const surface = camera ? camera->surface : nullptr;
  if (!eye || !surface) return;

  PELCLEAROBJECTS();
  if (renderer_sunLight) PELINSERTOBJECT(renderer_sunLight);
  if (rendererAmbientLight) PELINSERTOBJECT(rendererAmbientLight);
  if (eye->y > 0) return;  // below ground level zero: the sky only

  RenderFootprint footprint;
  rendererViewFootprint_(eye, &footprint);
  if (rendererClipFootprint_(&footprint) < 3) return;
  // The bounds start inside out, so the first point sets both minimum and maximum.
  regionMinX = regionMinZ = RENDERER_MAP_PATCHES;
  regionMaxX = regionMaxZ = -1;
  for (int i = 0; i < footprint.count; ++i) {
    regionMinX = std::min(regionMinX, footprint.points[i][0]);
    regionMaxX = std::max(regionMaxX, footprint.points[i][0]);
    regionMinZ = std::min(regionMinZ, footprint.points[i][1]);
    regionMaxZ = std::max(regionMaxZ, footprint.points[i][1]);
  }
  _p_longViewerMatrix = PELSELECTCAMERA(eye);
  rendererDrawSun_(renderer_sunLight, eye);

  // At most 127 x 127 tiles, cut from the minimum corner.
  for (int i = 0; i < footprint.count; ++i) {
    // The cut also keeps node offsets within 0 to 126, which fit their uint8_t fields.
    footprint.points[i][0] = std::min(footprint.points[i][0], regionMinX + RENDERER_WINDOW - 1);
    footprint.points[i][1] = std::min(footprint.points[i][1], regionMinZ + RENDERER_WINDOW - 1);
  }
  regionMaxX = std::min(regionMaxX, regionMinX + RENDERER_WINDOW - 1);
  regionMaxZ = std::min(regionMaxZ, regionMinZ + RENDERER_WINDOW - 1);
  pelScanPolygonEdges(&footprint.points[0][0], footprint.count);
  rendererPlaceShadows_();

  // The region's minimum corner at ground level, relative to the eye at 65536 units per tile, then
  // rotated into view space as the origin of the point grid.
  int32_t corner[3] = {static_cast<int32_t>((int64_t{regionMinX} << 16) - eye->x), -eye->y,
                       static_cast<int32_t>((int64_t{regionMinZ} << 16) - eye->z)};
  _pelRotateVector(corner, _p_longViewerMatrix);
  // Must come before the grid pass, so that flags from the last frame do not pass for computed
  // points.
  std::memset(_g_PointFlag, RENDERER_POINT_UNSET, sizeof _g_PointFlag);
  rendererRippleStep_(static_cast<int32_t>(pelScreen.pitch));
  // The call with a null vertex only asks whether the device projects vertices itself; the answer
  // picks the grid pass.
  if (surface->surfProjectVertex && surface->surfProjectVertex(surface, nullptr))
    DBLongFillPrecalcArrayProjected_(surface, regionMinX, regionMinZ, corner, _HeightData, &_g_LandBuff[0][0]);
  else
    DBLongFillPrecalcArray_(surface, regionMinX, regionMinZ, corner, _HeightData, &_g_LandBuff[0][0]);

  rendererCameraTileX = eye->x / 65536;
  rendererCameraTileZ = eye->z / 65536;
  cloudDrawLayer_(surface, eye, time);
  const int32_t moving = rendererDetail.movingObjectsDistance;
  if (moving) gridFillFine_(regionMinX, regionMinZ);
  const int32_t count = rendererBuildTileList_(eye);

  // Moving objects go with the nearest tile they are filed under; tiles at
  // or beyond the moving-objects distance draw none.
  RenderTileNode* const list = &rendererVisibleTiles;
  RenderTileNode* node = list->next;
  for (; node != list; node = node->next) {
    const int32_t d = std::abs(regionMinX + node->x - rendererCameraTileX) +
                      std::abs(regionMinZ + node->z - rendererCameraTileZ);
    if (d >= moving) break;
    rendererClaimTileObjects_(node->x, node->z);
  }
  // Empties the remaining tiles' object lists. With a moving distance of 0 the fill was skipped,
  // and this clears the heads of the whole list.
  for (; node != list; node = node->next) gridSetFineHead(node->z * GRID_FINE_SIDE + node->x, GRID_NONE);

  // From the farthest to the nearest; the nearest four together.
  const int32_t far = count < 4 ? count : count - 4;
  node = list->previous;
  for (int32_t i = 0; i < far; ++i, node = node->previous)
    rendererDrawFarTile_(surface, regionMinX + node->x, regionMinZ + node->z);
  if (count >= 4) {
    int32_t xs[4], zs[4];
    // Continues backward where the far loop stopped, so index 0 is the farthest of the four and
    // index 3 the nearest.
    for (int i = 0; i < 4; ++i, node = node->previous) {
      xs[i] = regionMinX + node->x;
      zs[i] = regionMinZ + node->z;
    }
    rendererDrawNearTiles_(surface, xs, zs);
  }
}

}  // extern "C"

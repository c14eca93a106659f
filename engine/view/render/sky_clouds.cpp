// The sky strip and the cloud layer.
//
// The sky is a strip of quads from just below the horizon behind the viewer,
// over the zenith, to just below the horizon ahead; it always faces the
// camera's heading and sinks as the camera climbs. The clouds are one
// horizontal layer, drawn tile by tile between the terrain tiles as a
// translucent plane at its base (camera below) or its top (camera above),
// with a density from a tiling cloud map that fades with distance. Near or
// inside the layer a white haze of matching strength covers the view.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/view/game_view.h"
#include "engine/view/render/renderer.h"
#include "engine/view/render/sky_clouds.h"
#include "pel/pel.h"

extern "C" {

uint8_t* cloudMap;
uint8_t* cloudTopCover;
uint8_t* cloudBaseCover;
uint32_t cloudMapWidth = 1, cloudMapHeight = 1;
int32_t cloudTopHeight, cloudBaseHeight;
uint32_t cloudSpare[7];
uint8_t* keshColourTable0;
uint8_t* keshColourTable1;
uint8_t* keshColourTable3;
uint8_t* keshCloudBlend8;
uint32_t keshGlideValue;
uint32_t rendererFogColour;

// Ahead, the sky's gradient ends at the horizon itself and the haze (band 8)
// begins there, so that the horizon is one straight, sharp line on the level
// line of sight, which the HUD's horizon line lies on, whatever the height;
// the fogged land fades into the same haze below it. Below the horizon the
// haze goes on in quads that lie wholly before the eye, down to 80 degrees
// (5, 30, 60 and 80 degrees), since the strip no longer sinks as the camera
// climbs: high above the ground, the land's far edge lies well below the
// horizon, and a quad from 5 degrees below it to behind the eye, which the
// device cannot draw, would leave the screen between the haze and the land
// unpainted.
const int32_t rendererSkyBandTable[2 * SKY_BANDS + 2] = {
    8, -31859, 7, 32767, 6, 31743, 5, 31402, 4, 30719, 3, 29491, 2, 27306, 1, 24575, 0, 16384,
    1, 8192,   2, 5461,  3, 3276,  4, 2048,  5, 1365,  6, 1024,  7, 0,     8, 0,     8, -910,  8, -5461,
    8, -10923, 8, -14563, 8, -31859, 0, -1};
SkyVertex rendererSkyVertices[2 * SKY_BANDS];
int32_t rendererSkyVertexCount;

uint32_t cloudDriftX, cloudDriftZ;
int32_t cloudField[130][128];
int32_t cloudInCloudLevel;
int32_t cloudMinimumDensity = 8;
int32_t cloudPlaneHeight;
CloudPoint cloudPoints[130][128];
uint8_t cloudPointFlags[130][128];
uint32_t cloudTemplates[256][4];
cloudTileFn cloudDrawTile;

}  // extern "C"

namespace {

void* g_keshUnused;
// The blend table and the two methods chosen for this frame.
const uint8_t* g_cloudBlend;
uint32_t g_cloudMethods[2];
constexpr uint32_t kProjectingDevice = 0x40000000u;

constexpr uint8_t kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

constexpr int32_t kRows = 130, kColumns = 128;

int32_t Lerp8(int32_t a, int32_t b, int32_t fraction) { return ((a << 8) + (b - a) * fraction) >> 8; }

// Bit (x, z) of a 512 x 512 cover map.
bool Covered(const uint8_t* cover, int32_t x, int32_t z) {
  if (!cover) return false;
  x &= RENDERER_MAP_PATCHES - 1;
  z &= RENDERER_MAP_PATCHES - 1;
  return (cover[z * 64 + (x >> 3)] & (1 << (x & 7))) != 0;
}

// Cloud map byte at (x, z), wrapping as the map tiles.
int32_t MapByte(int32_t x, int32_t z) {
  if (!cloudMap) return 0;
  const uint32_t w = cloudMapWidth ? cloudMapWidth : 1, h = cloudMapHeight ? cloudMapHeight : 1;
  return cloudMap[(static_cast<uint32_t>(z) & (h - 1)) * w + (static_cast<uint32_t>(x) & (w - 1))];
}

// The per-frame cloud field of the tile window: two readings of the map, one
// drifting along x and one along z.
void UpdateField() {
  const int32_t fx = static_cast<int32_t>(cloudDriftX & 0xFF), fz = static_cast<int32_t>(cloudDriftZ & 0xFF);
  const int32_t dx = static_cast<int32_t>(cloudDriftX >> 8), dz = static_cast<int32_t>(cloudDriftZ >> 8);
  for (int32_t row = 0; row < kRows; ++row) {
    const int32_t z = regionMinZ + row - 1;
    for (int32_t column = 0; column < kColumns; ++column) {
      const int32_t x = regionMinX + column;
      const int32_t alongX = Lerp8(MapByte(x + dx, z), MapByte(x + dx + 1, z), fx);
      const int32_t alongZ = Lerp8(MapByte(x, z + dz), MapByte(x, z + dz + 1), fz);
      cloudField[row][column] = alongX + alongZ;
    }
  }
}

void BuildTemplates(bool hardware) {
  for (uint32_t k = 0; k < 256; ++k) {
    uint32_t* t = cloudTemplates[k];
    if (hardware) {
      t[0] = t[1] = t[2] = 255u << 16;
      t[3] = ((k * 128) / 255) << 16;
    } else {
      t[0] = ((k * 255) >> 8) << 13;
      t[1] = t[2] = t[3] = 0;
    }
  }
}

// The cloud points of the frame's scan rows on the plane, with their
// densities, fades and classes.
void FillCloudPoints(pelSurface* surface, const int32_t* corner, bool projecting) {
  const int32_t* m = _p_longViewerMatrix;
  const float stepX[3] = {m[0] * 2.0f, m[3] * 2.0f, m[6] * 2.0f};
  const float stepZ[3] = {m[2] * 2.0f, m[5] * 2.0f, m[8] * 2.0f};
  const double dc = _g_lDepthCueDistance;
  const double range = static_cast<double>(_g_ulMaxViewingDistance) - dc;
  const int32_t low = cloudMinimumDensity, high = 255 - cloudMinimumDensity;
  for (uint32_t r = 0; r < _ZHeight; ++r) {
    const int32_t z = static_cast<int32_t>(_ZScanStart + r);
    const int32_t row = z - regionMinZ + 1;
    if (row < 1 || row >= kRows) continue;
    const int32_t first = std::max(_LeftScanEdge[r] >> 16, regionMinX);
    const int32_t last = std::min(_RightScanEdge[r] >> 16, regionMinX + kColumns - 1);
    for (int32_t x = first; x <= last; ++x) {
      const int32_t column = x - regionMinX;
      CloudPoint& p = cloudPoints[row][column];
      devVertex& v = p.vertex;
      const float cx = static_cast<float>(column), cz = static_cast<float>(z - regionMinZ);
      v.x = static_cast<float>(corner[0]) + cx * stepX[0] + cz * stepZ[0];
      v.y = static_cast<float>(corner[1]) + cx * stepX[1] + cz * stepZ[1];
      v.z = static_cast<float>(corner[2]) + cx * stepX[2] + cz * stepZ[2];
      const bool covered = Covered(cloudBaseCover, x, z);
      int32_t density;
      if (projecting)
        density = covered ? cloudField[row][column] : 0;
      else
        density = covered ? MapByte(x, z) : 8;
      p.fade = 0;
      const double d2 = static_cast<double>(v.x) * v.x + static_cast<double>(v.z) * v.z;
      if (d2 > dc * dc && range > 0) {
        p.fade = std::min(static_cast<int32_t>((std::sqrt(d2) - dc) * 256.0 / range), 255);
        density -= (density * p.fade) >> 8;
      }
      p.density = std::clamp(density, low, high);
      const uint32_t codes = surface->surfProjectVertex ? surface->surfProjectVertex(surface, &v) : 0;
      cloudPointFlags[row][column] = (codes & DEV_CLIP_NEAR) ? 1 : 0;
    }
  }
}

// One tile's piece of the plane; `reverse` winds it for a view from above.
void DrawTilePiece(pelSurface* surface, int32_t x, int32_t z, bool reverse) {
  if (!surface || !surface->surfDrawPolygon) return;
  const int32_t column = x - regionMinX, row = z - regionMinZ + 1;
  if (column < 0 || column + 1 >= kColumns || row < 0 || row + 1 >= kRows) return;
  const int32_t rows[4] = {row, row, row + 1, row + 1};
  const int32_t columns[4] = {column, column + 1, column + 1, column};
  CloudPoint* p[4];
  int32_t densities = 0;
  bool nearPlane = false;
  for (int i = 0; i < 4; ++i) {
    p[i] = &cloudPoints[rows[i]][columns[i]];
    const uint8_t flag = cloudPointFlags[rows[i]][columns[i]];
    if (flag > 1) return;  // a point not computed this frame
    nearPlane = nearPlane || flag == 1;
    densities |= p[i]->density;
  }
  if (densities == cloudMinimumDensity) return;  // all four as thin as the layer gets
  for (CloudPoint* q : p) {
    const uint32_t* t = cloudTemplates[std::clamp(q->density, 0, 255)];
    if (_PolygonHardwareOverride) {
      for (int a = 0; a < 4; ++a) q->vertex.attributes[a] = t[a];
    } else {
      q->vertex.attributes[0] = t[0];
    }
  }
  const uint32_t method = g_cloudMethods[nearPlane ? 0 : 1];
  const auto table = reinterpret_cast<uintptr_t>(g_cloudBlend);
  if (reverse)
    surface->surfDrawPolygon(surface, method, table, 4, &p[3]->vertex, &p[2]->vertex, &p[1]->vertex, &p[0]->vertex);
  else
    surface->surfDrawPolygon(surface, method, table, 4, &p[0]->vertex, &p[1]->vertex, &p[2]->vertex, &p[3]->vertex);
}

}  // namespace

extern "C" {

void cloudExternModuleInit_(CloudModuleLinks* links) {
  links->cloudMap = &cloudMap;
  links->topCover = &cloudTopCover;
  links->baseCover = &cloudBaseCover;
  links->width = &cloudMapWidth;
  links->height = &cloudMapHeight;
  links->topHeight = &cloudTopHeight;
  links->baseHeight = &cloudBaseHeight;
  for (int i = 0; i < 7; ++i) links->spare[i] = &cloudSpare[i];
}

void keshExternModuleInit_(KeshModuleLinks* links) {
  links->colourTable0 = &keshColourTable0;
  links->colourTable1 = &keshColourTable1;
  links->unused = &g_keshUnused;
  links->colourTable3 = &keshColourTable3;
  links->cloudBlend8 = &keshCloudBlend8;
  links->glideValue = &keshGlideValue;
  links->fogTable8 = &pelDepthCueTable8[0][0];
  links->shadeTable8 = &pelShadeTable8[0][0];
  links->mixTable = &pelMixTable[0][0];
  links->cloudBlend32 = &pelLevelBlendTable[0][0];
  links->fogColour = &rendererFogColour;
}

void rendererBuildSky_(const int32_t* bandTable) {
  // The dithered gradient the sky's fill method reads: [row][level][fraction][column].
  for (int row = 0; row < 4; ++row)
    for (int level = 0; level < 16; ++level)
      for (int fraction = 0; fraction < 16; ++fraction)
        for (int column = 0; column < 4; ++column) {
          // The gradient dithers between its own entries only: the last
          // of them (the sky at the horizon) no longer dithers into the
          // haze, which would dot the sky above the horizon with grey.
          const int32_t band = level >= 8 ? 8 : std::min(level + (fraction > kBayer[row * 4 + column] ? 1 : 0), 7);
          pelGradientDitherTable[row * 1024 + level * 64 + fraction * 4 + column] =
              static_cast<uint8_t>(band >= 8 ? 236 : 237 + band);
        }

  int32_t n = 0;
  for (int32_t i = 0; i < SKY_BANDS && bandTable[2 * i + 1] != -1; ++i) {
    const int32_t band = bandTable[2 * i];
    const int32_t angle = static_cast<int16_t>(bandTable[2 * i + 1] & 0xFFFF);
    const int32_t s = _pelSin(angle) / 256, c = _pelCos(angle) / 256;
    const uint32_t entry = band >= 0 && band < 8 ? 237u + static_cast<uint32_t>(band) : 236u;
    uint32_t rgb[3] = {0, 0, 0};
    if (renderer_palette)
      for (int k = 0; k < 3; ++k) rgb[k] = renderer_palette[4 + 4 * entry + static_cast<uint32_t>(k)];
    for (const int32_t x : {-0x4000, 0x4000}) {
      SkyVertex& v = rendererSkyVertices[n++];
      v.x = x;
      v.y = -(s * 64);
      v.z = c * 64;
      // The true-colour fill takes its channels from the low byte up: the
      // first attribute word is blue.
      for (int k = 0; k < 3; ++k) v.colour[k] = (rgb[2 - k] << 16) + 0x8000;
      v.band = (static_cast<uint32_t>(band) << 16) + 0x8000;
    }
  }
  rendererSkyVertexCount = n;
}

int32_t* rendererDrawSky_(Camera* camera, pelObject* cameraObject) {
  if (!cameraObject) return nullptr;
  const uint16_t yaw = cameraObject->yaw;
  cameraObject->yaw = 0;
  int32_t* matrix = PELSELECTCAMERA(cameraObject);
  pelSurface* surface = camera ? camera->surface : nullptr;
  if (matrix && surface && surface->surfDrawPolygon) {
    devVertex v[2 * SKY_BANDS] = {};
    const int32_t count = rendererSkyVertexCount;
    for (int32_t i = 0; i < count; ++i) {
      const SkyVertex& s = rendererSkyVertices[i];
      // The strip stays centred on the eye at every height: lowered as the
      // camera climbs, its horizon would leave the level line of sight (17
      // pixels below it at 1500 ft in a 1024 x 768 frame, over 100 at
      // 10000 ft, below the panel from about 15000 ft) and the HUD's horizon
      // line with it; and the land, drawn out to the terrain's footprint,
      // farther than the lowered horizon's 8192 x 256 units, would show its
      // fogged far edge doming over the sky above that horizon.
      int32_t p[3] = {s.x, s.y, s.z};
      _pelRotateVector(p, matrix);
      v[i].x = static_cast<float>(p[0]);
      v[i].y = static_cast<float>(p[1]);
      v[i].z = static_cast<float>(p[2]);
      if (rendererBitsPerPixel == 8) {
        v[i].attributes[0] = s.band;
      } else {
        for (int k = 0; k < 3; ++k) v[i].attributes[k] = s.colour[k];
      }
      if (surface->surfProjectVertex) surface->surfProjectVertex(surface, &v[i]);
    }
    for (int32_t k = 0; k < count - 2; k += 2) {
      // Two entries at one angle (the horizon ahead, where the gradient
      // meets the haze) make a quad of no height: it is not drawn.
      const SkyVertex& a = rendererSkyVertices[k];
      const SkyVertex& b = rendererSkyVertices[k + 2];
      if (a.y == b.y && a.z == b.z) continue;
      surface->surfDrawPolygon(surface, rendererSkyMethod, 0, 4, &v[k], &v[k + 1], &v[k + 3], &v[k + 2]);
    }
  }
  cameraObject->yaw = yaw;
  return matrix;
}

int32_t cloudCoverAt_(int32_t x, int32_t z, const uint8_t* cover) {
  const int32_t cx = (x >> 16) & (RENDERER_MAP_PATCHES - 1), cz = (z >> 16) & (RENDERER_MAP_PATCHES - 1);
  // Neighbours past the last row or column read that row or column, so the
  // cover maps are never read beyond their 512 x 512 bits.
  const int32_t nx = std::min(cx + 1, RENDERER_MAP_PATCHES - 1), nz = std::min(cz + 1, RENDERER_MAP_PATCHES - 1);
  auto sample = [cover](int32_t px, int32_t pz) { return Covered(cover, px, pz) ? MapByte(px, pz) : 0; };
  const int64_t a = sample(cx, nz), b = sample(nx, nz), c = sample(nx, cz), d = sample(cx, cz);
  const int64_t fx = x & 0xFFFF, fz = z & 0xFFFF;
  const int64_t e1 = a + (b - a) * fx / 65536;
  const int64_t e2 = c + (d - c) * fx / 65536;
  return static_cast<int32_t>(e1 + (e2 - e1) * fz / 65536);
}

void cloudDrawLayer_(pelSurface* surface, pelObject* cameraObject, int32_t time) {
  UpdateField();
  cloudDriftX += static_cast<uint32_t>(time / 2);
  cloudDriftZ += static_cast<uint32_t>(time / 2);
  cloudDrawTile = nullptr;
  cloudInCloudLevel = 0;
  if (!rendererDetail.clouds || !cameraObject || !surface) return;

  const bool hardware = _PolygonHardwareOverride != 0;
  BuildTemplates(hardware);
  g_cloudBlend = hardware ? &pelLevelBlendTable[0][0] : keshCloudBlend8;

  const int32_t y = cameraObject->y;
  auto haze = [](int32_t level) {
    cloudInCloudLevel = level;
    rendererHazeColour = (static_cast<uint32_t>(level) << 24) | 0xFFFFFF;
  };
  if (y > cloudBaseHeight) {
    cloudPlaneHeight = cloudBaseHeight;
    cloudDrawTile = cloudDrawTileBelow_;
    const int32_t away = (y - cloudBaseHeight) >> 10;
    if (away < 33) haze(((32 - away) * cloudCoverAt_(cameraObject->x, cameraObject->z, cloudBaseCover)) >> 5);
  } else if (y < cloudTopHeight) {
    cloudPlaneHeight = cloudTopHeight;
    cloudDrawTile = cloudDrawTileAbove_;
    const int32_t away = (cloudTopHeight - y) >> 10;
    if (away < 33) haze(((32 - away) * cloudCoverAt_(cameraObject->x, cameraObject->z, cloudTopCover)) >> 5);
  } else {
    const bool nearerTop = y - cloudTopHeight < cloudBaseHeight - y;
    haze(cloudCoverAt_(cameraObject->x, cameraObject->z, nearerTop ? cloudTopCover : cloudBaseCover));
    return;
  }
  if (!_p_longViewerMatrix) {
    cloudDrawTile = nullptr;
    return;
  }

  int32_t corner[3] = {static_cast<int32_t>((int64_t{regionMinX} << 16) - cameraObject->x),
                       static_cast<int32_t>(int64_t{cloudPlaneHeight} - y),
                       static_cast<int32_t>((int64_t{regionMinZ} << 16) - cameraObject->z)};
  _pelRotateVector(corner, _p_longViewerMatrix);
  std::memset(cloudPointFlags, 0xFF, sizeof cloudPointFlags);
  cloudMinimumDensity = hardware ? 0 : 8;
  const bool projecting = surface->surfProjectVertex && surface->surfProjectVertex(surface, nullptr) != 0;
  g_cloudMethods[0] = rendererCloudMethods[0];
  g_cloudMethods[1] = rendererCloudMethods[1];
  if (projecting) {
    g_cloudMethods[0] |= kProjectingDevice;
    g_cloudMethods[1] |= kProjectingDevice;
  }
  FillCloudPoints(surface, corner, projecting);
}

void cloudDrawTileBelow_(pelSurface* surface, int32_t x, int32_t z) { DrawTilePiece(surface, x, z, false); }

void cloudDrawTileAbove_(pelSurface* surface, int32_t x, int32_t z) { DrawTilePiece(surface, x, z, true); }

void rendererDrawCloudHaze_(pelSurface* surface, int32_t inCockpit) {
  if (!surface) return;
  const uint32_t haze = rendererHazeColour;
  if (!inCockpit || !haze) {
    if (surface->surfSetBlendColour) surface->surfSetBlendColour(surface, haze);
    return;
  }
  const uint32_t level = haze >> 24;
  if (surface->surfBegin) surface->surfBegin(surface);
  if (surface->surfDrawPolygon) {
    const auto w = static_cast<float>(pelScreen.width), h = static_cast<float>(pelScreen.height);
    devVertex v[4] = {};
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i) {
      auto* whole = reinterpret_cast<pelVertex*>(&v[i]);
      whole->screenX = static_cast<int32_t>(corners[i][0]);
      whole->screenY = static_cast<int32_t>(corners[i][1]);
      v[i].attributes[0] = level << 16;
    }
    pelShadeOffset = static_cast<uint8_t>(level >> 3);
    uintptr_t colour = haze;
    if (!_PolygonHardwareOverride)
      colour = rendererBitsPerPixel == 32 ? reinterpret_cast<uintptr_t>(&pelLevelBlendTable[0][0])
                                          : reinterpret_cast<uintptr_t>(keshCloudBlend8);
    surface->surfDrawPolygon(surface, 0x200, colour, 4, &v[0], &v[1], &v[2], &v[3]);
  }
  if (surface->surfSetBlendColour) surface->surfSetBlendColour(surface, 0);
}

}  // extern "C"

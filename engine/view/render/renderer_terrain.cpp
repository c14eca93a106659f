// The terrain: once a frame the grid points of the visible window are moved
// into camera space, shaded from the light-intensity map, fogged and
// classed, and handed to the device for projection; then each visible tile is
// drawn as two textured triangles with a mip level chosen from its size on
// the screen and a polygon method chosen from its corners' classes.
#include <algorithm>
#include <cmath>

#include "engine/view/render/renderer.h"
#include "pel/pel.h"

extern "C" {

devVertex _g_LandBuff[RENDERER_GRID_ROWS][RENDERER_GRID_COLUMNS];
uint8_t _g_PointFlag[RENDERER_GRID_ROWS][RENDERER_GRID_COLUMNS];
RenderPointShade rendererPointShade[RENDERER_GRID_ROWS][RENDERER_GRID_COLUMNS];

}  // extern "C"

namespace {

// Camera-space offsets of the 256 heights (x, y, z rows).
float g_heightOffsets[3][PEL_HEIGHT_LEVELS];

// Per orientation and corner, the (u, v) inset in 16.16 texels that keeps the
// sampling inside the tile's texture.
constexpr int32_t kInset[4][4][2] = {
    {{0, 0}, {-0x10000, 0}, {-0x10000, -0x10000}, {0, -0x10000}},
    {{-0x10000, 0}, {-0x10000, -0x10000}, {0, -0x10000}, {0, 0}},
    {{-0x10000, -0x10000}, {0, -0x10000}, {0, 0}, {-0x10000, 0}},
    {{0, -0x10000}, {0, 0}, {-0x10000, 0}, {-0x10000, -0x10000}},
};

// The grid sample of column x, row z. Points of column 512 (the far edge of
// the last tile column) read column 511, as the height query does, rather
// than running into the next row or past the tables.
size_t Cell(int32_t x, int32_t z) {
  const int32_t cx = std::clamp(x, 0, RENDERER_MAP_PATCHES - 1), cz = std::clamp(z, 0, RENDERER_MAP_PATCHES - 1);
  return static_cast<size_t>(cz) * RENDERER_MAP_PATCHES + static_cast<size_t>(cx);
}

int32_t Truncate(double v) { return static_cast<int32_t>(v); }

void SetAttribute(devVertex& v, int32_t offset, uint32_t value) { v.attributes[(offset - 0x18) / 4] = value; }

// Fills the grid points of the frame's scan rows; `projected` selects the
// variant for devices that project vertices themselves.
void FillGridPoints(pelSurface* surface, int32_t minX, int32_t minZ, const int32_t* corner, const uint8_t* heightMap,
                    devVertex* points, bool projected) {
  const int32_t* m = _p_longViewerMatrix;
  if (!m || !surface || !heightMap || !_HeightTable) return;
  const float stepX[3] = {m[0] * 2.0f, m[3] * 2.0f, m[6] * 2.0f};
  const float stepZ[3] = {m[2] * 2.0f, m[5] * 2.0f, m[8] * 2.0f};
  for (int h = 0; h < PEL_HEIGHT_LEVELS; ++h) {
    const float scale = static_cast<float>(_HeightTable[h]) / 65536.0f;
    for (int r = 0; r < 3; ++r) g_heightOffsets[r][h] = scale * (m[3 * r + 1] * 2.0f);
  }
  const double dc = _g_lDepthCueDistance;
  const double k = 510.0 / (static_cast<double>(_g_ulMaxViewingDistance) - dc);
  const bool override = _PolygonHardwareOverride != 0;

  for (uint32_t r = 0; r < _ZHeight; ++r) {
    const int32_t z = static_cast<int32_t>(_ZScanStart + r);
    const int32_t row = z - minZ + 1;
    if (row < 1 || row >= RENDERER_GRID_ROWS) continue;
    const int32_t first = std::max((_LeftScanEdge[r] >> 16) - 1, minX);
    const int32_t last = std::min((_RightScanEdge[r] >> 16) + 1, minX + RENDERER_GRID_COLUMNS - 1);
    float position[3];
    for (int a = 0; a < 3; ++a)
      position[a] = static_cast<float>(corner[a]) + static_cast<float>(first - minX) * stepX[a] +
                    static_cast<float>(z - minZ) * stepZ[a];
    for (int32_t x = first; x <= last; ++x) {
      const int32_t column = x - minX;
      devVertex& v = points[row * RENDERER_GRID_COLUMNS + column];
      const size_t cell = Cell(x, z);
      const uint8_t h = heightMap[cell];
      v.x = position[0] + g_heightOffsets[0][h];
      v.y = position[1] + g_heightOffsets[1][h];
      v.z = position[2] + g_heightOffsets[2][h];
      for (int a = 0; a < 3; ++a) position[a] += stepX[a];

      RenderPointShade& shade = rendererPointShade[row][column];
      shade.visibility = 255;
      shade.fog = 0;
      int32_t intensity = renderer_intensityMap ? renderer_intensityMap[cell] : 255;
      if (projected && override) intensity = std::min(intensity + 16, 255);
      shade.intensity = static_cast<uint8_t>(intensity);
      shade.screenX = shade.screenY = 0;
      if (v.z > 32.0f) {
        shade.screenX = Truncate(static_cast<double>(pelState.focalScaleX) * v.x / v.z) + pelScreen.centreX;
        shade.screenY = Truncate(static_cast<double>(pelState.focalScaleY) * v.y / v.z) + pelScreen.centreY;
      }
      const double x2 = static_cast<double>(v.x) * v.x, y2 = static_cast<double>(v.y) * v.y,
                   z2 = static_cast<double>(v.z) * v.z;
      const float depth = v.z;
      const bool horizontalFog = !projected && x2 + z2 > dc * dc;
      const bool spatialFog = projected && x2 + y2 + z2 > dc * dc;
      uint32_t codes = 0;
      if (projected) codes = surface->surfProjectVertex(surface, &v);

      uint8_t flag;
      if (projected ? (codes & DEV_CLIP_NEAR) != 0 : depth <= 32.0f) {
        flag = RENDERER_POINT_NEAR;
      } else {
        flag = depth >= _g_fPerspectiveDistance ? 0 : RENDERER_POINT_PERSPECTIVE;
        if (horizontalFog) {
          const int32_t f = std::min(Truncate((std::sqrt(x2 + z2) - dc) * k), 510);
          flag = f > 255 ? RENDERER_POINT_FAR_FOG : RENDERER_POINT_FOG;
          shade.fog = static_cast<uint8_t>(std::min(f, 255));
          shade.visibility = static_cast<uint8_t>(std::clamp(510 - f, 0, 255));
        } else if (spatialFog) {
          const int32_t f = std::min(Truncate((std::sqrt(x2 + y2 + z2) - dc) * k), 510);
          int32_t level;
          if (f < 256) {
            const int32_t hi = std::min<int32_t>(h, 32);
            level = std::clamp(Truncate(f * ((32 - hi) / 16.0 + 2.0) - 4.0 * hi), 0, 255);
          } else {
            level = f;
          }
          if (override) {
            flag = RENDERER_POINT_FOG;
            shade.fog = static_cast<uint8_t>(level / 2);
          } else {
            flag = level > 255 ? RENDERER_POINT_FAR_FOG : RENDERER_POINT_FOG;
            shade.fog = static_cast<uint8_t>(std::min(level, 255));
          }
          shade.visibility = static_cast<uint8_t>(std::clamp(510 - level, 0, 255));
        }
      }
      _g_PointFlag[row][column] = flag;
      if (!projected) surface->surfProjectVertex(surface, &v);
    }
  }
}

// A colour word of the palette for a flat-shaded tile: the index at 8 bits,
// the entry's 0x00RRGGBB otherwise.
uint32_t PaletteColour(uint32_t index) {
  index &= 0xFF;
  if (rendererBitsPerPixel == 8) return index;
  if (!renderer_palette) return 0x808080;
  const uint8_t* e = renderer_palette + 4 + 4 * index;
  return (uint32_t{e[0]} << 16) | (uint32_t{e[1]} << 8) | e[2];
}

}  // namespace

extern "C" {

int32_t rendererMipLevel(int32_t size) {
  int32_t level = 0;
  for (int32_t v = 64; v > size; v >>= 1) ++level;
  return level;
}

void DBLongFillPrecalcArray_(pelSurface* surface, int32_t minX, int32_t minZ, const int32_t* corner,
                             const uint8_t* heightMap, devVertex* points) {
  FillGridPoints(surface, minX, minZ, corner, heightMap, points, false);
}

void DBLongFillPrecalcArrayProjected_(pelSurface* surface, int32_t minX, int32_t minZ, const int32_t* corner,
                                      const uint8_t* heightMap, devVertex* points) {
  FillGridPoints(surface, minX, minZ, corner, heightMap, points, true);
}

void rendererDrawTerrainTile_(pelSurface* surface, int32_t x, int32_t z) {
  if (!surface || !surface->surfDrawPolygon || !renderer_tileTypes || !renderer_landTiles) return;
  const uint16_t type = renderer_tileTypes[static_cast<size_t>(z) * RENDERER_MAP_PATCHES + static_cast<size_t>(x)];
  if (type == 0xFFFC) return;  // a tile without ground
  const int32_t column = x - regionMinX, row = z - regionMinZ + 1;
  if (column < 0 || column + 1 >= RENDERER_GRID_COLUMNS || row < 1 || row + 1 >= RENDERER_GRID_ROWS) return;

  // A = (x, z), B = (x, z + 1), C = (x + 1, z + 1), D = (x + 1, z).
  const int32_t cols[4] = {column, column, column + 1, column + 1};
  const int32_t rows[4] = {row, row + 1, row + 1, row};
  devVertex* p[4];
  uint32_t classes[4];
  const RenderPointShade* shade[4];
  for (int i = 0; i < 4; ++i) {
    p[i] = &_g_LandBuff[rows[i]][cols[i]];
    classes[i] = _g_PointFlag[rows[i]][cols[i]];
    shade[i] = &rendererPointShade[rows[i]][cols[i]];
  }
  const LandTileRecord& record = renderer_landTiles[type];
  const int32_t orientation = type & 3;
  const RendererTerrainState& t = rendererTerrain;
  const bool override = _PolygonHardwareOverride != 0;

  int32_t level = 0;
  if (!override) {
    const int32_t flags =
        static_cast<int32_t>(classes[0] | classes[1] | classes[2] | classes[3]) | rendererMipMask;
    if (flags != -1 && !(flags & RENDERER_POINT_NEAR)) {
      const int32_t diagonalAC = Truncate(0.75 * (std::abs(shade[0]->screenX - shade[2]->screenX) +
                                                  std::abs(shade[0]->screenY - shade[2]->screenY)));
      const int32_t diagonalDB =
          std::abs(shade[3]->screenX - shade[1]->screenX) + std::abs(shade[3]->screenY - shade[1]->screenY);
      level = std::min(rendererMipLevel(std::min(diagonalAC, diagonalDB)), rendererMaxMipLevel);
    }
  }

  // The texture word, or the record's last word (a palette colour) drawn
  // flat where the tile type has no image yet.
  int32_t base = t.textureBase;
  void* image = nullptr;
  if (base == RENDERER_TEXTURES_FIRST) image = record.texture8[level];
  if (base == RENDERER_TEXTURES_SECOND) image = record.texture32[level];
  const bool flat = base == RENDERER_TEXTURES_LAST || !image;
  // At 8 bits without land-texture detail the record has no mip words: level 0.
  if (flat) level = 0;
  uintptr_t word = flat ? PaletteColour(record.last) : reinterpret_cast<uintptr_t>(image);
  int32_t pageOffset = 0, pageRow = 0;
  if (!flat && rendererBitsPerPixel == 8) {
    // An 8-bit image sits in a 256-aligned atlas page: the low byte is its
    // column in the page.
    pageOffset = static_cast<int32_t>(word & 0xFF) << 16;
    word &= ~uintptr_t{0xFF};
  } else if (!flat && level > 0) {
    // A 32-bit mip tile sits in an atlas page aligned on its size. The
    // filler's texel index wraps within the 256 x 256 texels from the word
    // it is given, so it is given the page, with the tile's column and row
    // in u and v: a coordinate that strays past the tile's edge then reads
    // within the page, never past its end.
    const auto texel = static_cast<uint32_t>((word & (LAND_TILE_PAGE32_BYTES - 1)) / 4);
    pageOffset = static_cast<int32_t>(texel % 256) << 16;
    pageRow = static_cast<int32_t>(texel / 256) << 16;
    word &= ~uintptr_t{LAND_TILE_PAGE32_BYTES - 1};
  }

  // Corners: A takes c3, B c0, C c1, D c2.
  constexpr int kCorner[4] = {3, 0, 1, 2};
  for (int i = 0; i < 4; ++i) {
    const int c = kCorner[i];
    uint32_t u = record.first[c], v = record.second[c];
    if (!override) {
      u = (u >> level) + static_cast<uint32_t>(kInset[orientation][c][0] + pageOffset);
      v = (v >> level) + static_cast<uint32_t>(kInset[orientation][c][1] + pageRow);
    }
    p[i]->attributes[0] = u;
    p[i]->attributes[1] = v;
  }
  // Flat tiles shade like the 8-bit tiles without land-texture detail.
  const int32_t intensityOffset = flat ? 0x18 : t.intensityOffset;
  const int32_t fogOffset = flat ? 0x1C : t.fogOffset;
  const int32_t visibilityOffset = flat ? 0x20 : t.visibilityOffset;
  uint32_t plain = t.plainMethod, perspective = t.perspectiveMethod, nearClip = t.nearClipMethod,
           fogBand = t.fogMethod;
  if (flat) {
    plain = perspective = 0x40000080;
    nearClip = 0x40200080;
    // The fogged flat method has an 8-bit routine only.
    fogBand = rendererBitsPerPixel == 8 ? 0x40000380 : 0x40000080;
  }
  for (int i = 0; i < 4; ++i) SetAttribute(*p[i], intensityOffset, uint32_t{shade[i]->intensity} << 16);
  // True colour without an image: one colour per triangle, lit by its
  // corners' mean intensity (the shaded flat method has no true-colour form).
  const bool solid = flat && rendererBitsPerPixel != 8;
  if (solid) {
    plain = perspective = fogBand = 0x40000040;
    nearClip = 0x40200040;
  }

  // Triangle 1 (A, B, C), triangle 2 (C, D, A).
  constexpr int kTriangles[2][3] = {{0, 1, 2}, {2, 3, 0}};
  for (const auto& tri : kTriangles) {
    const uint32_t f = classes[tri[0]] | classes[tri[1]] | classes[tri[2]];
    if (f > 15) continue;  // a corner was not computed this frame
    uint32_t method = plain;
    uintptr_t texture = word;
    if (solid) {
      const uint32_t light = shade[tri[0]]->intensity + shade[tri[1]]->intensity + shade[tri[2]]->intensity;
      texture = 0;
      for (int k = 0; k < 3; ++k) texture |= (((word >> (8 * k)) & 0xFF) * light / 765) << (8 * k);
    }
    if (f & RENDERER_POINT_NEAR) {
      method = nearClip;
    } else if (f & RENDERER_POINT_PERSPECTIVE) {
      method = perspective;
    } else if (f & RENDERER_POINT_FOG) {
      for (int i : tri) {
        SetAttribute(*p[i], fogOffset, uint32_t{shade[i]->fog} << 16);
        SetAttribute(*p[i], visibilityOffset, uint32_t{shade[i]->visibility} << 16);
      }
      method = fogBand;
    } else if (f & RENDERER_POINT_FAR_FOG) {
      for (int i : tri) SetAttribute(*p[i], t.farOffset, uint32_t{shade[i]->visibility} << 16);
      method = t.farFogMethod;
      texture = rendererFogColour;
    }
    surface->surfDrawPolygon(surface, method, texture, 3, p[tri[0]], p[tri[1]], p[tri[2]]);
  }
}

}  // extern "C"

namespace {

// The renderer's own generator for its drawing effects.
uint32_t g_rippleSeed = 0x2545F491u;

}  // namespace

extern "C" {

uint32_t rendererRandom_(void) {
  g_rippleSeed = g_rippleSeed * 1664525u + 1013904223u;
  return g_rippleSeed >> 8;
}

void rendererRippleStep_(int32_t pitch) {
  const int32_t offsets[5] = {0, 1, pitch - 1, pitch, pitch + 1};
  for (int32_t& o : pelRippleOffsets) o = offsets[rendererRandom_() % 5];
  pelRipplePhase = (pelRipplePhase + rendererRandom_()) & 7;
  for (int d = -16; d <= 16; ++d)
    for (int f = 0; f < 256; ++f) pelProductTable[d + 16][f] = d * f + 128;
}

}  // extern "C"

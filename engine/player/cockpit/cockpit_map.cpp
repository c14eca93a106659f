// The moving map of MFD page 6: the theatre's map picture cut, turned and
// scaled around the jet into a corner of the panel texture.
#include "engine/player/cockpit/cockpit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "devices/devices.h"
#include "engine/loader/loader.h"
#include "engine/view/overlay/overlay_2d.h"
#include "pel/display/screen.h"
#include "pel/pel.h"

namespace {

// The theatre's prefix (up to three characters) and the map picture's name
// built from it.
char mapPrefix[4];
// The map's square in the corner of the panel texture, and its corners'
// radius.
constexpr int32_t kMapSize = 128;
constexpr int32_t kMapCorner = 16;
// A theatre's map picture is 128 texels a side, over the whole landscape.
constexpr int32_t kPictureSide = 128;
// The flat view's map: an affine textured polygon.
constexpr uint32_t kMapQuadMethod = 0xC00;

}  // namespace

extern "C" {

char MapView_MapFile[16] = "MFD#&";

void _MapView_SetDllFile(const char* name) {
  if (name) {
    // At most three characters, stopping early at a shorter name's end.
    int i = 0;
    for (; i < 3 && name[i]; ++i) mapPrefix[i] = name[i];
    mapPrefix[i] = 0;
  }
  std::snprintf(MapView_MapFile, sizeof MapView_MapFile, "%sMFD#&", mapPrefix);
  for (char* p = MapView_MapFile; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
}

void MapView_DrawMap_(pelSurface* texture, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x,
                      int32_t z, uint16_t heading, int32_t range, int32_t radius) {
  pelDeviceRecord* device = _pelGetPresentDevice();
  if (!texture || range <= 0 || !device || !device->getTexture || !texture->header.modes) return;
  const int32_t level = GV2D_SurfaceLevel_(texture);
  if (level > 0) {
    radius >>= level;
    left >>= level;
    top >>= level;
    right >>= level;
    bottom >>= level;
  }
  const bool eightBit = texture->header.modes->depth == 8;
  void* block = eightBit ? _pelTextureLoad(MapView_MapFile) : _pelTextureTgaLoad(MapView_MapFile);
  pelSurface* map = block ? device->getTexture(device, block) : nullptr;
  if (!map || !map->header.modes || !map->surfLock || !texture->surfLock) return;

  // Single-precision stepping: along a row by (cs, -sn), from row to row by
  // (-sn, -cs), starting at the top-left pixel so that the centre pixel
  // maps to (x, z).
  const int32_t hw = (right - left) / 2;
  const int32_t hh = (bottom - top) / 2;
  if (hw <= 0 || hh <= 0) return;
  const float s = static_cast<float>(range) / static_cast<float>(hw) / 32768.0f;
  const float cs = static_cast<float>(_pelCos(heading)) * s;
  const float sn = static_cast<float>(_pelSin(heading)) * s;
  float rowU = static_cast<float>(x) - static_cast<float>(hw) * (cs - sn);
  float rowV = static_cast<float>(z) + static_cast<float>(hh) * (cs + sn);

  map->surfLock(map);
  const uint8_t* texels = map->pixels;
  if (!texels) {
    if (map->surfUnlock) map->surfUnlock(map);
    return;
  }
  const pelDisplayMode& mf = *map->header.modes;
  texture->surfLock(texture);

  const int32_t bytes = mf.depth == 8 ? 1 : mf.depth == 16 ? 2 : 4;
  // The picture's side: the device texture's, at most a map picture's. A
  // texture that stores more (the software device describes every texture
  // as 256 x 256) holds the picture's rows one after the other, as loaded.
  const int32_t side = std::min<int32_t>(static_cast<int32_t>(mf.width), kPictureSide);
  // Landscape cells (512 a side) per texel: 4 for a full picture, 8 below.
  const int32_t divisor = side < kPictureSide ? 8 : 4;
  const int64_t pitch = side < static_cast<int32_t>(mf.width) ? int64_t{side} * bytes
                        : mf.pitch > 0                        ? mf.pitch
                                                              : int64_t{mf.width} * bytes;
  // Texels are read only inside the picture: its side, and no further than
  // the loaded block holds.
  const int64_t blockRows = pitch > 0 ? int64_t{_pelMemSize(block)} / pitch : 0;
  const int32_t lastColumn = static_cast<int32_t>(std::min<int64_t>(side, pitch / bytes)) - 1;
  const int32_t lastRow = static_cast<int32_t>(std::min<int64_t>({side, mf.height, blockRows})) - 1;
  // Plots stay inside the locked screen.
  const int32_t rowEnd = std::min<int32_t>(bottom, static_cast<int32_t>(pelScreen.height));
  const int32_t columnEnd = std::min<int32_t>(right, static_cast<int32_t>(pelScreen.width));
  constexpr int32_t kWorld = 1 << 25;

  for (int32_t row = top; row < bottom; ++row) {
    float u = rowU, v = rowV;
    for (int32_t column = left; column < right; ++column, u += cs, v -= sn) {
      if (row < 0 || row >= rowEnd || column < 0 || column >= columnEnd || !pelScreen.pixels) continue;
      const auto iu = static_cast<int64_t>(std::lrint(u));
      const auto iv = static_cast<int64_t>(std::lrint(v));
      uint32_t colour = 0xFF000000u;
      if (iu >= 0 && iu < kWorld && iv >= 0 && iv < kWorld && lastColumn >= 0 && lastRow >= 0) {
        const int64_t tc = std::min<int64_t>((iu >> 16) / divisor, lastColumn);
        const int64_t tr = std::min<int64_t>(((kWorld - iv) >> 16) / divisor, lastRow);
        const uint8_t* p = texels + tr * pitch + tc * bytes;
        if (bytes == 1) {
          colour = *p;
        } else if (bytes == 2) {
          const uint32_t t = uint32_t{p[0]} | uint32_t{p[1]} << 8;
          colour = (t & mf.redMask) << mf.redShift | (t & mf.greenMask) << mf.greenShift |
                   (t & mf.blueMask) << mf.blueShift | (t & mf.alphaMask) << mf.alphaShift;
        } else {
          std::memcpy(&colour, p, 4);
        }
      }
      _pelPlotAt(colour, static_cast<int32_t>(row * static_cast<int32_t>(pelScreen.pitch) + column));
    }
    rowU -= sn;
    rowV -= cs;
  }

  // Right and bottom are excluded, so the corner fills stay on the picture.
  const RECT corners{left, top, right - 1, bottom - 1};
  GV2D_RoundCorners_(texture, &corners, radius);
  if (texture->surfUnlock) texture->surfUnlock(texture);
  if (map->surfUnlock) map->surfUnlock(map);
  if (texture->surfPresent) texture->surfPresent(texture, 0);
}

void cockpitPaintMap_(CockpitRecord* c, pelSurface* surface, uint32_t lamps) {
  if (!(lamps & 3u)) return;
  pelSurface* panel = cockpitPanelTexture_(c, CKP_TEX_PANEL2, surface);
  if (!panel) return;
  const int index = std::clamp<int>(c->display.rangeIndex, 0, COCKPIT_RANGES - 1);
  MapView_DrawMap_(panel, 0, 0, kMapSize, kMapSize, c->display.eyePosition[0], c->display.eyePosition[2],
                   c->display.eyeAngles[1], MapView_RangeTable[index].range, kMapCorner);
  if (surface->surfBegin) surface->surfBegin(surface);
}

void cockpitDrawMapQuad_(DisplayContext* display, pelSurface* surface, pelSurface* texture) {
  if (!display || !surface || !texture || !texture->pixels) return;
  const DispPoint2 corners[2] = {{-0.5, 0.5}, {0.5, -0.5}};
  DispScreenPoint p[2];
  for (int i = 0; i < 2; ++i) {
    dispToScreen_(display, &corners[i], &p[i]);
    p[i].x >>= 8;
    p[i].y >>= 8;
  }
  // The map's corner of the panel texture, texels 0 to 127 on both axes.
  constexpr int32_t kLast = (kMapSize - 1) << 16;
  pelVertex v[4]{};
  const int32_t xs[4] = {p[0].x, p[1].x, p[1].x, p[0].x};
  const int32_t ys[4] = {p[0].y, p[0].y, p[1].y, p[1].y};
  const int32_t us[4] = {0, kLast, kLast, 0};
  const int32_t vs[4] = {0, 0, kLast, kLast};
  for (int i = 0; i < 4; ++i) {
    v[i].screenX = xs[i];
    v[i].screenY = ys[i];
    v[i].attributes[0] = us[i];
    v[i].attributes[1] = vs[i];
  }
  _pelDrawPoly(kMapQuadMethod, reinterpret_cast<uintptr_t>(texture->pixels), 4, &v[0], &v[1], &v[2], &v[3]);
}

}  // extern "C"

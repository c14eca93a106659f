// The kind routines: scaled screen-aligned images drawn from a clipped kind
// record. The source is a 256 x 256 image of 8-bit or 32-bit texels; a texel
// offset wraps within it, so stepping past its last column or row reads its
// start again.
#include <algorithm>

#include "pel/fill/landscape_pixels.h"

namespace {

using namespace pel::landscape;

// Every pixel of the clipped rectangle, top row first, handed to
// f(pixel, source, column, row, column fraction, row fraction) with the
// texel's whole column and row. Fractions keep `shift` fraction bits.
template <class Pixel, class Texel, class F>
void EachKindPixel(const pelKindPolygon* r, int shift, F f) {
  const auto* source = static_cast<const Texel*>(r->source);
  if (!source) return;
  const intptr_t pitch = pelScreen.pitch;
  Pixel* row = reinterpret_cast<Pixel*>(pelScreen.pixels) + intptr_t{r->clippedY} * pitch + r->clippedX;
  uint32_t rowFraction = static_cast<uint32_t>(r->fractionY);
  for (int32_t y = 0; y < r->clippedHeight; ++y, row += pitch, rowFraction += static_cast<uint32_t>(r->stepY)) {
    const uint32_t rowStep = static_cast<uint32_t>(static_cast<int32_t>(rowFraction) >> shift);
    const uint32_t sourceRow = static_cast<uint32_t>(r->clippedRow) + (rowStep & 0xFF);
    uint32_t columnFraction = static_cast<uint32_t>(r->fractionX);
    for (int32_t x = 0; x < r->clippedWidth; ++x, columnFraction += static_cast<uint32_t>(r->stepX)) {
      const uint32_t columnStep = static_cast<uint32_t>(static_cast<int32_t>(columnFraction) >> shift);
      const uint32_t column = static_cast<uint32_t>(r->clippedColumn) + columnStep;
      f(row[x], source, column, sourceRow, columnFraction, rowFraction);
    }
  }
}

// The common frame with 16 fraction bits and the texel at the pixel.
template <class Pixel, class Texel, class F>
void EachKindTexel(const pelKindPolygon* r, F f) {
  EachKindPixel<Pixel, Texel>(r, 16, [&f](Pixel& pixel, const Texel* source, uint32_t column, uint32_t row, uint32_t,
                                          uint32_t) { f(pixel, source[RunningTexelOffset(column, row)]); });
}

// Channel by channel min(255, a + b).
uint32_t AddSaturating(uint32_t a, uint32_t b) {
  return EachChannel(a, [b](uint32_t c, int k) { return std::min<uint32_t>(255, c + Channel(b, k)); });
}

// The product (d x f + 128) of the filtered overlay, from the terrain
// renderer's table; a texel difference beyond its rows takes the nearest.
int32_t Product(int32_t d, uint32_t f) { return pelProductTable[std::clamp(d, -16, 16) + 16][f & 0xFF]; }

}  // namespace

extern "C" {

// Texels of the screen's own depth copied: 8-bit texels to 8-bit screens,
// 32-bit texels to 32-bit screens.
void pelKindCopy(pelKindPolygon* r) {
  if (pelPixelDepthIndex == 0) {
    EachKindTexel<uint8_t, uint8_t>(r, [](uint8_t& pixel, uint8_t t) { pixel = t; });
  } else {
    EachKindTexel<uint32_t, uint32_t>(r, [](uint32_t& pixel, uint32_t t) { pixel = t; });
  }
}

void pelKind8Table(pelKindPolygon* r) {
  if (!pelLevelTable) return;
  EachKindTexel<uint8_t, uint8_t>(r, [](uint8_t& pixel, uint8_t t) { pixel = LevelTableRow(t)[pixel]; });
}

void pelKind8Level(pelKindPolygon* r) {
  if (!pelLevelTable) return;
  const uint8_t* down = pelShadeDownTable[pelShadeOffset & 15];
  EachKindTexel<uint8_t, uint8_t>(r, [down](uint8_t& pixel, uint8_t t) { pixel = LevelTableRow(down[t])[pixel]; });
}

// The four texels around the sample, filtered between columns by the column
// fraction and between rows by the row fraction, give a level 0-15 of the
// current shading table. Steps and fractions of the record turn into 8.8
// first.
void pelKind8Filtered(pelKindPolygon* r) {
  if (!pelLevelTable) return;
  r->stepX >>= 8;
  r->stepY >>= 8;
  r->fractionX >>= 8;
  r->fractionY >>= 8;
  EachKindPixel<uint8_t, uint8_t>(r, 8, [](uint8_t& pixel, const uint8_t* s, uint32_t column, uint32_t row,
                                           uint32_t columnFraction, uint32_t rowFraction) {
    const int32_t t00 = s[RunningTexelOffset(column, row)], t10 = s[RunningTexelOffset(column + 1, row)];
    const int32_t t01 = s[RunningTexelOffset(column, row + 1)], t11 = s[RunningTexelOffset(column + 1, row + 1)];
    const uint32_t fu = columnFraction & 0xFF, fv = rowFraction & 0xFF;
    const int32_t top = t00 * 256 + Product(t10 - t00, fu) + static_cast<int32_t>(fv);
    const int32_t bottom = t01 * 256 + Product(t11 - t01, fu);
    const uint32_t blend = static_cast<uint32_t>(bottom - top) * fv + 128;
    const uint32_t v = static_cast<uint32_t>(top) + (blend >> 8);
    pixel = LevelTableRow((v >> 8) & 15)[pixel];
  });
}

void pelKindWideAdd(pelKindPolygon* r) {
  EachKindTexel<uint32_t, uint32_t>(r, [](uint32_t& pixel, uint32_t t) {
    pixel = KeepByte3(pixel, AddSaturating(pixel, t));
  });
}

void pelKindWideOffsetAdd(pelKindPolygon* r) {
  const int32_t offset = pelShadeOffset;
  EachKindTexel<uint32_t, uint32_t>(r, [offset](uint32_t& pixel, uint32_t t) {
    const uint32_t added = EachChannel(pixel, [=](uint32_t c, int k) {
      const int32_t d = static_cast<int32_t>(Channel(t, k)) - offset;
      return d > 0 ? std::min<uint32_t>(255, c + static_cast<uint32_t>(d)) : c;
    });
    pixel = KeepByte3(pixel, added);
  });
}

void pelKindWideLevel(pelKindPolygon* r) {
  if (!pelLevelTable) return;
  const int32_t offset = pelShadeOffset;
  EachKindTexel<uint32_t, uint8_t>(r, [offset](uint32_t& pixel, uint8_t t) {
    const int32_t d = int32_t{t} - offset;
    if (d <= 0) return;
    const uint8_t* row = LevelTableRow(static_cast<uint32_t>(d));
    pixel = KeepByte3(pixel, ThroughRow(pixel, row));
  });
}

// Channel 0 through the rows 32 on, channel 1 through the rows 16 on,
// channel 2 through the texel's own row.
void pelKindWideChannels(pelKindPolygon* r) {
  if (!pelLevelTable) return;
  EachKindTexel<uint32_t, uint8_t>(r, [](uint32_t& pixel, uint8_t t) {
    const uint8_t* rows[3] = {LevelTableRow(t + 32u), LevelTableRow(t + 16u), LevelTableRow(t)};
    pixel = KeepByte3(pixel, EachChannel(pixel, [&rows](uint32_t c, int k) { return rows[k][c]; }));
  });
}

}  // extern "C"

// What the landscape and perspective span routines of both pixel depths
// share: attribute fixed-point forms, the 2 x 2 dither phases of the 8-bit
// shade table, texel addressing with the texture window, the per-channel
// lookups of true colour and the dithered overlay levels.
//
// Every table read stays inside its table: texel offsets wrap within the
// 256 x 256 texels of a texture (the window's origin included), and levels
// are masked or clamped to the rows of the table they index.
#pragma once

#include <algorithm>
#include <cstdint>

#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/fill/colour_tables.h"
#include "pel/fill/landscape.h"
#include "pel/raster/edges.h"
#include "pel/raster/span_filler.h"
#include "pel/shape/polygon.h"

namespace pel::landscape {

using pel::LevelTableRow;

// An integer attribute and its per-pixel step, in 32-bit wrap-around
// arithmetic.
struct Attribute {
  uint32_t value, step;
  void Step() { value += step; }
};

// How a span routine takes an attribute from the left edge and its step:
// 16.16 as handed over, or in 8.8 with rounding or truncation.
enum class Fixed { k16, kRound8, kTrunc8 };

template <Fixed kFixed>
Attribute Take(const pelEdge* left, const int32_t* steps, int slot) {
  const int32_t a = left->slots[slot];
  const int32_t s = steps[slot - 1];
  if constexpr (kFixed == Fixed::k16) {
    return {static_cast<uint32_t>(a), static_cast<uint32_t>(s)};
  } else if constexpr (kFixed == Fixed::kRound8) {
    // A negative step rounds towards zero, a positive one down.
    const int32_t start = static_cast<int32_t>((int64_t{a} + 128) >> 8);
    return {static_cast<uint32_t>(start), static_cast<uint32_t>(s < 0 ? (s + 256) >> 8 : s >> 8)};
  } else {
    return {static_cast<uint32_t>(a >> 8), static_cast<uint32_t>(s >> 8)};
  }
}

// The pixel phase of the 2 x 2 dither: A first starts a span on phase 0, B
// first on phase 1, B last ends it on phase 1.
enum class Phase { kAFirst, kBFirst, kBLast };

template <Phase kPhase>
uint32_t PixelPhase(int32_t i, int32_t count) {
  if constexpr (kPhase == Phase::kAFirst) return static_cast<uint32_t>(i) & 1;
  if constexpr (kPhase == Phase::kBFirst) return (static_cast<uint32_t>(i) & 1) ^ 1;
  return (static_cast<uint32_t>(count - 1 - i) & 1) ^ 1;
}

inline uint32_t RowPhase(bool inverted) { return (static_cast<uint32_t>(pelScanline) & 1) ^ (inverted ? 1 : 0); }

// The column of the 8-bit shade table: four ramps of 64 levels, one per cell
// of the dither.
inline uint32_t ShadeColumn(uint32_t level, uint32_t pixelPhase, uint32_t rowPhase) {
  return (level & 63) + 64 * pixelPhase + 128 * rowPhase;
}

// The polygon's shade level 0-63 that the flat shading leaves in word 2.
inline uint32_t FlatLevel() { return static_cast<uint32_t>(pelPolygon.shade) & 63; }

// The texel of integer column and row offset by a window's origin,
// TexelIndex<true>(column, row, origin): column and row wrap at 256 and the
// sum within the 256 x 256 texels of a texture.
using pelspan::TexelIndex;
// The texel of integer column and row where the column runs on into the next
// row; the offset wraps within the texture. T is a 32-bit word or Lanes.
template <class T>
T RunningTexelOffset(T column, T row) {
  return (row * 256 + column) & 0xFFFF;
}

// The polygon's texture of the texel type: 8-bit or 32-bit texels.
template <class T>
const T* PolygonTexture() {
  return static_cast<const T*>(sizeof(T) == 1 ? pelPolygon.texture8 : pelPolygon.texture32);
}

// A texture window: masks for u and v, and the origin in texels.
struct Window {
  uint32_t maskU, maskV, origin;
};
// The masks for 16.16 coordinates.
inline Window Window16() {
  return {static_cast<uint32_t>(pelPolygon.spanB), static_cast<uint32_t>(pelPolygon.spanC),
          static_cast<uint32_t>(pelPolygon.spanA)};
}
// The masks for 8.8 coordinates.
inline Window Window8() {
  return {static_cast<uint32_t>(pelPolygon.spanB >> 8), static_cast<uint32_t>(pelPolygon.spanC >> 8),
          static_cast<uint32_t>(pelPolygon.spanA)};
}
constexpr Window kNoWindow{~0u, ~0u, 0};

// Channel k (0 blue, 1 green, 2 red) of a true colour.
inline uint32_t Channel(uint32_t colour, int k) { return (colour >> (8 * k)) & 0xFF; }
// The three channels of a colour each mapped by f(value, k); byte 3 is 0.
template <class F>
uint32_t EachChannel(uint32_t colour, F f) {
  return uint32_t{f(Channel(colour, 0), 0)} | uint32_t{f(Channel(colour, 1), 1)} << 8 |
         uint32_t{f(Channel(colour, 2), 2)} << 16;
}
// The three channels of a colour each looked up in a 256-byte row; byte 3 is 0.
inline uint32_t ThroughRow(uint32_t colour, const uint8_t* row) {
  return EachChannel(colour, [row](uint32_t c, int) { return row[c]; });
}
// A colour's channels lit at a row of the blend table, with byte 3 given.
inline uint32_t Lit32(uint32_t row, uint32_t colour, uint32_t byte3) {
  return ThroughRow(colour, pelBlendTable[row & 0xFF]) | byte3 << 24;
}
// Byte 3 of a pixel or texel.
inline uint32_t Byte3(uint32_t colour) { return colour >> 24; }
// The three channels of rgb with byte 3 of the pixel.
inline uint32_t KeepByte3(uint32_t pixel, uint32_t rgb) { return (pixel & 0xFF000000u) | rgb; }

// A row of the level blend table: overlay levels run from 0 to 32.
inline uint32_t LevelRow(int32_t level) {
  return static_cast<uint32_t>(std::clamp(level, 0, PEL_LEVEL_BLEND_ROWS - 1));
}

// The dithered overlay level (0-32) of an overlay level a in 16.16 at screen
// column x and row y: its whole level and sixteenth, in the quarter of the
// line phase, and the byte of the column phase.
inline uint32_t DitheredLevel(uint32_t a, int32_t x, int32_t y) {
  const uint32_t level = static_cast<uint32_t>(static_cast<int32_t>(a) >> 12);
  const uint32_t entry = (level + 512 * (static_cast<uint32_t>(y) & 3)) & 2047;
  return pelLevelDitherTable[4 * entry + (static_cast<uint32_t>(x) & 3)];
}

// Pixels of a span in order, each handed to f(pixel, i).
template <class Pixel, class F>
void EachPixel(uint8_t* destination, int32_t count, F&& f) {
  Pixel* out = reinterpret_cast<Pixel*>(destination);
  for (int32_t i = 0; i < count; ++i) f(out[i], i);
}

// The ripple: every pixel of a row away from the screen's top two and
// bottom two rows is combined, combine(other, pixel), with the pixel at one
// of the eight ripple offsets from it, chosen by the phase that runs on from
// row to row. An offset is kept within a row and a pixel of the pixel itself,
// so the read stays inside the screen.
template <class Pixel, class F>
void Ripple(uint8_t* destination, int32_t count, F combine) {
  const int32_t y = pelScanline;
  if (y < 2 || y > static_cast<int32_t>(pelScreen.height) - 3) return;
  const uint32_t phase = (pelRipplePhase + static_cast<uint32_t>(y)) & 7;
  pelRipplePhase = phase;
  const int32_t reach = static_cast<int32_t>(pelScreen.pitch) + 1;
  int32_t offsets[8];
  for (int k = 0; k < 8; ++k) offsets[k] = std::clamp(pelRippleOffsets[k], -reach, reach);
  EachPixel<Pixel>(destination, count, [&](Pixel& pixel, int32_t i) {
    pixel = combine((&pixel)[offsets[(phase + static_cast<uint32_t>(i)) & 7]], pixel);
  });
}

}  // namespace pel::landscape

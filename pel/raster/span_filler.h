// The one span filler from which every member of every family at both pixel
// depths is generated. A member is a pixel format (8-bit palette indices or
// 32-bit true colour), a colour source (its family) and the three member
// options, all fixed at compile time, so the per-pixel loop holds no mode
// tests: its only branches are the stipple bit, the depth test and the
// transparent texel.
//
// Per pixel, in this order: stipple, depth test, colour source, transparent
// texel, lighting, translucency, then the pixel and its depth entry are
// written and every attribute steps.
//
// The textured and ramp sources work out the texel or colour indices of 8
// pixels at once, in vector lanes, and the stages of those 8 pixels are
// unrolled; a span's last pixels short of a block go one by one. Both ways
// draw the same pixels.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/fill/colour_tables.h"
#include "pel/io/resources.h"
#include "pel/raster/edges.h"
#include "pel/raster/span_common.h"
#include "pel/raster/span_lanes.h"
#include "pel/shape/polygon.h"

namespace pelspan {

enum class Light { kNone, kFlat, kGouraud };

// The slot values at the span's first pixel and their per-pixel steps, which
// hold one entry per interpolated slot, slot 0 first when the span has it.
template <bool kSlot0>
struct Slots {
  const pelEdge* left;
  const int32_t* steps;
  uint32_t Value(int slot) const { return static_cast<uint32_t>(left->slots[slot]); }
  uint32_t Step(int slot) const { return static_cast<uint32_t>(steps[kSlot0 ? slot : slot - 1]); }
};

// 8-bit pixels are palette indices; lighting and translucency are lookups in
// the polygon's shade row, the shading table and the transparency table.
struct Pixels8 {
  using Pixel = uint8_t;
  static const Pixel* Texture() { return static_cast<const Pixel*>(pelPolygon.texture8); }
  // The colour-keyed families leave texel 0 out.
  static bool Transparent(Pixel texel) { return texel == 0; }
  static Pixel PolygonColour() { return static_cast<Pixel>(pelPolygon.colour8); }
  Pixel IndexColour(uint32_t index) const { return static_cast<Pixel>(index); }
  Pixel Lit(Pixel c) const { return shadeRow[c]; }
  Pixel Shaded(Pixel c, uint32_t level) const { return shading[level * 256 + c]; }
  static Pixel Blend(Pixel c, Pixel below) { return pelTransparencyTable[below][c]; }

  const uint8_t* shadeRow = reinterpret_cast<const uint8_t*>(pelPolygon.shade);
  const uint8_t* shading = pelState.gradientTables;
};

// Halves the sum of two true colours channel by channel. The lowest bit of
// every channel is dropped first, so no carry crosses into the next channel
// and the top byte comes out 0.
constexpr uint32_t Half(uint32_t a, uint32_t b) { return ((a & 0xFEFEFEu) + (b & 0xFEFEFEu)) >> 1; }

// 32-bit pixels are 0x00RRGGBB; lighting and translucency halve channels.
struct Pixels32 {
  using Pixel = uint32_t;
  static const Pixel* Texture() { return static_cast<const Pixel*>(pelPolygon.texture32); }
  // Texels of alpha 0 are transparent.
  static bool Transparent(Pixel texel) { return (texel >> 24) == 0; }
  static Pixel PolygonColour() { return pelPolygon.colour32; }
  // A colour index shows the colour the 8-bit screen would show: its entry in
  // the palette set on the display, or a grey ramp while none is set.
  Pixel IndexColour(uint32_t index) const {
    if (!palette) return index * 0x010101u;
    const pelPaletteEntry& e = palette->entries[index];
    if constexpr (std::endian::native == std::endian::little) {
      // Red, green, blue and flags in one load, reversed: red comes out on
      // top and the flags drop off the bottom.
      uint32_t bytes;
      std::memcpy(&bytes, &e, sizeof bytes);
      return __builtin_bswap32(bytes) >> 8;
    }
    return uint32_t{e.red} << 16 | uint32_t{e.green} << 8 | e.blue;
  }
  Pixel Lit(Pixel c) const { return Half(c, grey); }
  static Pixel Shaded(Pixel c, uint32_t level) { return Half(c, level * 0x010101u); }
  static Pixel Blend(Pixel c, Pixel below) { return Half(c, below); }

  uint32_t grey = pelPolygon.grey;
  const pelPalette* palette = static_cast<const pelPalette*>(pelState.currentPalette);
};

// What a colour source does unless it says otherwise. Sources are built from
// the pixel format and the span's slots.
struct Source {
  static constexpr int kSlots = 0;             // attribute slots 1..kSlots are its own
  static constexpr bool kPerspective = false;  // W in slot 0, coordinates exact every 8 pixels
  static constexpr bool kKeyed = false;        // transparent texels are left out
  bool Empty() const { return false; }         // the whole span is left out
  bool Covers(int32_t) const { return true; }  // pixel i of the span may be drawn
  void StartBlock() {}
  void Step() {}
  void EndBlock() {}
  // A source with kBlocks draws a span of kBlocksFrom pixels or more in whole
  // blocks first: StartBlocks before the first block, then for each block
  // Indices gives the texel or colour index of each of its pixels and At(index)
  // the colour. kArithmetic: the colour is the index itself.
  static constexpr bool kBlocks = false;
  static constexpr int32_t kBlocksFrom = 3 * kBlock;
  static constexpr bool kArithmetic = false;
  void StartBlocks() {}
};

// Flat: the polygon colour.
template <class P>
struct PolygonColour : Source {
  using Pixels = P;
  template <class S>
  PolygonColour(const P&, const S&) {}
  typename P::Pixel Colour() const { return colour; }
  typename P::Pixel colour = P::PolygonColour();
};

// Stippled: the polygon colour where the pattern of the row has the bit of the
// pixel's screen column, so the pattern stays anchored to the screen.
template <class P>
struct StippledColour : PolygonColour<P> {
  using PolygonColour<P>::PolygonColour;
  bool Empty() const { return row == 0; }
  bool Covers(int32_t i) const { return (row >> (7 - ((column + static_cast<uint32_t>(i)) & 7))) & 1; }
  uint32_t row = pelStipplePattern[static_cast<uint32_t>(pelScanline) & 7];
  uint32_t column = static_cast<uint32_t>(pelSpanLeft);
};

// Ramp: the interpolated colour index in slot 1, wrapped to 8 bits so that no
// value reads outside a table.
template <class P>
struct RampColour : Source {
  using Pixels = P;
  using Pixel = typename P::Pixel;
  static constexpr int kSlots = 1;
  static constexpr bool kBlocks = true;
  static constexpr bool kArithmetic = std::is_same_v<P, Pixels8>;
  using Index = uint32_t;
  template <class S>
  RampColour(const P& pixels, const S& slots) : pixels(pixels), colour(slots.Value(1)), step(slots.Step(1)) {}
  Pixel At(Index index) const { return pixels.IndexColour(index); }
  Pixel Colour() const { return At((colour >> 16) & 0xFF); }
  void Step() { colour += step; }
  void StartBlocks() { lanes = FourSteps(colour, step); }
  // The colour indices of the next block of pixels, stepping past them.
  void Indices(Index (&at)[kBlock]) {
    const Lanes quad = Lanes{} + 4 * step;
    LanesOut((lanes >> 16) & 0xFF, ((lanes + quad) >> 16) & 0xFF, at);
    lanes += quad + quad;
    colour += kBlock * step;
  }
  const P& pixels;
  uint32_t colour, step;
  Lanes lanes{};  // the colour of the next four pixels
};

// The texel index of integer coordinates, each wrapped to 8 bits; a tile adds
// its origin, and the sum wraps to the texture. T is a 32-bit word or Lanes.
template <bool kTile, class T>
T TexelIndex(T u, T v, uint32_t origin) {
  const T index = (v & 0xFF) << 8 | (u & 0xFF);
  if constexpr (kTile) return (origin + index) & 0xFFFF;
  return index;
}

// Tex, TexKey, Tile, TileKey: the texel at u and v (16.16, slots 1 and 2); a
// tile masks them with span values b and c and offsets by span value a.
template <class P, bool kTile, bool kKey>
struct AffineTexel : Source {
  using Pixels = P;
  using Pixel = typename P::Pixel;
  static constexpr int kSlots = 2;
  static constexpr bool kKeyed = kKey;
  static constexpr bool kBlocks = true;
  using Index = uint32_t;
  template <class S>
  AffineTexel(const P&, const S& slots)
      : u(slots.Value(1)), v(slots.Value(2)), du(slots.Step(1)), dv(slots.Step(2)) {}
  // The texel index at u and v, T a 32-bit word or Lanes.
  template <class T>
  T IndexAt(T atU, T atV) const {
    return TexelIndex<kTile>((atU & maskU) >> 16, (atV & maskV) >> 16, origin);
  }
  Pixel At(Index index) const { return texture[index]; }
  Pixel Colour() const { return At(IndexAt(u, v)); }
  void Step() {
    u += du;
    v += dv;
  }
  void StartBlocks() {
    lanesU = FourSteps(u, du);
    lanesV = FourSteps(v, dv);
  }
  // The texel indices of the next block of pixels, stepping past them.
  void Indices(Index (&at)[kBlock]) {
    const Lanes quadU = Lanes{} + 4 * du, quadV = Lanes{} + 4 * dv;
    LanesOut(IndexAt(lanesU, lanesV), IndexAt(lanesU + quadU, lanesV + quadV), at);
    lanesU += quadU + quadU;
    lanesV += quadV + quadV;
    u += kBlock * du;
    v += kBlock * dv;
  }
  uint32_t u, v, du, dv;
  Lanes lanesU{}, lanesV{};  // u and v of the next four pixels
  const Pixel* texture = P::Texture();
  uint32_t maskU = kTile ? static_cast<uint32_t>(pelPolygon.spanB) : ~0u;
  uint32_t maskV = kTile ? static_cast<uint32_t>(pelPolygon.spanC) : ~0u;
  uint32_t origin = kTile ? static_cast<uint32_t>(pelPolygon.spanA) : 0;
};

// u or v in 8.8 from its perspective term over the integer part of W: the
// upper half of the term times the reciprocal taken as a signed number.
inline uint32_t Project(uint32_t term, uint32_t w) {
  const int64_t r = static_cast<int32_t>(pelReciprocalInline(w >> 16));
  return static_cast<uint32_t>((static_cast<int32_t>(term) * r) >> 32);
}

// Persp, PerspKey, PerspTile, PerspTileKey: W in slot 0, U' and V' in slots 1
// and 2. The coordinates are exact at the start of every block of 8 pixels
// (also where the block ends beyond the span) and step linearly within it; a
// tile masks them with span values b and c shifted right by 8.
template <class P, bool kTile, bool kKey>
struct PerspectiveTexel : Source {
  using Pixels = P;
  using Pixel = typename P::Pixel;
  static constexpr int kSlots = 2;
  static constexpr bool kPerspective = true;
  static constexpr bool kKeyed = kKey;
  static constexpr bool kBlocks = true;
  static constexpr int32_t kBlocksFrom = 2 * kBlock;
  using Index = uint16_t;
  template <class S>
  PerspectiveTexel(const P&, const S& slots)
      : w(slots.Value(0)),
        termU(slots.Value(1)),
        termV(slots.Value(2)),
        blockW(slots.Step(0) * 8),
        blockU(slots.Step(1) * 8),
        blockV(slots.Step(2) * 8),
        u(Project(termU, w)),
        v(Project(termV, w)) {}
  void StartBlock() {
    w += blockW;
    termU += blockU;
    termV += blockV;
    nextU = Project(termU, w);
    nextV = Project(termV, w);
    du = static_cast<uint32_t>(static_cast<int32_t>(nextU - u) >> 3);
    dv = static_cast<uint32_t>(static_cast<int32_t>(nextV - v) >> 3);
  }
  void Step() {
    u += du;
    v += dv;
  }
  void EndBlock() {
    u = nextU;
    v = nextV;
  }
  Pixel At(uint32_t index) const { return texture[index]; }
  Pixel Colour() const { return At(TexelIndex<kTile>((u & maskU) >> 8, (v & maskV) >> 8, origin)); }
  // The texel indices of the block's pixels, after StartBlock. Only bits 8-15
  // of u and v pick the texel, and no bit of a sum reaches down, so 16-bit
  // lanes hold the coordinates of all eight pixels.
  void Indices(Index (&at)[kBlock]) const {
    const Words steps{0, 1, 2, 3, 4, 5, 6, 7};
    const Words atU = (static_cast<uint16_t>(u) + steps * static_cast<uint16_t>(du)) & static_cast<uint16_t>(maskU);
    const Words atV = (static_cast<uint16_t>(v) + steps * static_cast<uint16_t>(dv)) & static_cast<uint16_t>(maskV);
    Words index = (atV & 0xFF00) | atU >> 8;
    if constexpr (kTile) index += static_cast<uint16_t>(origin);
    LanesOut<Pixel>(index, at);
  }
  uint32_t w, termU, termV, blockW, blockU, blockV;
  uint32_t u, v, nextU = 0, nextV = 0, du = 0, dv = 0;
  const Pixel* texture = P::Texture();
  uint32_t maskU = kTile ? static_cast<uint32_t>(pelPolygon.spanBDown8) : ~0u;
  uint32_t maskV = kTile ? static_cast<uint32_t>(pelPolygon.spanCDown8) : ~0u;
  uint32_t origin = kTile ? static_cast<uint32_t>(pelPolygon.spanA) : 0;
};

// The first entry of the depth buffer, which has no entry to its left.
inline const uint16_t* DepthBufferStart() { return pelScreen.screen ? pelScreen.screen->depth : pelScreen.depth; }

// A span's pixels, in whole blocks first when kInBlocks.
template <class ColourSource, Light kLight, bool kTrans, bool kDepth, bool kInBlocks>
void FillSpan(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left) {
  using Pixels = typename ColourSource::Pixels;
  using Pixel = typename Pixels::Pixel;
  constexpr bool kPerspective = ColourSource::kPerspective;
  constexpr int kShadeSlot = ColourSource::kSlots + 1;
  const Slots<kDepth || kPerspective> slots{left, steps};
  const Pixels pixels;
  ColourSource source(pixels, slots);
  if (source.Empty()) return;

  Pixel* out = reinterpret_cast<Pixel*>(destination);
  // Depth entries are laid out like the pixels, whatever their size. Without
  // a depth test there may be no depth buffer to point into.
  uint16_t* depthEntry = nullptr;
  if constexpr (kDepth) depthEntry = pelScreen.depth + (out - reinterpret_cast<Pixel*>(pelScreen.pixels));
  uint32_t depth = 0, depthStep = 0, shade = 0, shadeStep = 0, leftEntry = 0;
  if constexpr (kDepth) {
    depth = slots.Value(0);
    depthStep = slots.Step(0);
  }
  if constexpr (kLight == Light::kGouraud) {
    shade = slots.Value(kShadeSlot);
    shadeStep = slots.Step(kShadeSlot);
  }
  // The perspective test compares the whole of W with the pixel's entry and,
  // as the fraction, the entry to its left.
  if constexpr (kDepth && kPerspective) leftEntry = depthEntry == DepthBufferStart() ? 0 : depthEntry[-1];

  // Every stage of pixel i but the stepping of the colour source; colour()
  // gives the pixel's colour source.
  const auto draw = [&](int32_t i, auto colour) {
    bool drawn = source.Covers(i);
    if constexpr (kDepth && kPerspective) drawn = drawn && depth >= (uint32_t{depthEntry[i]} << 16 | leftEntry);
    if constexpr (kDepth && !kPerspective) drawn = drawn && (depth >> 16) >= depthEntry[i];
    if (drawn) {
      Pixel c = colour();
      if (!ColourSource::kKeyed || !Pixels::Transparent(c)) {
        if constexpr (kLight == Light::kFlat) c = pixels.Lit(c);
        if constexpr (kLight == Light::kGouraud) c = pixels.Shaded(c, (shade >> 16) & 0xFF);
        if constexpr (kTrans) c = Pixels::Blend(c, out[i]);
        out[i] = c;
        if constexpr (kDepth) depthEntry[i] = static_cast<uint16_t>(depth >> 16);
      }
    }
    if constexpr (kDepth && kPerspective) leftEntry = depthEntry[i];
    depth += depthStep;
    shade += shadeStep;
  };

  int32_t i = 0;
  if constexpr (kInBlocks) {
    // Whole blocks, a perspective block at a time.
    source.StartBlocks();
    for (; count - i >= kBlock; i += kBlock) {
      source.StartBlock();
      alignas(16) typename ColourSource::Index at[kBlock];
      source.Indices(at);
#pragma GCC unroll 8
      for (int k = 0; k < kBlock; ++k) draw(i + k, [&] { return source.At(at[k]); });
      source.EndBlock();
    }
  }
  // One pixel at a time, kept a loop: unrolled for the short spans that come
  // this way, it only grows.
  while (i < count) {
    const int32_t end = kPerspective ? std::min(count, i + 8) : count;
    source.StartBlock();
#pragma GCC unroll 1
    for (; i < end; ++i) {
      draw(i, [&] { return source.Colour(); });
      source.Step();
    }
    source.EndBlock();
  }
}

// Spans long enough for blocks go through a function of their own, so that a
// short span's call keeps the small frame of the pixel-by-pixel loop.
template <class ColourSource, Light kLight, bool kTrans, bool kDepth>
__attribute__((noinline, flatten, visibility("hidden"))) void FillInBlocks(uint8_t* destination, int32_t count,
                                                                           const int32_t* steps, const pelEdge* left) {
  FillSpan<ColourSource, kLight, kTrans, kDepth, true>(destination, count, steps, left);
}

template <class ColourSource, Light kLight, bool kTrans, bool kDepth>
void Fill(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left) {
  // Setting up the lanes costs more than it saves on the shortest spans. A
  // member that only writes a colour index is plain arithmetic, which the
  // compiler vectorises better by itself.
  constexpr bool kOnlyIndices = ColourSource::kArithmetic && kLight == Light::kNone && !kTrans && !kDepth;
  if constexpr (ColourSource::kBlocks && !kOnlyIndices) {
    if (count >= ColourSource::kBlocksFrom)
      return FillInBlocks<ColourSource, kLight, kTrans, kDepth>(destination, count, steps, left);
  }
  FillSpan<ColourSource, kLight, kTrans, kDepth, false>(destination, count, steps, left);
}

}  // namespace pelspan

// Defines the twelve members of a family and its member table; <family>Source
// names the family's colour source. Each member is one function with the
// filler and its colour source inlined whole.
#define PEL_DEFINE_SPAN(family, suffix, light, translucent, depthTested)                                    \
  __attribute__((flatten)) void family##suffix(uint8_t* destination, int32_t count, const int32_t* steps,   \
                                               const pelEdge* left, const pelEdge*) {                       \
    using pelspan::Light;                                                                                   \
    pelspan::Fill<family##Source, Light::light, translucent, depthTested>(destination, count, steps, left); \
  }
#define PEL_DEFINE_SPAN_FAMILY(family)             \
  PEL_SPAN_FAMILY_MEMBERS(PEL_DEFINE_SPAN, family) \
  PEL_DEFINE_SPAN_TABLE(family)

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
#pragma once

#include <algorithm>
#include <cstdint>

#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/fill/colour_tables.h"
#include "pel/io/resources.h"
#include "pel/raster/edges.h"
#include "pel/raster/span_common.h"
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
  static constexpr int kSlots = 1;
  template <class S>
  RampColour(const P& pixels, const S& slots) : pixels(pixels), colour(slots.Value(1)), step(slots.Step(1)) {}
  typename P::Pixel Colour() const { return pixels.IndexColour((colour >> 16) & 0xFF); }
  void Step() { colour += step; }
  const P& pixels;
  uint32_t colour, step;
};

// The texel index of integer coordinates, each wrapped to 8 bits; a tile adds
// its origin, and the sum wraps to the texture.
template <bool kTile>
uint32_t TexelIndex(uint32_t u, uint32_t v, uint32_t origin) {
  const uint32_t index = (v & 0xFF) << 8 | (u & 0xFF);
  return kTile ? (origin + index) & 0xFFFF : index;
}

// Tex, TexKey, Tile, TileKey: the texel at u and v (16.16, slots 1 and 2); a
// tile masks them with span values b and c and offsets by span value a.
template <class P, bool kTile, bool kKey>
struct AffineTexel : Source {
  using Pixels = P;
  static constexpr int kSlots = 2;
  static constexpr bool kKeyed = kKey;
  template <class S>
  AffineTexel(const P&, const S& slots)
      : u(slots.Value(1)), v(slots.Value(2)), du(slots.Step(1)), dv(slots.Step(2)) {}
  typename P::Pixel Colour() const {
    return texture[TexelIndex<kTile>((u & maskU) >> 16, (v & maskV) >> 16, origin)];
  }
  void Step() {
    u += du;
    v += dv;
  }
  uint32_t u, v, du, dv;
  const typename P::Pixel* texture = P::Texture();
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
  static constexpr int kSlots = 2;
  static constexpr bool kPerspective = true;
  static constexpr bool kKeyed = kKey;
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
  typename P::Pixel Colour() const {
    return texture[TexelIndex<kTile>((u & maskU) >> 8, (v & maskV) >> 8, origin)];
  }
  uint32_t w, termU, termV, blockW, blockU, blockV;
  uint32_t u, v, nextU = 0, nextV = 0, du = 0, dv = 0;
  const typename P::Pixel* texture = P::Texture();
  uint32_t maskU = kTile ? static_cast<uint32_t>(pelPolygon.spanBDown8) : ~0u;
  uint32_t maskV = kTile ? static_cast<uint32_t>(pelPolygon.spanCDown8) : ~0u;
  uint32_t origin = kTile ? static_cast<uint32_t>(pelPolygon.spanA) : 0;
};

// The first entry of the depth buffer, which has no entry to its left.
inline const uint16_t* DepthBufferStart() { return pelScreen.screen ? pelScreen.screen->depth : pelScreen.depth; }

template <class ColourSource, Light kLight, bool kTrans, bool kDepth>
void Fill(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left) {
  using Pixels = typename ColourSource::Pixels;
  using Pixel = typename Pixels::Pixel;
  constexpr bool kPerspective = ColourSource::kPerspective;
  constexpr int kShadeSlot = ColourSource::kSlots + 1;
  const Slots<kDepth || kPerspective> slots{left, steps};
  const Pixels pixels;
  ColourSource source(pixels, slots);
  if (source.Empty()) return;

  Pixel* out = reinterpret_cast<Pixel*>(destination);
  // Depth entries are laid out like the pixels, whatever their size.
  uint16_t* depthEntry = pelScreen.depth + (out - reinterpret_cast<Pixel*>(pelScreen.pixels));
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

  for (int32_t i = 0; i < count;) {
    const int32_t end = kPerspective ? std::min(count, i + 8) : count;
    source.StartBlock();
    for (; i < end; ++i) {
      bool drawn = source.Covers(i);
      if constexpr (kDepth && kPerspective) drawn = drawn && depth >= (uint32_t{depthEntry[i]} << 16 | leftEntry);
      if constexpr (kDepth && !kPerspective) drawn = drawn && (depth >> 16) >= depthEntry[i];
      if (drawn) {
        Pixel c = source.Colour();
        if (!ColourSource::kKeyed || !Pixels::Transparent(c)) {
          if constexpr (kLight == Light::kFlat) c = pixels.Lit(c);
          if constexpr (kLight == Light::kGouraud) c = pixels.Shaded(c, (shade >> 16) & 0xFF);
          if constexpr (kTrans) c = Pixels::Blend(c, out[i]);
          out[i] = c;
          if constexpr (kDepth) depthEntry[i] = static_cast<uint16_t>(depth >> 16);
        }
      }
      if constexpr (kDepth && kPerspective) leftEntry = depthEntry[i];
      source.Step();
      depth += depthStep;
      shade += shadeStep;
    }
    source.EndBlock();
  }
}

}  // namespace pelspan

// Defines the twelve members of a family and its member table; <family>Source
// names the family's colour source.
#define PEL_DEFINE_SPAN(family, suffix, light, translucent, depthTested)                                    \
  void family##suffix(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left,       \
                      const pelEdge*) {                                                                     \
    using pelspan::Light;                                                                                   \
    pelspan::Fill<family##Source, Light::light, translucent, depthTested>(destination, count, steps, left); \
  }
#define PEL_DEFINE_SPAN_FAMILY(family)             \
  PEL_SPAN_FAMILY_MEMBERS(PEL_DEFINE_SPAN, family) \
  PEL_DEFINE_SPAN_TABLE(family)

// The landscape span routines of 8-bit screens: flat colour, dithered
// shading through the 8-bit shade table, the mix and depth-cue tables laid
// over the destination, affine textures with windows and transparent texels,
// the terrain renderer's gradient, overlay and ripple.
#include <cstring>

#include "pel/fill/landscape_affine.h"

namespace {

using namespace pel::landscape;

#define PEL_FILL_ARGS uint8_t *destination, int32_t count, const int32_t *steps, const pelEdge *left, const pelEdge *

uint8_t PolygonColour() { return static_cast<uint8_t>(pelPolygon.colour8); }

// The shade of colour c at a level, in the dither cell of pixel i.
template <Phase kPhase>
uint8_t Shade(uint8_t c, uint32_t level, int32_t i, int32_t count, uint32_t rowPhase) {
  return pelShadeTable8[c][ShadeColumn(level, PixelPhase<kPhase>(i, count), rowPhase)];
}

// What a shaded polygon colour becomes over the destination.
enum class Over { kNothing, kMix, kDepthCue };

// The polygon colour shaded by its flat level.
template <Phase kPhase, bool kMix>
void FlatShaded(uint8_t* destination, int32_t count) {
  const uint8_t colour = PolygonColour();
  const uint32_t level = FlatLevel(), r = RowPhase(false);
  EachPixel<uint8_t>(destination, count, [&](uint8_t& pixel, int32_t i) {
    const uint8_t c = Shade<kPhase>(colour, level, i, count, r);
    pixel = kMix ? pelMixTable[c][pixel] : c;
  });
}

// The polygon colour shaded by the light in attribute 1; the depth-cue level
// is attribute 2.
template <Phase kPhase, bool kInvertRows, Over kOver>
void Gouraud(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left) {
  const uint8_t colour = PolygonColour();
  const uint32_t r = RowPhase(kInvertRows);
  Attribute light = Take<Fixed::k16>(left, steps, 1);
  Attribute fog = kOver == Over::kDepthCue ? Take<Fixed::k16>(left, steps, 2) : Attribute{};
  EachPixel<uint8_t>(destination, count, [&](uint8_t& pixel, int32_t i) {
    const uint8_t c = Shade<kPhase>(colour, light.value >> 18, i, count, r);
    if constexpr (kOver == Over::kMix) pixel = pelMixTable[c][pixel];
    else if constexpr (kOver == Over::kDepthCue) pixel = pelDepthCueTable8[(fog.value >> 16) & 0xFF][c];
    else pixel = c;
    light.Step();
    fog.Step();
  });
}

template <Address kAddress, bool kWindow, Key kKey>
using Texels8 = AffineTexels<uint8_t, kAddress, kWindow, kKey>;

template <bool kWindow, Key kKey>
void TexelsOnly(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left) {
  Textured<uint8_t, Texels8<Address::kRound8, kWindow, kKey>>(
      destination, count, steps, left, Plain{[](uint8_t t, uint8_t, int32_t) { return t; }});
}

// Texels shaded by the polygon's flat level, B last.
template <bool kWindow, Key kKey>
void FlatShadedTexels(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left) {
  const uint32_t level = FlatLevel(), r = RowPhase(false);
  Textured<uint8_t, Texels8<Address::kRound8, kWindow, kKey>>(
      destination, count, steps, left,
      Plain{[=](uint8_t t, uint8_t, int32_t i) { return Shade<Phase::kBLast>(t, level, i, count, r); }});
}

// Texels shaded by the light in attribute 3, B last.
template <Key kKey>
void LitTexels(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left) {
  const uint32_t r = RowPhase(false);
  Textured<uint8_t, Texels8<Address::kRound8, false, kKey>>(
      destination, count, steps, left,
      WithAttribute{Take<Fixed::k16>(left, steps, 3), [=](uint8_t t, uint8_t, int32_t i, uint32_t light) {
                      return Shade<Phase::kBLast>(t, light >> 18, i, count, r);
                    }});
}

// Texels depth-cued by attribute 3, addressed in truncated 8.8.
template <Key kKey>
void DepthCuedTexels(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left) {
  Textured<uint8_t, Texels8<Address::kTrunc8, false, kKey>>(
      destination, count, steps, left,
      WithAttribute{Take<Fixed::k16>(left, steps, 3), [](uint8_t t, uint8_t, int32_t, uint32_t fog) {
                      return pelDepthCueTable8[(fog >> 16) & 0xFF][t];
                    }});
}

// The mix of the destination and the texel, addressed in 16.16.
template <Key kKey>
void MixedTexels(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left) {
  Textured<uint8_t, Texels8<Address::kWhole16, false, kKey>>(
      destination, count, steps, left,
      Plain{[](uint8_t t, uint8_t pixel, int32_t) { return pelMixTable[pixel][t]; }});
}

}  // namespace

extern "C" {

void pelFill8_0000(PEL_FILL_ARGS) { std::memset(destination, PolygonColour(), static_cast<size_t>(count)); }
void pelFill8_0040(PEL_FILL_ARGS) { FlatShaded<Phase::kAFirst, false>(destination, count); }
void pelFill8_0140(PEL_FILL_ARGS) { FlatShaded<Phase::kBFirst, true>(destination, count); }
void pelFill8_0080(PEL_FILL_ARGS) { Gouraud<Phase::kAFirst, true, Over::kNothing>(destination, count, steps, left); }
void pelFill8_0180(PEL_FILL_ARGS) { Gouraud<Phase::kBLast, false, Over::kMix>(destination, count, steps, left); }
void pelFill8_0380(PEL_FILL_ARGS) { Gouraud<Phase::kAFirst, true, Over::kDepthCue>(destination, count, steps, left); }

// Depth cue laid over the destination.
void pelFill8_0200(PEL_FILL_ARGS) {
  Attribute fog = Take<Fixed::kTrunc8>(left, steps, 1);
  EachPixel<uint8_t>(destination, count, [&](uint8_t& pixel, int32_t) {
    pixel = pelDepthCueTable8[(fog.value >> 8) & 0xFF][pixel];
    fog.Step();
  });
}

// The terrain renderer's dithered gradient: attribute 1 picks the entry, the
// line phase its quarter and the column phase its byte.
void pelFill8_0800(PEL_FILL_ARGS) {
  Attribute g = Take<Fixed::k16>(left, steps, 1);
  const uint32_t quarter = (static_cast<uint32_t>(pelScanline) & 3) << 20;
  const uint32_t x = static_cast<uint32_t>(pelSpanLeft);
  EachPixel<uint8_t>(destination, count, [&](uint8_t& pixel, int32_t i) {
    const uint32_t entry = (static_cast<uint32_t>(static_cast<int32_t>(g.value + quarter) >> 10) & ~3u) +
                           ((x + static_cast<uint32_t>(i) + 1) & 3);
    pixel = pelGradientDitherTable[entry & (PEL_GRADIENT_DITHER_BYTES - 1)];
    g.Step();
  });
}

void pelFill8_0880(PEL_FILL_ARGS) {
  Ripple<uint8_t>(destination, count, [](uint8_t below, uint8_t pixel) { return pelMixTable[below][pixel]; });
}

// The dithered overlay level picks the row of the table the polygon hands
// over, the destination its column. A table address does not fit the 32-bit
// colour word, so the routine takes it from the texture word, where the
// polygon submission leaves the same argument.
void pelFill8_0A80(PEL_FILL_ARGS) {
  const auto* table = static_cast<const uint8_t*>(pelPolygon.texture8);
  if (!table) return;
  Attribute a = Take<Fixed::k16>(left, steps, 1);
  const int32_t x = pelSpanLeft, y = pelScanline;
  EachPixel<uint8_t>(destination, count, [&](uint8_t& pixel, int32_t i) {
    pixel = table[DitheredLevel(a.value, x + i, y) * 256 + pixel];
    a.Step();
  });
}

void pelFill8_0C00(PEL_FILL_ARGS) { TexelsOnly<false, Key::kNone>(destination, count, steps, left); }
void pelFill8_1C00(PEL_FILL_ARGS) { TexelsOnly<false, Key::kZero>(destination, count, steps, left); }
void pelFill8_1400(PEL_FILL_ARGS) { TexelsOnly<true, Key::kNone>(destination, count, steps, left); }
void pelFill8_0C40(PEL_FILL_ARGS) { FlatShadedTexels<false, Key::kNone>(destination, count, steps, left); }
void pelFill8_1C40(PEL_FILL_ARGS) { FlatShadedTexels<false, Key::kZero>(destination, count, steps, left); }
void pelFill8_1440(PEL_FILL_ARGS) { FlatShadedTexels<true, Key::kNone>(destination, count, steps, left); }
void pelFill8_0C80(PEL_FILL_ARGS) { LitTexels<Key::kNone>(destination, count, steps, left); }
void pelFill8_1C80(PEL_FILL_ARGS) { LitTexels<Key::kZero>(destination, count, steps, left); }
void pelFill8_0F00(PEL_FILL_ARGS) { DepthCuedTexels<Key::kNone>(destination, count, steps, left); }
void pelFill8_0700(PEL_FILL_ARGS) { DepthCuedTexels<Key::kOne>(destination, count, steps, left); }
void pelFill8_1100(PEL_FILL_ARGS) { MixedTexels<Key::kNone>(destination, count, steps, left); }
void pelFill8_1D00(PEL_FILL_ARGS) { MixedTexels<Key::kZero>(destination, count, steps, left); }

// Texels shaded by the light in attribute 3, then depth-cued by attribute 4,
// all in rounded 8.8.
void pelFill8_0F80(PEL_FILL_ARGS) {
  const uint32_t r = RowPhase(false);
  Textured<uint8_t, Texels8<Address::kRound8, false, Key::kNone>>(
      destination, count, steps, left,
      WithAttributes{Take<Fixed::kRound8>(left, steps, 3), Take<Fixed::kRound8>(left, steps, 4),
                     [=](uint8_t t, uint8_t, int32_t i, uint32_t light, uint32_t fog) {
                       const uint8_t c = Shade<Phase::kAFirst>(t, light >> 10, i, count, r);
                       return pelDepthCueTable8[(fog >> 8) & 0xFF][c];
                     }});
}

// The first registration of method 0x0600, which the light-map overlay
// replaces within the same registration: no entry reaches it, and it draws
// nothing.
void pelFill8_0600(PEL_FILL_ARGS) {}

}  // extern "C"

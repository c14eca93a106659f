// The landscape span routines of 32-bit screens: colours, the channels that
// the true-colour gouraud shading interpolates, averages with the
// destination, the depth-cue and level blend tables channel by channel, and
// affine textures lit through the blend table.
#include "pel/fill/landscape_affine.h"

namespace {

using namespace pel::landscape;

#define PEL_FILL_ARGS uint8_t *destination, int32_t count, const int32_t *steps, const pelEdge *left, const pelEdge *

// Channel by channel, (a + b) >> 1 of the nine-bit sum.
uint32_t Average(uint32_t a, uint32_t b) {
  return EachChannel(a, [b](uint32_t c, int k) { return (c + Channel(b, k)) >> 1; });
}

void Solid(uint8_t* destination, int32_t count, uint32_t colour) {
  EachPixel<uint32_t>(destination, count, [colour](uint32_t& pixel, int32_t) { pixel = colour; });
}

// The channels in attributes 1 to 3 (rounded 8.8), written or averaged with
// the destination.
template <bool kAverage>
void Channels(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left) {
  Attribute a[3] = {Take<Fixed::kRound8>(left, steps, 1), Take<Fixed::kRound8>(left, steps, 2),
                    Take<Fixed::kRound8>(left, steps, 3)};
  EachPixel<uint32_t>(destination, count, [&](uint32_t& pixel, int32_t) {
    const uint32_t colour = EachChannel(0, [&a](uint32_t, int k) { return (a[k].value >> 8) & 0xFF; });
    pixel = KeepByte3(pixel, kAverage ? Average(pixel, colour) : colour);
    for (Attribute& channel : a) channel.Step();
  });
}

// Each channel of the destination through the row of a table that attribute
// 1 (truncated 8.8) picks.
template <class RowOf>
void OverDestination(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left, RowOf rowOf) {
  Attribute level = Take<Fixed::kTrunc8>(left, steps, 1);
  EachPixel<uint32_t>(destination, count, [&](uint32_t& pixel, int32_t) {
    const uint8_t* row = rowOf(static_cast<int32_t>(level.value) >> 8);
    pixel = KeepByte3(pixel, ThroughRow(pixel, row));
    level.Step();
  });
}

template <bool kWindow, Key kKey>
using Texels32 = AffineTexels<uint32_t, Address::kRound8, kWindow, kKey>;

// Byte 3 of a lit texel: the light row, or the texel's own alpha where
// transparent texels are left out.
template <Key kKey>
uint32_t LitByte3(uint32_t row, uint32_t t) {
  return kKey == Key::kAlpha ? Byte3(t) : row & 0xFF;
}

// Texel channels with byte 3 = 0, or all four bytes where alpha 0 is
// transparent.
template <bool kWindow, Key kKey>
void TexelsOnly(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left) {
  Textured<uint32_t, Texels32<kWindow, kKey>>(
      destination, count, steps, left,
      Plain{[](uint32_t t, uint32_t, int32_t) { return kKey == Key::kAlpha ? t : t & 0xFFFFFFu; }});
}

// Texels lit at 4 x the polygon's flat level.
template <bool kWindow, Key kKey>
void FlatLitTexels(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left) {
  const uint32_t row = 4 * FlatLevel();
  Textured<uint32_t, Texels32<kWindow, kKey>>(
      destination, count, steps, left,
      Plain{[row](uint32_t t, uint32_t, int32_t) { return Lit32(row, t, LitByte3<kKey>(row, t)); }});
}

// Texels lit by attribute 3 (rounded 8.8).
template <bool kWindow, Key kKey>
void LitTexels(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left) {
  Textured<uint32_t, Texels32<kWindow, kKey>>(
      destination, count, steps, left,
      WithAttribute{Take<Fixed::kRound8>(left, steps, 3), [](uint32_t t, uint32_t, int32_t, uint32_t light) {
                      const uint32_t row = (light >> 8) & 0xFF;
                      return Lit32(row, t, LitByte3<kKey>(row, t));
                    }});
}

// The average of the destination and the texel.
template <Key kKey>
void AveragedTexels(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left) {
  Textured<uint32_t, Texels32<false, kKey>>(
      destination, count, steps, left,
      Plain{[](uint32_t t, uint32_t pixel, int32_t) { return KeepByte3(pixel, Average(pixel, t)); }});
}

}  // namespace

extern "C" {

void pelFillWide_0000(PEL_FILL_ARGS) { Solid(destination, count, pelPolygon.colour8); }
void pelFillWide_0040(PEL_FILL_ARGS) { Solid(destination, count, pelPolygon.colour32); }

// Half the destination and half the flat-shaded colour.
void pelFillWide_0140(PEL_FILL_ARGS) {
  const uint32_t colour = pelPolygon.colour32 & 0xFFFFFF;
  EachPixel<uint32_t>(destination, count,
                      [colour](uint32_t& pixel, int32_t) { pixel = KeepByte3(pixel, Average(pixel, colour)); });
}

void pelFillWide_0080(PEL_FILL_ARGS) { Channels<false>(destination, count, steps, left); }
void pelFillWide_0180(PEL_FILL_ARGS) { Channels<true>(destination, count, steps, left); }

void pelFillWide_0200(PEL_FILL_ARGS) {
  OverDestination(destination, count, steps, left,
                  [](int32_t level) { return pelDepthCueTable32[static_cast<uint32_t>(level) & 0xFF]; });
}
void pelFillWide_0A80(PEL_FILL_ARGS) {
  OverDestination(destination, count, steps, left, [](int32_t level) { return pelLevelBlendTable[LevelRow(level)]; });
}

void pelFillWide_0880(PEL_FILL_ARGS) {
  Ripple<uint32_t>(destination, count,
                   [](uint32_t other, uint32_t pixel) { return KeepByte3(pixel, Average(pixel, other)); });
}

void pelFillWide_0C00(PEL_FILL_ARGS) { TexelsOnly<false, Key::kNone>(destination, count, steps, left); }
void pelFillWide_1C00(PEL_FILL_ARGS) { TexelsOnly<false, Key::kAlpha>(destination, count, steps, left); }
void pelFillWide_1400(PEL_FILL_ARGS) { TexelsOnly<true, Key::kNone>(destination, count, steps, left); }
void pelFillWide_0C40(PEL_FILL_ARGS) { FlatLitTexels<false, Key::kNone>(destination, count, steps, left); }
void pelFillWide_1C40(PEL_FILL_ARGS) { FlatLitTexels<false, Key::kAlpha>(destination, count, steps, left); }
void pelFillWide_1440(PEL_FILL_ARGS) { FlatLitTexels<true, Key::kNone>(destination, count, steps, left); }
void pelFillWide_0C80(PEL_FILL_ARGS) { LitTexels<false, Key::kNone>(destination, count, steps, left); }
void pelFillWide_1C80(PEL_FILL_ARGS) { LitTexels<false, Key::kAlpha>(destination, count, steps, left); }
void pelFillWide_1480(PEL_FILL_ARGS) { LitTexels<true, Key::kNone>(destination, count, steps, left); }
void pelFillWide_1100(PEL_FILL_ARGS) { AveragedTexels<Key::kNone>(destination, count, steps, left); }
void pelFillWide_1D00(PEL_FILL_ARGS) { AveragedTexels<Key::kAlpha>(destination, count, steps, left); }

// Texels lit by attribute 3, then depth-cued by attribute 4, both in rounded
// 8.8; byte 3 stays.
void pelFillWide_0F80(PEL_FILL_ARGS) {
  Textured<uint32_t, Texels32<false, Key::kNone>>(
      destination, count, steps, left,
      WithAttributes{Take<Fixed::kRound8>(left, steps, 3), Take<Fixed::kRound8>(left, steps, 4),
                     [](uint32_t t, uint32_t pixel, int32_t, uint32_t light, uint32_t fog) {
                       const uint8_t* lit = pelBlendTable[(light >> 8) & 0xFF];
                       const uint8_t* fogged = pelDepthCueTable32[(fog >> 8) & 0xFF];
                       return KeepByte3(pixel, EachChannel(t, [=](uint32_t c, int) { return fogged[lit[c]]; }));
                     }});
}

// See pelFill8_0600: the replaced first registration of method 0x0600.
void pelFillWide_0600(PEL_FILL_ARGS) {}

}  // extern "C"

// The affine textured landscape routines of both depths: one driver that
// steps u and v across the span, fetches each texel (through the texture
// window where the method has one), leaves out transparent texels and hands
// the rest to the routine's pixel rule. Without a window the texel indices of
// 8 pixels are worked out at once in vector lanes, as the span fillers do.
#pragma once

#include <type_traits>

#include "pel/fill/landscape_pixels.h"

namespace pel::landscape {

// Which texels leave the destination as it is.
enum class Key { kNone, kZero, kOne, kAlpha };

template <Key kKey, class T>
bool Skipped(T texel) {
  if constexpr (kKey == Key::kZero) return texel == 0;
  if constexpr (kKey == Key::kOne) return texel == 1;
  if constexpr (kKey == Key::kAlpha) return Byte3(texel) == 0;
  return false;
}

// How u and v address the texture: 8.8 rounded or truncated (the column wraps
// at 256), or 16.16 with the row wrapping at 256 and the column running on
// into the next row.
enum class Address { kRound8, kTrunc8, kWhole16 };

template <class T, Address kAddress, bool kWindow, Key kKey>
struct AffineTexels {
  using Texel = T;
  static constexpr Fixed kFixed =
      kAddress == Address::kRound8 ? Fixed::kRound8 : kAddress == Address::kTrunc8 ? Fixed::kTrunc8 : Fixed::k16;
  // The window masks the running coordinates, so each pixel's depend on the
  // one before; without it they step evenly and a block is worked out at once.
  static constexpr bool kBlocks = !kWindow;
  // In 8.8 only bits 8-15 of u and v pick the texel, and 16-bit lanes hold
  // them; in 16.16 the column runs on into the row, and 32-bit lanes do.
  using Index = std::conditional_t<kAddress == Address::kWhole16, uint32_t, uint16_t>;

  AffineTexels(const pelEdge* left, const int32_t* steps)
      : u(Take<kFixed>(left, steps, 1)), v(Take<kFixed>(left, steps, 2)) {}

  bool Ready() const { return texture != nullptr; }
  // The window masks the running coordinates, which step on from there.
  T Fetch() {
    if constexpr (kWindow) {
      u.value &= window.maskU;
      v.value &= window.maskV;
    }
    if constexpr (kAddress == Address::kWhole16) {
      return texture[RunningTexelOffset(u.value >> 16, v.value >> 16)];
    } else {
      return texture[TexelIndex<true>(u.value >> 8, v.value >> 8, window.origin)];
    }
  }
  static bool Skipped(T t) { return landscape::Skipped<kKey>(t); }
  void Step() {
    u.Step();
    v.Step();
  }
  T At(uint32_t index) const { return texture[index]; }
  // The texel indices of the next block of pixels, stepping past them.
  void Indices(Index (&at)[pelspan::kBlock]) {
    using pelspan::Lanes, pelspan::Words;
    if constexpr (kAddress == Address::kWhole16) {
      const Lanes firstU = pelspan::FourSteps(u.value, u.step), firstV = pelspan::FourSteps(v.value, v.step);
      const Lanes quadU = Lanes{} + 4 * u.step, quadV = Lanes{} + 4 * v.step;
      pelspan::LanesOut(RunningTexelOffset(firstU >> 16, firstV >> 16),
                        RunningTexelOffset((firstU + quadU) >> 16, (firstV + quadV) >> 16), at);
    } else {
      const Words steps{0, 1, 2, 3, 4, 5, 6, 7};
      const Words atU = static_cast<uint16_t>(u.value) + steps * static_cast<uint16_t>(u.step);
      const Words atV = static_cast<uint16_t>(v.value) + steps * static_cast<uint16_t>(v.step);
      pelspan::LanesOut<T>(((atV & 0xFF00) | atU >> 8) + static_cast<uint16_t>(window.origin), at);
    }
    u.value += pelspan::kBlock * u.step;
    v.value += pelspan::kBlock * v.step;
  }

  Attribute u, v;
  const T* texture = PolygonTexture<T>();
  Window window = kWindow ? Window8() : kNoWindow;
};

// The pixels of a span, in whole blocks first when kInBlocks.
template <bool kInBlocks, class Pixel, class Texels, class Rule>
void TexturedSpan(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left, Rule rule) {
  Texels texels(left, steps);
  if (!texels.Ready()) return;
  Pixel* out = reinterpret_cast<Pixel*>(destination);
  const auto draw = [&](int32_t i, typename Texels::Texel t) {
    if (!Texels::Skipped(t)) out[i] = rule(t, out[i], i);
    rule.Step();
  };
  int32_t i = 0;
  if constexpr (kInBlocks) {
    for (; count - i >= pelspan::kBlock; i += pelspan::kBlock) {
      alignas(16) typename Texels::Index at[pelspan::kBlock];
      texels.Indices(at);
#pragma GCC unroll 8
      for (int k = 0; k < pelspan::kBlock; ++k) draw(i + k, texels.At(at[k]));
    }
  }
  // One pixel at a time, kept a loop: unrolled for the short spans that come
  // this way, it only grows.
#pragma GCC unroll 1
  for (; i < count; ++i) {
    draw(i, texels.Fetch());
    texels.Step();
  }
}

// Spans long enough for blocks go through a function of their own, so that a
// short span's call keeps the small frame of the pixel-by-pixel loop.
template <class Pixel, class Texels, class Rule>
__attribute__((noinline)) void TexturedInBlocks(uint8_t* destination, int32_t count, const int32_t* steps,
                                                const pelEdge* left, const Rule& rule) {
  TexturedSpan<true, Pixel, Texels>(destination, count, steps, left, rule);
}

// A span of texels through the rule: rule(texel, destination pixel, i) gives
// the new pixel; rule.Step() steps the rule's own attributes.
template <class Pixel, class Texels, class Rule>
void Textured(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left, Rule rule) {
  // Working out the lanes costs more than it saves on the shortest spans.
  if constexpr (Texels::kBlocks) {
    if (count >= 3 * pelspan::kBlock)
      return TexturedInBlocks<Pixel, Texels>(destination, count, steps, left, rule);
  }
  TexturedSpan<false, Pixel, Texels>(destination, count, steps, left, rule);
}

// A rule without attributes of its own.
template <class F>
struct Plain {
  F f;
  template <class T, class Pixel>
  Pixel operator()(T t, Pixel pixel, int32_t i) const {
    return f(t, pixel, i);
  }
  void Step() {}
};
template <class F>
Plain(F) -> Plain<F>;

// A rule with one attribute (light or depth cue) in attribute slot 3 or 4.
template <class F>
struct WithAttribute {
  Attribute a;
  F f;
  template <class T, class Pixel>
  Pixel operator()(T t, Pixel pixel, int32_t i) const {
    return f(t, pixel, i, a.value);
  }
  void Step() { a.Step(); }
};
template <class F>
WithAttribute(Attribute, F) -> WithAttribute<F>;

// A rule with two attributes, light then depth cue.
template <class F>
struct WithAttributes {
  Attribute a, b;
  F f;
  template <class T, class Pixel>
  Pixel operator()(T t, Pixel pixel, int32_t i) const {
    return f(t, pixel, i, a.value, b.value);
  }
  void Step() {
    a.Step();
    b.Step();
  }
};
template <class F>
WithAttributes(Attribute, Attribute, F) -> WithAttributes<F>;

}  // namespace pel::landscape

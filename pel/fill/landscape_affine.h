// The affine textured landscape routines of both depths: one driver that
// steps u and v across the span, fetches each texel (through the texture
// window where the method has one), leaves out transparent texels and hands
// the rest to the routine's pixel rule.
#pragma once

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

  Attribute u, v;
  const T* texture = PolygonTexture<T>();
  Window window = kWindow ? Window8() : kNoWindow;
};

// A span of texels through the rule: rule(texel, destination pixel, i) gives
// the new pixel; rule.Step() steps the rule's own attributes.
template <class Pixel, class Texels, class Rule>
void Textured(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left, Rule rule) {
  Texels texels(left, steps);
  if (!texels.Ready()) return;
  EachPixel<Pixel>(destination, count, [&](Pixel& pixel, int32_t i) {
    const typename Texels::Texel t = texels.Fetch();
    if (!Texels::Skipped(t)) pixel = rule(t, pixel, i);
    texels.Step();
    rule.Step();
  });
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

// Plain C loops that do the work of the textured and ramp span fillers the
// simplest way: step the coordinates, read the texel or take the colour index,
// at 32 bits look the index up in the palette or copy the texel, write the
// pixel. The span benchmark times each beside the library's filler, to show
// what the filler's generality costs. They take the span routine signature and
// the slots of the filler they stand beside, and draw the same pixels for the
// benchmark's spans (whose texels are never transparent).
#pragma once

#include <cmath>
#include <cstdint>

#include "pel/core/state.h"
#include "pel/pel.h"
#include "pel/raster/edges.h"
#include "pel/shape/polygon.h"

namespace plain {

// The true colour of each palette index, built by the benchmark.
inline uint32_t palette32[256];

inline uint32_t TexelOf(uint32_t u, uint32_t v) { return (v >> 8 & 0xFF00) | (u >> 16 & 0xFF); }

// Affine texture, u and v in 16.16 in slots 1 and 2 (no slot 0).
template <class Pixel, class Texel, class Colour>
void Affine(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left, Colour colour) {
  Pixel* out = reinterpret_cast<Pixel*>(destination);
  const Texel* texture = static_cast<const Texel*>(sizeof(Texel) == 1 ? pelPolygon.texture8 : pelPolygon.texture32);
  uint32_t u = static_cast<uint32_t>(left->slots[1]), v = static_cast<uint32_t>(left->slots[2]);
  const uint32_t du = static_cast<uint32_t>(steps[0]), dv = static_cast<uint32_t>(steps[1]);
  for (int32_t i = 0; i < count; ++i) {
    out[i] = colour(texture[TexelOf(u, v)]);
    u += du;
    v += dv;
  }
}

__attribute__((noinline)) inline void Affine8(uint8_t* d, int32_t n, const int32_t* s, const pelEdge* l,
                                              const pelEdge*) {
  Affine<uint8_t, uint8_t>(d, n, s, l, [](uint8_t t) { return t; });
}
__attribute__((noinline)) inline void Affine32(uint8_t* d, int32_t n, const int32_t* s, const pelEdge* l,
                                               const pelEdge*) {
  Affine<uint32_t, uint32_t>(d, n, s, l, [](uint32_t t) { return t; });
}

// The colour index in 16.16 in slot 1 (no slot 0), through the palette.
__attribute__((noinline)) inline void Ramp32(uint8_t* destination, int32_t count, const int32_t* steps,
                                             const pelEdge* left, const pelEdge*) {
  uint32_t* out = reinterpret_cast<uint32_t*>(destination);
  uint32_t colour = static_cast<uint32_t>(left->slots[1]);
  const uint32_t step = static_cast<uint32_t>(steps[0]);
  for (int32_t i = 0; i < count; ++i) {
    out[i] = palette32[colour >> 16 & 0xFF];
    colour += step;
  }
}

// Landscape affine texture: u and v in 16.16 taken to 8.8 rounded, the
// texel's colour bytes only at 32 bits.
template <class Pixel>
__attribute__((noinline)) void Landscape(uint8_t* destination, int32_t count, const int32_t* steps,
                                         const pelEdge* left, const pelEdge*) {
  Pixel* out = reinterpret_cast<Pixel*>(destination);
  const Pixel* texture = static_cast<const Pixel*>(sizeof(Pixel) == 1 ? pelPolygon.texture8 : pelPolygon.texture32);
  const auto take8 = [](int32_t a) { return static_cast<uint32_t>((int64_t{a} + 128) >> 8); };
  const auto step8 = [](int32_t s) { return static_cast<uint32_t>(s < 0 ? (s + 256) >> 8 : s >> 8); };
  uint32_t u = take8(left->slots[1]), v = take8(left->slots[2]);
  const uint32_t du = step8(steps[0]), dv = step8(steps[1]);
  for (int32_t i = 0; i < count; ++i) {
    const Pixel t = texture[(v & 0xFF00) | (u >> 8 & 0xFF)];
    out[i] = sizeof(Pixel) == 1 ? t : static_cast<Pixel>(t & 0xFFFFFFu);
    u += du;
    v += dv;
  }
}

// u or v in 8.8 from its perspective term and W.
inline uint32_t Project(uint32_t term, uint32_t w) {
  const int64_t r = static_cast<int32_t>(pelState.reciprocals[w >> 16]);
  return static_cast<uint32_t>((static_cast<int32_t>(term) * r) >> 32);
}

// Perspective texture, W, U' and V' in slots 0-2: the coordinates are exact
// every 8 pixels and step linearly in between.
template <class Pixel>
__attribute__((noinline)) void Perspective(uint8_t* destination, int32_t count, const int32_t* steps,
                                           const pelEdge* left, const pelEdge*) {
  Pixel* out = reinterpret_cast<Pixel*>(destination);
  const Pixel* texture = static_cast<const Pixel*>(sizeof(Pixel) == 1 ? pelPolygon.texture8 : pelPolygon.texture32);
  uint32_t w = static_cast<uint32_t>(left->slots[0]);
  uint32_t termU = static_cast<uint32_t>(left->slots[1]), termV = static_cast<uint32_t>(left->slots[2]);
  uint32_t u = Project(termU, w), v = Project(termV, w);
  for (int32_t i = 0; i < count; i += 8) {
    w += static_cast<uint32_t>(steps[0]) * 8;
    termU += static_cast<uint32_t>(steps[1]) * 8;
    termV += static_cast<uint32_t>(steps[2]) * 8;
    const uint32_t nextU = Project(termU, w), nextV = Project(termV, w);
    const uint32_t du = static_cast<uint32_t>(static_cast<int32_t>(nextU - u) >> 3);
    const uint32_t dv = static_cast<uint32_t>(static_cast<int32_t>(nextV - v) >> 3);
    for (int32_t k = i; k < count && k < i + 8; ++k) {
      out[k] = texture[(v & 0xFF00) | (u >> 8 & 0xFF)];
      u += du;
      v += dv;
    }
    u = nextU;
    v = nextV;
  }
}

// The float perspective routines: q and the attributes times q in the edge
// slots, their per-pixel steps in pelSpanGradients; u and v are exact every
// 16 pixels and step linearly in between; the tail steps towards the right
// end's values through the reciprocal table.
template <class Pixel>
__attribute__((noinline)) void FloatPerspective(uint8_t* destination, int32_t count, const int32_t*,
                                                const pelEdge* left, const pelEdge* right) {
  Pixel* out = reinterpret_cast<Pixel*>(destination);
  const Pixel* texture = static_cast<const Pixel*>(sizeof(Pixel) == 1 ? pelPolygon.texture8 : pelPolygon.texture32);
  const auto slot = [](const pelEdge* e, int k) {
    float f;
    __builtin_memcpy(&f, &e->slots[k], sizeof f);
    return double{f};
  };
  const auto divide = [](double a, double b) { return static_cast<uint32_t>(static_cast<int32_t>(std::lrint(a / b))); };
  double q = slot(left, 0), uq = slot(left, 1), vq = slot(left, 2);
  const float dq = 16.0f * pelSpanGradients[0], duq = 16.0f * pelSpanGradients[1], dvq = 16.0f * pelSpanGradients[2];
  uint32_t u = divide(uq, q), v = divide(vq, q);
  const auto run = [&](int32_t from, int32_t n, uint32_t du, uint32_t dv) {
    for (int32_t k = from; k < from + n; ++k) {
      const Pixel t = texture[(v >> 8 & 0xFF00) | (u >> 16 & 0xFF)];
      out[k] = sizeof(Pixel) == 1 ? t : static_cast<Pixel>(t & 0xFFFFFFu);
      u += du;
      v += dv;
    }
  };
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    q += dq;
    uq += duq;
    vq += dvq;
    const uint32_t nextU = divide(uq, q), nextV = divide(vq, q);
    run(i, 16, static_cast<uint32_t>(static_cast<int32_t>(nextU - u) >> 4),
        static_cast<uint32_t>(static_cast<int32_t>(nextV - v) >> 4));
    u = nextU;
    v = nextV;
  }
  if (i < count) {
    const int64_t r = pelReciprocals2048[count - i];
    const uint32_t endU = divide(slot(right, 1), slot(right, 0)), endV = divide(slot(right, 2), slot(right, 0));
    run(i, count - i, static_cast<uint32_t>((int64_t{static_cast<int32_t>(endU - u)} * r) >> 32),
        static_cast<uint32_t>((int64_t{static_cast<int32_t>(endV - v)} * r) >> 32));
  }
}

}  // namespace plain

// The span frame of the perspective texture routines of both depths. The
// float steppers hand a span its two edge records, whose slots hold q = 2^28 /
// z and the attributes times q, and the per-pixel steps in pelSpanGradients.
// The frame divides exactly at the span's first pixel and every 16 pixels
// after it and steps linearly in between; the tail of fewer than 16 pixels
// heads linearly for the right end's exact values through the reciprocal
// table, with no division.
#pragma once

#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pel/core/state.h"
#include "pel/fill/edge_steppers.h"

namespace pel::landscape {

// a / b to the nearest integer, ties to even, as a 16.16 word. A quotient
// that no 32-bit word holds (q of 0 included) gives 0x80000000, the integer
// the floating-point unit stores for such values.
inline uint32_t Nearest(double a, double b) {
#if defined(__SSE2__)
  // The conversion rounds in the current mode and stores 0x80000000 for NaN
  // and for results outside the 32-bit range, in one instruction.
  return static_cast<uint32_t>(_mm_cvtsd_si32(_mm_set_sd(a / b)));
#else
  const double x = std::nearbyint(a / b);
  if (!(std::fabs(x) < 2147483648.0)) return 0x80000000u;
  return static_cast<uint32_t>(static_cast<int32_t>(x));
#endif
}

inline double Slot(const pelEdge* e, int k) { return double{filler::AsFloat(e->slots[k])}; }

// Runs the span's pixels in order: pixel.Mask(values) masks the running
// attributes where the routine has a texture window (at the start of every
// block and of the tail, and after every step), pixel(values) draws the next
// pixel from the kN attribute values (16.16 words: attributes 1 to kN).
template <int kN, class Pixel>
void PerspectiveSpan(const pelEdge* left, const pelEdge* right, int32_t width, Pixel& pixel) {
  uint32_t value[kN], step[kN];
  const auto draw = [&] {
    pixel(value);
    for (int k = 0; k < kN; ++k) value[k] += step[k];
    pixel.Mask(value);
  };

  for (int k = 0; k < kN; ++k) value[k] = Nearest(Slot(left, k + 1), Slot(left, 0));
  const int32_t blocks = width >> 4, tail = width & 15;
  if (blocks > 0) {
    double running[kN + 1];
    float gradient[kN + 1];
    for (int j = 0; j <= kN; ++j) {
      running[j] = Slot(left, j);
      gradient[j] = 16.0f * pelSpanGradients[j];
    }
    for (int32_t b = 0; b < blocks; ++b) {
      uint32_t next[kN];
      for (int j = 0; j <= kN; ++j) running[j] += double{gradient[j]};
      for (int k = 0; k < kN; ++k) {
        next[k] = Nearest(running[k + 1], running[0]);
        step[k] = static_cast<uint32_t>(static_cast<int32_t>(next[k] - value[k]) >> 4);
      }
      // The block's sixteen pixels, unrolled.
      pixel.Mask(value);
#pragma GCC unroll 16
      for (int i = 0; i < 16; ++i) draw();
      // The next block starts at the exact values, not the stepped ones.
      for (int k = 0; k < kN; ++k) value[k] = next[k];
    }
  }
  if (tail > 0) {
    const int64_t reciprocal = pelReciprocals2048[tail];
    for (int k = 0; k < kN; ++k) {
      const uint32_t end = Nearest(Slot(right, k + 1), Slot(right, 0));
      step[k] = static_cast<uint32_t>((int64_t{static_cast<int32_t>(end - value[k])} * reciprocal) >> 32);
    }
    pixel.Mask(value);
    for (int32_t i = 0; i < tail; ++i) draw();
  }
}

}  // namespace pel::landscape

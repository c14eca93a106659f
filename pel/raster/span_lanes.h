// Vector lanes for the span fillers that work out 8 pixels at once: the
// values of consecutive pixels side by side, in 32-bit or 16-bit lanes
// (SSE2 on x86-64, through the compiler's vector extension, so other targets
// build too).
#pragma once

#include <cstdint>
#include <cstring>

namespace pelspan {

// The pixels of a block.
constexpr int kBlock = 8;

// Four 32-bit or eight 16-bit lanes worked on together.
using Lanes = uint32_t __attribute__((vector_size(16)));
using Words = uint16_t __attribute__((vector_size(16)));

// The values of four consecutive pixels: value, value + step, ... in 32-bit
// wrap-around arithmetic, as stepping pixel by pixel gives them.
inline Lanes FourSteps(uint32_t value, uint32_t step) {
  const uint32_t two = value + step + step;
  return Lanes{value, value + step, two, two + step};
}

// Hands a block's lanes out to its pixels, lane k in at[k]. Through memory,
// from where each pixel loads its own, is cheaper than taking 32-bit lanes
// out of the vector one by one, which the compiler does unless the empty asm
// says that at changes. 16-bit lanes come out in one instruction each, which
// measured faster for 8-bit pixels; for 32-bit pixels memory is faster again.
inline void LanesOut(Lanes first, Lanes second, uint32_t (&at)[kBlock]) {
  std::memcpy(at, &first, sizeof first);
  std::memcpy(at + 4, &second, sizeof second);
  asm("" : "+m"(at));
}
template <class Pixel>
void LanesOut(Words lanes, uint16_t (&at)[kBlock]) {
  std::memcpy(at, &lanes, sizeof lanes);
  if constexpr (sizeof(Pixel) > 1) asm("" : "+m"(at));
}

}  // namespace pelspan

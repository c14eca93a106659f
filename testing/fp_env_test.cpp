// The game relies on IEEE denormals and on identical floating-point results on
// every machine: this fails when flush-to-zero or denormals-are-zero is on in a
// process that has loaded the engine library.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "pel/pel.h"

namespace {

TEST(FloatingPoint, DenormalsAreKept) {
  // Touch the engine library so that its start-up code has run in this process.
  _pelSetBitsPerPixel(32);
#if defined(__x86_64__) || defined(__i386__)
  unsigned csr = _mm_getcsr();
  EXPECT_EQ(csr & 0x8000u, 0u) << "flush-to-zero is on";
  EXPECT_EQ(csr & 0x0040u, 0u) << "denormals-are-zero is on";
#endif
  volatile float tiny = FLT_MIN;
  volatile float half = tiny / 2.0f;
  EXPECT_NE(half, 0.0f) << "a denormal result was flushed";
  volatile float back = half * 2.0f;
  EXPECT_EQ(back, FLT_MIN);
  volatile double dtiny = DBL_MIN;
  EXPECT_NE(dtiny / 4.0, 0.0);
}

TEST(FloatingPoint, NoContractionIntoFusedMultiplyAdd) {
  // a * b + c rounded twice differs from the fused result for these values.
  volatile double a = 1.0 + 0x1p-30, b = 1.0 - 0x1p-30, c = -1.0;
  double r = a * b + c;
  EXPECT_EQ(r, 0.0) << "contracted into a fused multiply-add";
}

}  // namespace

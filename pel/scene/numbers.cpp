// Integer square root, the pseudo-random generator and the time stamp.
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "pel/scene/maths.h"

namespace {

// lo in the low half, hi in the high half. Not part of the library state: a
// restore leaves it alone.
uint32_t g_rndState = PEL_RND_SEED_AT_LOAD;

}  // namespace

extern "C" {

uint32_t PELSQRT(uint32_t n) {
  // Restoring square root, one bit pair of the input per step from the top.
  uint32_t root = 0, remainder = 0;
  for (int shift = 30; shift >= 0; shift -= 2) {
    remainder = (remainder << 2) | ((n >> shift) & 3);
    const uint32_t trial = (root << 2) | 1;
    if (remainder >= trial) {
      remainder -= trial;
      root = (root << 1) | 1;
    } else {
      root <<= 1;
    }
  }
  return root;
}
uint32_t _pelSqrt(uint32_t n) { return PELSQRT(n); }

uint32_t pelNextRandom(uint32_t* state) {
  const uint32_t lo = *state & 0xFFFF, hi = *state >> 16;
  const uint32_t sum = lo + hi;
  const uint32_t newLo = sum & 0xFFFF, carry = sum >> 16;
  const uint32_t newHi = (hi + newLo + carry) & 0xFFFF;
  *state = (newHi << 16) | newLo;
  // The result has the halves the other way round from the state.
  return (newLo << 16) | newHi;
}

uint32_t PELRND(void) { return pelNextRandom(&g_rndState); }
uint32_t _pelRnd(void) { return PELRND(); }

void PELINITRND(uint32_t seed) { g_rndState = seed; }
void _pelInitRnd(uint32_t seed) { PELINITRND(seed); }

uint32_t PELGETRNDSEED(void) { return g_rndState; }
uint32_t _pelGetRndSeed(void) { return PELGETRNDSEED(); }

uint64_t PELREADTIMESTAMP(void) {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
#endif
}
uint64_t _pelReadTimeStamp(void) { return PELREADTIMESTAMP(); }

}  // extern "C"

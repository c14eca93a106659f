// The Stipple chunk: the pattern the stippled span fillers draw through,
// given by the chunk itself, by number from the built-in patterns, or made by
// a generator on every use.
#include <cstring>

#include "pel/raster/span_common.h"
#include "pel/scene/maths.h"
#include "pel/shape/draw_state.h"

namespace pel {
namespace {

constexpr uint32_t kOwnPattern = 0;
constexpr uint32_t kBuiltInPattern = 1;
constexpr uint32_t kPatternCount = 6;
constexpr uint32_t kRandomGenerator = 1;
constexpr uint32_t kRotatingGenerator = 2;
constexpr uint32_t kRandomMask = 0x55AA55AA;

constexpr uint8_t kPatterns[kPatternCount][8] = {
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}, {0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC},
    {0x0F, 0x0F, 0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0}, {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},
    {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}, {0xC1, 0xBE, 0x6B, 0x6B, 0x7F, 0x5D, 0x63, 0xBE},
};

// The rotating generator's pattern: every use turns each byte right by one
// bit and hands it out.
uint8_t g_rotating[8] = {0x40, 0x20, 0xF0, 0x24, 0x04, 0x02, 0x0F, 0x42};

// The random generator's own state. The library's generator belongs to the
// simulation, which every machine of a game runs alike; what each machine
// draws differs (detail, view, window size), so drawing must not take its
// numbers.
uint32_t g_drawRandom = PEL_RND_SEED_AT_LOAD;

void Use(const uint8_t (&pattern)[8]) { std::memcpy(pelStipplePattern, pattern, sizeof pattern); }

// Generators other than the two are empty and give pattern 1.
void Generate(uint32_t number) {
  if (number == kRandomGenerator) {
    for (int w = 0; w < 2; ++w) {
      const uint32_t word = pelNextRandom(&g_drawRandom) & kRandomMask;
      for (int b = 0; b < 4; ++b) pelStipplePattern[4 * w + b] = static_cast<uint8_t>(word >> (8 * b));
    }
  } else if (number == kRotatingGenerator) {
    for (uint8_t& byte : g_rotating) byte = static_cast<uint8_t>(byte >> 1 | byte << 7);
    Use(g_rotating);
  } else {
    Use(kPatterns[0]);
  }
}

}  // namespace

Step RunStipple(uint8_t* chunk) {
  const uint32_t kind = pelGet32(chunk + 4), number = pelGet32(chunk + 8);
  if (kind == kOwnPattern) std::memcpy(pelStipplePattern, chunk + 8, sizeof pelStipplePattern);
  else if (kind == kBuiltInPattern) Use(kPatterns[number - 1 < kPatternCount ? number - 1 : 0]);
  else Generate(number);
  return kNextStep;
}

}  // namespace pel

// The colour tables that explosions, smoke, splashes and trails draw
// through. At 8 bits per pixel they come from the mission's effect table
// (three blocks of 16 levels by 256 colours: light puffs, dark puffs, fire);
// at 32 bits they are fixed tables that move each channel towards the same
// colours. Every table has 256 rows, so that any level a texture holds stays
// inside it: rows past the 16 levels repeat the last one.
#include <algorithm>
#include <cstring>

#include "engine/view/render/renderer.h"

extern "C" {

EffectColourTables rendererEffectColourTables;

}  // extern "C"

namespace {

constexpr int kLevels = 16;
constexpr int kRows = 256;
constexpr size_t kBlockBytes = kLevels * 256;
using Table = uint8_t[kRows][256];

Table puff8[2], fire8;
Table puff32[2], fire32;
bool built32 = false;

struct Rgb {
  int r, g, b;
};

// The colours the tables move towards, and how far a level takes them.
constexpr Rgb kLightPuff{230, 230, 230};
constexpr Rgb kDarkPuff{40, 40, 40};
Rgb FireColour(int level) {
  if (level <= 3) return {150 + 30 * level, 30 + 27 * level, 10 + 3 * level};
  if (level <= 8) return {255, 110 + 18 * (level - 3), 20 + 8 * (level - 3)};
  return {255, 200 + 6 * (level - 8), 60 + 18 * (level - 8)};
}
int Towards(int value, int target, int part, int whole) { return value + (target - value) * part / whole; }

// A channel table: row l (l < 16) takes each value towards the target's
// channel by l parts of `whole`; the rows above repeat row 15.
void Channel(uint8_t (*rows)[256], int target, int whole) {
  for (int l = 0; l < kLevels; ++l)
    for (int c = 0; c < 256; ++c) rows[l][c] = static_cast<uint8_t>(Towards(c, target, l, whole));
}

void RepeatLastLevel(Table& t, int from) {
  for (int r = from; r < kRows; ++r) std::memcpy(t[r], t[kLevels - 1], 256);
}

// The true-colour tables: puffs through their rows 1-15; fire through rows
// t, t + 16 and t + 32 for red, green and blue.
void Build32() {
  for (int k = 0; k < 2; ++k) {
    const Rgb target = k == 0 ? kLightPuff : kDarkPuff;
    Channel(puff32[k], target.r, k == 0 ? 17 : 18);
    RepeatLastLevel(puff32[k], kLevels);
  }
  for (int l = 0; l < kLevels; ++l) {
    const Rgb f = FireColour(l);
    const int part = std::min(l, 8);
    for (int c = 0; c < 256; ++c) {
      fire32[l][c] = static_cast<uint8_t>(Towards(c, f.r, part, 8));
      fire32[kLevels + l][c] = static_cast<uint8_t>(Towards(c, f.g, part, 8));
      fire32[2 * kLevels + l][c] = static_cast<uint8_t>(Towards(c, f.b, part, 8));
    }
  }
  for (int r = 3 * kLevels; r < kRows; ++r)
    for (int c = 0; c < 256; ++c) fire32[r][c] = static_cast<uint8_t>(c);
  built32 = true;
}

// An 8-bit table from a 16-level block of the mission's effect table, or
// the colours unchanged when the mission has none.
void Build8(Table& t, const uint8_t* block) {
  for (int l = 0; l < kLevels; ++l)
    for (int c = 0; c < 256; ++c) t[l][c] = block ? block[l * 256 + c] : static_cast<uint8_t>(c);
  RepeatLastLevel(t, kLevels);
}

}  // namespace

extern "C" {

void rendererBuildEffectTables_(void) {
  const uint8_t* mission = renderer_effectTable;
  Build8(puff8[0], mission ? mission : nullptr);
  Build8(puff8[1], mission ? mission + kBlockBytes : nullptr);
  Build8(fire8, mission ? mission + 2 * kBlockBytes : nullptr);
  if (!built32) Build32();
}

void rendererSelectEffectTables_(void) {
  if (!built32) Build32();
  EffectColourTables& t = rendererEffectColourTables;
  t.shade8 = &puff8[0][0][0];
  t.shade32 = &puff32[0][0][0];
  if (rendererBitsPerPixel == 8) {
    t.puff[0] = &puff8[0][0][0];
    t.puff[1] = &puff8[1][0][0];
    t.fire = &fire8[0][0];
  } else {
    t.puff[0] = &puff32[0][0][0];
    t.puff[1] = &puff32[1][0][0];
    t.fire = &fire32[0][0];
  }
}

}  // extern "C"

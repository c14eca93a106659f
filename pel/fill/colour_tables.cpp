// The colour tables the library builds itself from a palette or a number.
#include "pel/fill/colour_tables.h"

#include <cstring>

#include "pel/core/state.h"
#include "pel/io/resources.h"

namespace {

// The 32-bit product of the builders: any strength or grey a caller passes
// wraps instead of overflowing.
int32_t Product(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace

extern "C" {

uint8_t pelTransparencyTable[256][256];
const uint8_t* pelLevelTable;
uint32_t pelLevelTableRows;
const uint8_t* pelShapeShadeTables[2];
uint8_t pelShadeOffset;
uint8_t pelBlendTable[256][256];
uint8_t pelDepthCueTable32[256][256];
uint8_t pelShadeTable8[256][256];
const uint8_t* pelShadowBlendTables[4] = {nullptr, nullptr, &pelDarkenTable[0][0], &pelDarkenTable[0][0]};
uint8_t pelShadowDarkness;

}  // extern "C"

namespace {

uint8_t g_shadowTables8[2][pel::kShadowTableRows][256];

// Until a mission brings its shade table, every colour is its own shade at
// every level and dither cell: lit 8-bit polygons are drawn in their plain
// colour instead of all in colour 0.
struct PlainShades {
  PlainShades() {
    for (int colour = 0; colour < 256; ++colour)
      for (int column = 0; column < 256; ++column) pelShadeTable8[colour][column] = static_cast<uint8_t>(colour);
  }
} g_plainShades;

}  // namespace

extern "C" {

void PELCREATETRANSPARENCYTABLE(const pelPalette* palette) {
  // The average of a and b is that of b and a, so each pair is searched once.
  const pelPaletteEntry* e = palette->entries;
  for (int a = 0; a < 256; ++a)
    for (int b = a; b < 256; ++b) {
      const uint8_t nearest = static_cast<uint8_t>(_pelNearestColour(
          palette, (e[a].red + e[b].red) >> 1, (e[a].green + e[b].green) >> 1, (e[a].blue + e[b].blue) >> 1));
      pelTransparencyTable[a][b] = nearest;
      pelTransparencyTable[b][a] = nearest;
    }
}
void _pelCreateTransparencyTable(const pelPalette* palette) { PELCREATETRANSPARENCYTABLE(palette); }

void PELCREATEBLENDTABLE(int32_t strength) {
  for (int32_t level = 0; level < 256; ++level)
    for (int32_t c = 0; c < 256; ++c) {
      const int32_t kept = Product(c, strength) >> 8;
      pelBlendTable[level][c] = static_cast<uint8_t>(kept + (Product(c - kept, level) >> 8));
    }
}
void _pelCreateBlendTable(int32_t strength) { PELCREATEBLENDTABLE(strength); }

void PELCREATEDEPTHCUETABLE32(int32_t grey) {
  for (int32_t level = 0; level < 256; ++level)
    for (int32_t c = 0; c < 256; ++c) {
      const int32_t towardsGrey = static_cast<int32_t>(int64_t{grey} - c);
      pelDepthCueTable32[level][c] = static_cast<uint8_t>(c + (Product(towardsGrey, level) >> 8));
    }
}
void _pelCreateDepthCueTable32(int32_t grey) { PELCREATEDEPTHCUETABLE32(grey); }

}  // extern "C"

namespace pel {

void CreateShadowTables8(const pelPalette* palette) {
  if (!palette) return;
  auto& blob = g_shadowTables8[0];
  const pelPaletteEntry* e = palette->entries;
  for (uint32_t c = 0; c < 256; ++c) {
    blob[0][c] = static_cast<uint8_t>(c);
    for (uint32_t l = 1; l < kShadowTableRows; ++l) {
      const int32_t keep = static_cast<int32_t>(kShadowTableRows - l);
      blob[l][c] = static_cast<uint8_t>(
          _pelNearestColour(palette, e[c].red * keep >> 4, e[c].green * keep >> 4, e[c].blue * keep >> 4));
    }
  }
  // Silhouettes darken as blobs do; they keep a table of their own.
  std::memcpy(g_shadowTables8[1], blob, sizeof blob);
  pelShadowBlendTables[0] = &g_shadowTables8[0][0][0];
  pelShadowBlendTables[1] = &g_shadowTables8[1][0][0];
}

}  // namespace pel

// The fillers' colour tables: 256 x 256 byte lookups, entry [row][column] at
// row x 256 + column. They are static, zero at load, and a restore leaves them
// as they are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pel/pel_api.h"

extern "C" {

struct pelPalette;

// Translucency on 8-bit screens: [a][b] is the palette index nearest to the
// average of colours a and b (the table is symmetric).
PEL_API uint8_t pelTransparencyTable[256][256];
// Light on 32-bit channels: [light level][channel value] is the value lit at
// that level.
PEL_API uint8_t pelBlendTable[256][256];
// Fog on 32-bit channels: [depth-cue level][channel value] is the value moved
// that far towards the fog grey.
PEL_API uint8_t pelDepthCueTable32[256][256];

// Fills the transparency table from a palette; the reserved system colours at
// both ends are never chosen.
PEL_API void _pelCreateTransparencyTable(const pelPalette* palette);
PEL_API void PELCREATETRANSPARENCYTABLE(const pelPalette* palette);
// strength (0-256) is the share of a channel value, in 256ths, that light
// level 0 keeps; level 255 keeps nearly all of it. Values beyond 256 give
// entries outside 0-255, stored as their low bytes.
void _pelCreateBlendTable(int32_t strength);
void PELCREATEBLENDTABLE(int32_t strength);
// grey (0-255) is the channel value that full depth cue reaches.
PEL_API void _pelCreateDepthCueTable32(int32_t grey);
PEL_API void PELCREATEDEPTHCUETABLE32(int32_t grey);

// Shades of 8-bit colours, filled from mission data: row by colour, column =
// shade level 0-63 + 64 x pixel phase + 128 x row phase, four ramps for the
// cells of a 2 x 2 ordered dither. Until then every colour is its own shade.
PEL_API uint8_t pelShadeTable8[256][256];

// The current shading table of the fillers that look levels up: 256-byte
// rows by level, columns by colour. The game's renderer chooses it, and so
// does a shape's ShadeTable chunk: at true-colour depth one of the library's
// fixed tables, at 8 bits per pixel one of the two tables the renderer
// supplies in pelShapeShadeTables.
PEL_API const uint8_t* pelLevelTable;
// Rows of the current shading table (a power of two; 0 counts as 256): the
// library's true-colour tables have 16, the renderer's 8-bit tables 256. A
// level read from shape data is masked into them.
PEL_API uint32_t pelLevelTableRows;
PEL_API const uint8_t* pelShapeShadeTables[2];
// Subtracted from texel levels by the landscape fillers (0 = full bright).
PEL_API uint8_t pelShadeOffset;

// The ground shadows' darkening tables, 16 rows by level (row 0 leaves the
// colour), columns by destination colour: [0] and [1] for 8-bit frames, built
// against the palette the shapes are remapped to (null until then); [2] and
// [3] for 32-bit channels, the library's darkening rows. The first of each
// pair darkens under blob shadows, the second under silhouette pictures.
PEL_API const uint8_t* pelShadowBlendTables[4];
// How dark the shadow being laid is (0-15): the row of the 8-bit darkening
// tables its full texels reach.
PEL_API uint8_t pelShadowDarkness;

}  // extern "C"

namespace pel {

// Rows of the shadow darkening tables.
constexpr uint32_t kShadowTableRows = 16;

// Builds the 8-bit shadow darkening tables against the palette: row l takes
// each colour to the palette entry nearest to it scaled by (16 - l) / 16.
void CreateShadowTables8(const pelPalette* palette);

// The current shading table's row of a level, masked into the rows it has;
// null when no table is chosen.
inline const uint8_t* LevelTableRow(uint32_t level) {
  if (!pelLevelTable) return nullptr;
  const uint32_t rows = pelLevelTableRows ? pelLevelTableRows : 256;
  return pelLevelTable + size_t{level & (rows - 1)} * 256;
}

}  // namespace pel

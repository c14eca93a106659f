// The fillers' colour tables: 256 x 256 byte lookups, entry [row][column] at
// row x 256 + column. They are static, zero at load, and a restore leaves them
// as they are.
#pragma once

#include "pel/pel_api.h"

extern "C" {

// Translucency on 8-bit screens: [destination][source] is the palette index
// shown when source is drawn over destination.
PEL_API uint8_t pelTransparencyTable[256][256];

// The current shading table of the fillers that look levels up: 256-byte
// rows by level, columns by colour. The game's renderer chooses it, and so
// does a shape's ShadeTable chunk: at true-colour depth one of the library's
// fixed tables, at 8 bits per pixel one of the two tables the renderer
// supplies in pelShapeShadeTables.
PEL_API const uint8_t* pelLevelTable;
PEL_API const uint8_t* pelShapeShadeTables[2];
// Subtracted from texel levels by the landscape fillers (0 = full bright).
PEL_API uint8_t pelShadeOffset;

}  // extern "C"

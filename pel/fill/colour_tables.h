// The fillers' colour tables: 256 x 256 byte lookups, entry [row][column] at
// row x 256 + column. They are static, zero at load, and a restore leaves them
// as they are.
#pragma once

#include "pel/pel_api.h"

extern "C" {

// Translucency on 8-bit screens: [destination][source] is the palette index
// shown when source is drawn over destination.
PEL_API uint8_t pelTransparencyTable[256][256];

}  // extern "C"

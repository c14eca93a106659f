#include "pel/fill/colour_tables.h"

extern "C" {

uint8_t pelTransparencyTable[256][256];
const uint8_t* pelLevelTable;
const uint8_t* pelShapeShadeTables[2];
uint8_t pelShadeOffset;

}  // extern "C"

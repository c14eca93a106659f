#include "pel/fill/colour_tables.h"

extern "C" {

uint8_t pelTransparencyTable[256][256];

}  // extern "C"

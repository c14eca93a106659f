// Colour remapping: the 8-bit copies of true-colour images.
#pragma once

#include "pel/io/resources.h"

extern "C" {

// Fills the 8-bit copy of a true-colour image against the palette and returns
// it. With no target the image's attached copy is used, made (in area 9,
// aligned to 256, attached to the image with its lock count) when there is
// none. Pixels of alpha 0 get index 0; with no palette nothing is written.
void* _pelMakeRemapTable(void* target, void* image, const pelPalette* palette);

}  // extern "C"

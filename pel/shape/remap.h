// Colour remapping and modulation of located shapes, and the 8-bit copies of
// true-colour images.
//
// Every colour word of a shape (Polygon, Line, LitLine and Point chunks) holds
// a palette index in byte 0 and blue, green, red in bytes 1-3. Remapping
// recomputes the index from the true colour against a palette; modulation
// scales the true colour and leaves the index to the next remap. Both rewrite
// the located images in place.
#pragma once

#include "pel/io/resources.h"

extern "C" {

// Fills the 8-bit copy of a true-colour image against the palette and returns
// it. With no target the image's attached copy is used, made (in area 9,
// aligned to 256, attached to the image with its lock count) when there is
// none. Pixels of alpha 0 get index 0; with no palette nothing is written.
void* _pelMakeRemapTable(void* target, void* image, const pelPalette* palette);
void* PELMAKEREMAPTABLE(void* target, void* image, const pelPalette* palette);

// Remaps one located shape to the palette: its colour words, and the 8-bit
// copies of its true-colour textures (textures loaded from 8-bit files and
// placeholders stay).
void _pelRemapShape(void* shape, const pelPalette* palette);
void PELREMAPSHAPE(void* shape, const pelPalette* palette);
// Remaps every located shape's colour words, then rebuilds the 8-bit copy of
// every true-colour image loaded from a .TGA file; returns how many copies.
PEL_API int32_t _pelRemapAllShapes(const pelPalette* palette);
PEL_API int32_t PELREMAPALLSHAPES(const pelPalette* palette);
// Scales the true colour of every located shape's colour words by the colour
// 0x00RRGGBB (each channel by (c + 1) / 256), except where a ModulationSwitch
// chunk has switched modulation off; returns the number of shapes.
PEL_API int32_t _pelModulateAllShapes(uint32_t colour);
PEL_API int32_t PELMODULATEALLSHAPES(uint32_t colour);

}  // extern "C"

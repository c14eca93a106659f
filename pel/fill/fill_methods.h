// The fill methods of the library's generic filler: for every polygon method
// (the flags bits 0x3FE0) the span routine for 8-bit and for wider pixels,
// the stepper index that says which attribute slots are interpolated, and the
// polygon-record word that becomes the span parameter. The software render
// devices fill their own polygons with the same routines and reach the table
// through the library table.
//
// Beside it, the hardware override that the renderer and the devices share,
// set while a hardware device's surface is selected.
#pragma once

#include "pel/pel_api.h"
#include "pel/raster/render_functions.h"

extern "C" {

struct pelFillMethod {
  pelSpanFn fill8;             // span routine for 8-bit screens, or 0
  pelSpanFn fillWide;          // span routine for 32-bit screens, or 0
  uint32_t stepperIndex;       // bits 0-2 attribute slots 1..n, bit 3 slot 0 too, bit 4 float attributes
  uint32_t parameterSelector;  // 4: the colour word, 16: the texture word
};

constexpr uint32_t PEL_FILL_METHOD_COUNT = 512;
constexpr uint32_t PEL_FILL_PARAMETER_COLOUR = 4;
constexpr uint32_t PEL_FILL_PARAMETER_TEXTURE = 16;

// Entry (flags & 0x3FE0) >> 5 serves the polygons of those method bits;
// entries never registered are all zero.
PEL_API pelFillMethod pelFillMethodTable[PEL_FILL_METHOD_COUNT];

PEL_API void _pelSetFillMethod(uint32_t methodBits, pelSpanFn fill8, pelSpanFn fillWide, uint32_t stepperIndex,
                               uint32_t parameterSelector);
PEL_API void PELSETFILLMETHOD(uint32_t methodBits, pelSpanFn fill8, pelSpanFn fillWide, uint32_t stepperIndex,
                              uint32_t parameterSelector);

// 1 while a hardware device's surface is selected, else 0.
PEL_API int32_t _PolygonHardwareOverride;
// The depth of the frame the engine's renderer draws into: 32 while a
// hardware device's surface is selected, else the surface's depth. Kept by
// the renderer (library-table slot 164).
PEL_API int32_t rendererBitsPerPixel;

}  // extern "C"

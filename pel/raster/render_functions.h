// The render-function record: the routines through which pixels, lines and
// polygons are drawn, selected per pixel depth. Plug-ins reach the live
// record through the library table and replace single slots in place, so the
// slots keep their order; each is pointer-sized.
#pragma once

#include "pel/pel_api.h"

extern "C" {

// Pixel offsets count pixels from the screen state's first pixel: y x pitch + x.
typedef int32_t (*pelGetPixelFn)(int32_t offset);
typedef int32_t (*pelPlotFn)(int32_t offset);

struct pelRenderFunctions {
  pelGetPixelFn getPixel;   //  0 the pixel value at an offset
  pelPlotFn plot;           //  1 writes the current colour at an offset
  void* drawLine;           //  2
  void* drawClippedLine;    //  3
  void* rasterisePoly;      //  4
  void* drawPoly;           //  5
  void* rasteriseKindPoly;  //  6
  void* spare;              //  7
  void* methodTable;        //  8
  uint32_t pixelShift;      //  9 log2 of the bytes per pixel
  void* vertexBlockHook;    // 10
};
static_assert(sizeof(pelRenderFunctions) == 11 * sizeof(void*), "every slot is pointer-sized");

// The live record; it starts as the 8-bit set.
PEL_API pelRenderFunctions _pelrender_function;
PEL_API const pelRenderFunctions pelRenderFunctions8;
PEL_API const pelRenderFunctions pelRenderFunctions32;

// 0 selects the 8-bit set, 1 the 32-bit set, anything else is the address of
// a caller's record. The mode flags become the new pixel shift.
PEL_API void _pelSetRenderFunctions(intptr_t set);
PEL_API void PELSETRENDERFUNCTIONS(intptr_t set);

}  // extern "C"

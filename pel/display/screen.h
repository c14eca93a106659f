// Memory screens, the screen state every rasteriser reads, and the display
// hooks through which a memory screen reaches a display.
#pragma once

#include "pel/core/hooks.h"

extern "C" {

struct pelMemoryScreen {
  uint16_t width;         // picture width in pixels
  uint16_t height;        // picture height in rows
  uint16_t bufferWidth;   // width the buffers are allocated for
  uint16_t bufferHeight;  // rows the buffers are allocated for
  void* pixels;           // first pixel; null asks the library to allocate
  uint16_t* depth;        // first 16-bit depth entry
};

// The screen state, handed to plug-ins through library-table slot 6.
struct pelScreenState {
  pelMemoryScreen* screen;  //  0 current memory screen
  uint32_t width;           //  1 drawing area width in pixels
  uint32_t height;          //  2 drawing area height in rows
  int32_t centreX;          //  3 projection centre
  int32_t centreY;          //  4
  uint8_t* pixels;          //  5 first pixel of the drawing area
  uint16_t* depth;          //  6 first depth entry of the drawing area
  uint32_t pitch;           //  7 pixels (and depth entries) from row to row
  uint32_t depthClear;      //  8 depth clear value in both halves
  int32_t nearLimit;        //  9 32
  int32_t farLimit;         // 10 0x7FFFFFFF
};

PEL_API pelScreenState pelScreen;

PEL_API void _pelSetDisplayHooks(pelDisplayHook0Fn hook0, pelSetPaletteFn hook1, pelShowScreenFn hook2,
                                 pelShowScreenStretchedFn hook3, pelPumpMessagesFn hook4);
PEL_API void PELSETDISPLAYHOOKS(pelDisplayHook0Fn hook0, pelSetPaletteFn hook1, pelShowScreenFn hook2,
                                pelShowScreenStretchedFn hook3, pelPumpMessagesFn hook4);

}  // extern "C"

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

PEL_API void _pelSelectMemoryScreen(pelMemoryScreen* screen);
PEL_API void PELSELECTMEMORYSCREEN(pelMemoryScreen* screen);
// x1 and y1 are exclusive. 0, or -1 (nothing changed) for an empty rectangle,
// a negative origin or no selected screen.
PEL_API int32_t _pelSetViewport(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
PEL_API int32_t PELSETVIEWPORT(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
PEL_API void _pelSetScreenCentre(int32_t x, int32_t y);
PEL_API void PELSETSCREENCENTRE(int32_t x, int32_t y);
PEL_API void _pelSetScreenAddress(void* pixels);
PEL_API void PELSETSCREENADDRESS(void* pixels);

PEL_API void _pelCls(void);
PEL_API void PELCLS(void);
PEL_API void _pelClsColour(uint32_t colour);
PEL_API void PELCLSCOLOUR(uint32_t colour);
PEL_API void _pelZBCls(void);
PEL_API void PELZBCLS(void);
// depth in world units
PEL_API void _pelSetZBClsDepth(int32_t depth);
PEL_API void PELSETZBCLSDEPTH(int32_t depth);

// Through the current render functions; outside the drawing area _pelPlot
// draws nothing and gives 0, _pelGetPixel gives -1.
PEL_API int32_t _pelPlot(uint32_t colour, int32_t x, int32_t y);
PEL_API int32_t PELPLOT(uint32_t colour, int32_t x, int32_t y);
PEL_API int32_t _pelGetPixel(int32_t x, int32_t y);
PEL_API int32_t PELGETPIXEL(int32_t x, int32_t y);
PEL_API int32_t _pelPlotAt(uint32_t colour, int32_t offset);
PEL_API int32_t PELPLOTAT(uint32_t colour, int32_t offset);
PEL_API int32_t _pelGetPixelAt(int32_t offset);
PEL_API int32_t PELGETPIXELAT(int32_t offset);

// The display hooks: the library calls none of them by itself.
PEL_API void _pelSetDisplayHooks(pelDisplayHook0Fn hook0, pelSetPaletteFn hook1, pelShowScreenFn hook2,
                                 pelShowScreenStretchedFn hook3, pelPumpMessagesFn hook4);
PEL_API void PELSETDISPLAYHOOKS(pelDisplayHook0Fn hook0, pelSetPaletteFn hook1, pelShowScreenFn hook2,
                                pelShowScreenStretchedFn hook3, pelPumpMessagesFn hook4);
PEL_API void _pelDisplayHook0(intptr_t word);
PEL_API void PELDISPLAYHOOK0(intptr_t word);
PEL_API void _pelSetPalette(const void* palette);
PEL_API void PELSETPALETTE(const void* palette);
PEL_API void _pelShowScreen(intptr_t target, int32_t x, int32_t y);
PEL_API void PELSHOWSCREEN(intptr_t target, int32_t x, int32_t y);
PEL_API void _pelShowScreenStretched(intptr_t window, int32_t x, int32_t y, int32_t width, int32_t height);
PEL_API void PELSHOWSCREENSTRETCHED(intptr_t window, int32_t x, int32_t y, int32_t width, int32_t height);
PEL_API int32_t _pelPumpMessages(intptr_t window, void* message, pelPumpCallbackFn callback);
PEL_API int32_t PELPUMPMESSAGES(intptr_t window, void* message, pelPumpCallbackFn callback);

// Waits for the display's vertical blank where it can; here it returns at once.
PEL_API void _pelWaitVbl(void);

}  // extern "C"

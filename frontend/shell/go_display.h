// The front end's display: the DirectDraw object, the flipping primary with
// its back buffer, and the work surface in system memory that every toolkit
// drawing routine composes into; the 16-bit pixel format they all draw in;
// taking the 640 x 480 x 16 display and giving it back; and the present.
//
// Drawing cycle: compose into goWorkSurface, copy the finished area to
// goBackSurface, goUpdate. After every goUpdate the back surface holds exactly
// what is on the display, so any area of it can be updated and presented
// again without redrawing the rest.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ddraw.h"
#include "platform/win32_types.h"

// The three surfaces and the display object; none while not created or after
// release (the application is inactive, or a flight has the display).
extern IDirectDraw* goDirectDraw;
extern IDirectDrawSurface* goFrontSurface;
extern IDirectDrawSurface* goBackSurface;
extern IDirectDrawSurface* goWorkSurface;

// Where the toolkit and the screens find the surfaces: the addresses of the
// globals, so that they always see the current ones after a re-creation.
struct GoSurfaceSet {
  IDirectDraw** directDraw;
  IDirectDrawSurface** front;
  IDirectDrawSurface** work;
  IDirectDrawSurface** back;
};

// The work surface's 16-bit layout. The shifts bring the top bits of an 8-bit
// channel held in place in a 0xAARRGGBB pixel down to the channel's field.
struct GoPixelFormat {
  int32_t redPosition, greenPosition, bluePosition;
  int32_t redWidth, greenWidth, blueWidth;
  int32_t redMaximum, greenMaximum, blueMaximum;
  int32_t redShift, greenShift, blueShift;
  uint32_t redMask, greenMask, blueMask;
};
extern GoPixelFormat goPixelFormat;

// Every display width the front end draws for.
constexpr int32_t GO_DISPLAY_WIDTH = 640;
constexpr int32_t GO_DISPLAY_HEIGHT = 480;

int32_t goCreateDirectDraw(intptr_t ignored);
int32_t goSetDisplayMode(HWND window, int32_t width, int32_t height, int32_t bits);
int32_t goCreateSurfaces();
int32_t goReleaseSurfaces();
int32_t goRestoreDisplayMode(HWND window);
int32_t goCloseDirectDraw(HWND window);
void goGetSurfaces(intptr_t ignored, GoSurfaceSet* set);
int32_t goReadPixelFormat();
// 565, 555, 556, 655, or 0 for any other layout (then only the positions,
// maxima and masks are filled; a mask without a run of 5 or 6 bits has
// position 0).
int32_t goDecodePixelFormat(GoPixelFormat* format, const DDPIXELFORMAT* pixelFormat);
int32_t goSurfaceInVideoMemory();
// Flip, then copy the new front surface back into the back surface.
int32_t goUpdate();

// A copy of what the display shows (the back surface's bytes after a
// present), to be put back later on surfaces of the same layout.
struct GoDisplayCopy {
  std::vector<uint8_t> pixels;
  int32_t pitch = 0;
};
// Takes the copy; false without a back surface (the picture is left as it was).
bool goKeepPicture(GoDisplayCopy* picture);
// Puts the copy back into the back surface and presents it, and empties the
// picture; false (nothing drawn) when it is empty or the surfaces are of
// another layout now.
bool goPutBackPicture(GoDisplayCopy* picture);

// The application switched away gives its surfaces back, and so what the
// display showed: it is kept before they go, painted into the window when
// that is uncovered meanwhile (goPaintKeptPicture, with GDI: the display
// belongs to another program), and shown again on the new surfaces when the
// application is active again (goShowKeptPicture). Any later present makes
// it stale: it is forgotten then.
void goKeepShownPicture();
int32_t goPaintKeptPicture(HWND window);
int32_t goShowKeptPicture();
// While switched away (no surfaces, the display object kept), what draw
// composes goes to the window all the same: draw runs on stand-in surfaces
// in system memory that start as the kept picture (a popup is darkened over
// it as over the display), what it leaves becomes the kept picture, and that
// is painted into the window. 0 when nothing was drawn (the surfaces are
// there, or no stand-ins could be had).
int32_t goDrawWhileAway(HWND window, void (*draw)());
// Paints a picture of 0x00RRGGBB pixels (rows of `width`, top row first)
// into the window with GDI, stretched over its client area; 0 when nothing
// was drawn.
int32_t goPaintPicture(HWND window, const uint32_t* pixels, int32_t width, int32_t height);

// The trace sink of the front end: step texts and DirectDraw results go here
// and are discarded, unless a hook is set (tests follow the presents with it).
void goTrace(const char* text, intptr_t value);
extern void (*goTraceHook)(const char* text, intptr_t value);

// An 8-bit-per-channel colour (0xAARRGGBB, alpha ignored) in the work
// surface's 16-bit format.
uint16_t goPackColour(uint32_t colour);
// A channel of a 16-bit pixel taken back to 8 bits, its low bits 0.
inline uint32_t goChannel8(uint32_t pixel, uint32_t mask, int32_t position, int32_t width) {
  return ((pixel & mask) >> position) << (8 - width);
}

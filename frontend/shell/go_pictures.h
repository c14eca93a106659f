// Pictures and what the toolkit draws with them. A picture is width x height
// pixels 0xAARRGGBB, top row first, without a header: every user knows the
// size of the pictures it loads. Pictures come from the data library's FILE
// resources (shared, read-only) or from .TGA files through the engine (copied
// into the interface allocator).
//
// Every routine draws with the processor into a locked 16-bit surface,
// normally the work surface, in goPixelFormat, and does nothing when the
// surface it needs is missing or cannot be locked.
#pragma once

#include <cstdint>

#include "platform/ddraw.h"

// A screen's background set: the (tinted) background picture, and the same
// with the foreground picture blended over it, shown inside panels.
struct GoBackground {
  uint32_t* plain;    // 640 x 480
  uint32_t* blended;  // 640 x 480
};

// Colour factors of goBlitPicture and goTintPicture; the alpha byte selects
// the operation.
constexpr uint32_t GO_COPY = 0xFF000000;        // plain copy
constexpr uint32_t GO_DARKEN_207 = 0xCF000000;  // every channel x 207 / 256
constexpr uint32_t GO_DARKEN_159 = 0x9F000000;
constexpr uint32_t GO_DARKEN_95 = 0x5FFFFFFF;
constexpr uint32_t GO_BRIGHTEN_3_2 = 0x30100;   // x 3 >> 1, saturating
constexpr uint32_t GO_BRIGHTEN_76_64 = 0x4C0600;
constexpr uint32_t GO_BRIGHTEN_3 = 0x30000;
// The focus frame's colour.
constexpr uint32_t GO_FOCUS_COLOUR = 0xFFD0CC82;

// The FILE resource of that name (holding at least width x height pixels),
// else the .TGA file's first width x height pixels copied into a new
// allocator block, else none. A picture holding fewer pixels than asked for is
// refused.
const uint32_t* goLoadPicture(const char* name, int32_t width, int32_t height);
// A missing picture counts as black.
int32_t goBuildBackground(GoBackground* set, const char* background, const char* foreground, uint32_t tint);
int32_t goFreeBackground(GoBackground* set);
int32_t goBlendPictures(uint32_t* destination, const uint32_t* source, int32_t width, int32_t height, int32_t alpha);
int32_t goTintPicture(uint32_t* picture, int32_t width, int32_t height, uint32_t colour);
// Draws the area (default the whole 640 x 480) of a picture whose rows are
// extent's width long (default 640) with its top-left pixel at (x, y),
// clipped to the surface.
int32_t goBlitPicture(IDirectDrawSurface* surface, const uint32_t* picture, const RECT* extent, const RECT* area,
                      int32_t x, int32_t y, uint32_t colour);
int32_t goDrawMaskedPicture(IDirectDrawSurface* surface, const uint32_t* picture, const uint32_t* mask, int32_t x,
                            int32_t y, int32_t width, int32_t height);
// Fills (or outlines) a rectangle of the work surface with colour a, or a
// horizontal gradient from a to b; the rectangle is clamped to the display in
// place.
int32_t goFillRect(RECT* rectangle, uint32_t a, uint32_t b);
int32_t goFrameRect(RECT* rectangle, uint32_t a, uint32_t b);
int32_t goDarkenSurface(IDirectDrawSurface* surface, const RECT* rectangle, int32_t factor);
// A line of the work surface, clipped to the rectangle; pixel k of the walk is
// drawn when bit k mod 8 of the pattern is set.
int32_t goDrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const RECT* clip, uint32_t colour,
                   uint8_t pattern);
// A new system-memory surface in the display's format, holding the picture
// when one is given. The caller releases it.
IDirectDrawSurface* goMakeSurface(const uint32_t* pixels, int32_t width, int32_t height);
void* goLockDDSurface(IDirectDrawSurface* surface);
int32_t goUnlockDDSurface(IDirectDrawSurface* surface);
// The file-name part of a path (after its last backslash) into out, which
// holds GO_FILE_NAME_BYTES bytes: a longer name is cut to fit, terminated.
constexpr size_t GO_FILE_NAME_BYTES = 260;
int32_t goGetFileName(const char* path, char* out);

// A locked surface for the drawing routines: its memory, pitch and size.
struct GoLocked {
  uint8_t* pixels = nullptr;
  int32_t pitch = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t* Row(int32_t y) const { return reinterpret_cast<uint16_t*>(pixels + static_cast<intptr_t>(y) * pitch); }
};
// Locks the whole surface; false (nothing locked) when it is missing, the lock
// fails or it is not a 16-bit surface.
bool goLockForDrawing(IDirectDrawSurface* surface, GoLocked* out, bool wait);

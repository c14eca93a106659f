// The overlay's arrow cursor and the small 2D primitives with which the
// overlay boxes and the cockpit gauges draw: fills, outlines, bevelled frames,
// rounded-off corners and a scaled copy between surfaces. The primitives take
// 0xAARRGGBB colours, which the surface converts to its pixel format.
#pragma once

#include <cstdint>

#include "devices/devices.h"
#include "platform/win32_types.h"

extern "C" {

// The arrow: 10 x 18 pixels with its hot spot at its tip (0, 0).
constexpr int32_t GVCURSOR_WIDTH = 10;
constexpr int32_t GVCURSOR_HEIGHT = 18;
constexpr int32_t GVCURSOR_HOT_X = 0;
constexpr int32_t GVCURSOR_HOT_Y = 0;

void GVCursor_SetClamp_(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Clamps the position so that the whole arrow stays inside the clamp rectangle.
void GVCursor_SetPosition_(int32_t x, int32_t y);
void GVCursor_SetVisible_(int32_t flag);
void GVCursor_Draw_(pelSurface* surface);

// Rectangles are {left, top, right, bottom} with inclusive edges, except
// GV2D_FillRect_, which hands its rectangle to the surface unchanged (right
// and bottom excluded).
void GV2D_FillRect_(pelSurface* surface, const RECT* rectangle, uint32_t colour);
void GV2D_Outline_(pelSurface* surface, const RECT* rectangle, uint32_t colour);
// Bottom row and right column in colour1, top row and left column in colour2:
// black then white looks raised, white then black sunken.
void GV2D_Frame_(pelSurface* surface, const RECT* rectangle, uint32_t colour1, uint32_t colour2);
void GV2D_FilledFrame_(pelSurface* surface, const RECT* rectangle, uint32_t fill, uint32_t colour1,
                       uint32_t colour2);
// Blacks out the corners of a display rectangle that starts at (0, 0).
void GV2D_RoundCorners_(pelSurface* surface, const RECT* rectangle, int32_t radius);
// Copies with the source's copy operation, each rectangle scaled down by its
// surface's level.
void CopySurfaceRectScaled_(pelSurface* destination, const RECT* destinationRect, pelSurface* source,
                            const RECT* sourceRect);
// How often 256 is halved until it is not larger than the surface's width,
// for surfaces with a size level; 0 for others.
int32_t GV2D_SurfaceLevel_(const pelSurface* surface);

}  // extern "C"

namespace gvcursor {

// The module state, for the input handler and the tests.
struct State {
  int32_t visible;
  int32_t x, y;
  RECT clamp;
};
const State& Current();
// Back to the state at start: hidden, at (40, 40), clamp {0, 0, 320, 200}.
void Reset();

}  // namespace gvcursor

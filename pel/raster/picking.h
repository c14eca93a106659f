// Picking: while a pick point is set, every span that covers it stores the
// polygon's pick id and the object being drawn at two places the caller gives;
// depth-tested methods store only when the span wrote the depth entry under
// the point. The scan loops reach it through the pre-span hooks.
#pragma once

#include "pel/pel_api.h"

extern "C" {

struct pelObject;

// Mode flags bit 2 (pelLibraryState): picking on.
constexpr uint32_t PEL_MODE_PICKING = 4;
constexpr uint32_t PEL_MODE_PIXEL_SHIFT = 3;

// Run before each span with its left x and width: the byte offset of the left
// x, and, while picking, the pick test. Indexed by mode flags bits 0-2.
typedef int32_t (*pelSpanOffsetFn)(int32_t left, int32_t width);
extern const pelSpanOffsetFn pelSpanOffsetHooks[8];

int32_t pelSpanOffset1(int32_t left, int32_t width);
int32_t pelSpanOffset2(int32_t left, int32_t width);
int32_t pelSpanOffset4(int32_t left, int32_t width);
int32_t pelPickTest1(int32_t left, int32_t width);
int32_t pelPickTest2(int32_t left, int32_t width);
int32_t pelPickTest4(int32_t left, int32_t width);

// Set by a pick test on a depth-tested span: after the span, the scan loop
// calls pelPickDepthCheck, which stores the pick when the span changed the
// depth entry under the point.
extern bool pelPickDepthArmed;
void pelPickDepthCheck(void);
// Arm that check for the pick point, on screens of 1, 2 and 4-byte pixels:
// they remember the point's depth entry, which is found from the pixel's
// index whatever the pixel size.
void pelPickArmDepth1(void);
void pelPickArmDepth2(void);
void pelPickArmDepth4(void);

// Set by _pelSetPickId when its id is not -1; while it is clear, polygons of
// _pelDrawPoly are never picked.
extern bool pelPickIdActive;

// Both destinations non-null switch picking on, else it goes off; the point
// and destinations are kept either way.
PEL_API void _pelSetPickPoint(pelObject** objectDestination, int32_t* idDestination, int32_t x, int32_t y);
PEL_API void PELSETPICKPOINT(pelObject** objectDestination, int32_t* idDestination, int32_t x, int32_t y);
PEL_API void _pelSetPickId(int32_t id);
PEL_API void PELSETPICKID(int32_t id);

}  // extern "C"

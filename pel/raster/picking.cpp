// The pre-span hooks and picking.
#include "pel/raster/picking.h"

#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/raster/edges.h"
#include "pel/shape/polygon.h"

namespace {

// The depth entry under the pick point before a depth-tested span.
int64_t g_pickIndex;
uint16_t g_pickDepth;

// Both destinations must be non-null. PELSETPICKPOINT sets the picking bit, which selects the
// hooks that lead here, on that condition.
void StorePick() {
  *pelState.pickIdDest = pelPolygon.pickId;
  *pelState.pickObjectDest = pelCurrentObject;
}

void ArmDepth() {
  // Widened before the multiplication so the product cannot overflow 32 bits. Point (5, 3) at
  // pitch 32 gives entry 101.
  g_pickIndex = int64_t{pelState.pickY} * pelScreen.pitch + pelState.pickX;
  // Has to be read before the span runs, or there would be no old value to compare with.
  g_pickDepth = pelScreen.depth[g_pickIndex];
  pelPickDepthArmed = true;
}

// A span covering the pick point stores the pick at once, or, for a
// depth-tested method, arms the check that runs after the span.
template <int32_t kBytes, void (*kArm)()>
int32_t PickTest(int32_t left, int32_t width) {
  // Held in 64 bits like the sum below, so left + width cannot wrap. The right end is exclusive:
  // left 0 and width 10 cover 0 to 9.
  const int64_t x = pelState.pickX;
  if (pelState.pickY == pelScanline && x >= left && x < int64_t{left} + width) {
    if (pelState.methodBits & 0x20) {
      kArm();
    } else {
      StorePick();
    }
  }
  return left * kBytes;
}

}  // namespace

extern "C" {

bool pelPickDepthArmed;
bool pelPickIdActive;

int32_t pelSpanOffset1(int32_t left, int32_t) { return left; }
int32_t pelSpanOffset2(int32_t left, int32_t) { return left * 2; }
int32_t pelSpanOffset4(int32_t left, int32_t) { return left * 4; }
void pelPickArmDepth1(void) { ArmDepth(); }
void pelPickArmDepth2(void) { ArmDepth(); }
void pelPickArmDepth4(void) { ArmDepth(); }

int32_t pelPickTest1(int32_t left, int32_t width) { return PickTest<1, pelPickArmDepth1>(left, width); }
int32_t pelPickTest2(int32_t left, int32_t width) { return PickTest<2, pelPickArmDepth2>(left, width); }
int32_t pelPickTest4(int32_t left, int32_t width) { return PickTest<4, pelPickArmDepth4>(left, width); }

// Mode flags 6, picking with shift 2, select pelPickTest4. Shift 3 has no hook in either half.
const pelSpanOffsetFn pelSpanOffsetHooks[8] = {
    pelSpanOffset1, pelSpanOffset2, pelSpanOffset4, nullptr, pelPickTest1, pelPickTest2, pelPickTest4, nullptr,
};

void pelPickDepthCheck(void) {
  // Disarmed first, so a later span that misses the point is not checked against this entry.
  pelPickDepthArmed = false;
  // A span that writes the value already there looks unchanged and is not picked.
  if (pelScreen.depth[g_pickIndex] != g_pickDepth) StorePick();
}

void PELSETPICKPOINT(pelObject** objectDestination, int32_t* idDestination, int32_t x, int32_t y) {
  pelState.pickObjectDest = objectDestination;
  pelState.pickIdDest = idDestination;
  pelState.pickX = x;
  pelState.pickY = y;
  if (objectDestination && idDestination) {
    pelState.modeFlags |= PEL_MODE_PICKING;
  } else {
    // Keeps the pixel shift and clears the other bits: 6 becomes 2.
    pelState.modeFlags &= PEL_MODE_PIXEL_SHIFT;
  }
}
void _pelSetPickPoint(pelObject** objectDestination, int32_t* idDestination, int32_t x, int32_t y) {
  PELSETPICKPOINT(objectDestination, idDestination, x, y);
}

void PELSETPICKID(int32_t id) {
  pelPolygon.pickId = id;
  pelPickIdActive = id != -1;
}
void _pelSetPickId(int32_t id) { PELSETPICKID(id); }

}  // extern "C"

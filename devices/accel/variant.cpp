// What devaccel's share of the software device's code is told: its surfaces
// keep the hardware device's longer private state, carry no half-resolution
// option, and a polygon ring the floating-point pipeline clipped goes to the
// polygon writer.
#include "devices/accel/accel.h"

namespace soft {
const bool kHalfResolution = false;
const uint32_t kSurfaceWords = accel::ACCEL_SURFACE_WORDS;
const RingFiller kFillRing = accel::WritePolygonRing;
}  // namespace soft

// devsoft: the software device without the half-resolution option.
#include "devices/software/software.h"

namespace soft {
const uint32_t kSurfaceWords = SURFACE_WORDS;
const RingFiller kFillRing = FillPolygon;
const bool kHalfResolution = false;
}

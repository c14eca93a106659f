// devsofthalf: the software device with the half-resolution landscape option.
#include "devices/software/software.h"

namespace soft {
const uint32_t kSurfaceWords = SURFACE_WORDS;
const RingFiller kFillRing = FillPolygon;
const bool kHalfResolution = true;
}

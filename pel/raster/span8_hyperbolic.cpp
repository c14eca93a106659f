// The perspective textured 8-bit span families: Persp, PerspKey, PerspTile
// and PerspTileKey.
#include "pel/raster/span_filler.h"
#include "pel/raster/spans8.h"

namespace {
using pelspan::PerspectiveTexel;
using pelspan::Pixels8;
using pelSpan8PerspSource = PerspectiveTexel<Pixels8, false, false>;
using pelSpan8PerspKeySource = PerspectiveTexel<Pixels8, false, true>;
using pelSpan8PerspTileSource = PerspectiveTexel<Pixels8, true, false>;
using pelSpan8PerspTileKeySource = PerspectiveTexel<Pixels8, true, true>;
}  // namespace

extern "C" {

PEL_DEFINE_SPAN_FAMILY(pelSpan8Persp)
PEL_DEFINE_SPAN_FAMILY(pelSpan8PerspKey)
PEL_DEFINE_SPAN_FAMILY(pelSpan8PerspTile)
PEL_DEFINE_SPAN_FAMILY(pelSpan8PerspTileKey)

}  // extern "C"

// The 32-bit span families. Every textured one treats alpha 0 as transparent.
#include "pel/raster/span_filler.h"
#include "pel/raster/spans32.h"

namespace {
using pelspan::Pixels32;
using pelSpan32FlatSource = pelspan::PolygonColour<Pixels32>;
using pelSpan32StippledSource = pelspan::StippledColour<Pixels32>;
using pelSpan32TexSource = pelspan::AffineTexel<Pixels32, false, true>;
using pelSpan32PerspSource = pelspan::PerspectiveTexel<Pixels32, false, true>;
using pelSpan32RampSource = pelspan::RampColour<Pixels32>;
using pelSpan32TileKeySource = pelspan::AffineTexel<Pixels32, true, true>;
}  // namespace

extern "C" {

// Each family takes its colour from the alias named after it with Source appended, so the two
// names must stay in step. TileKey is defined through the single-span macro instead: it has just
// the plain member, without light, blending or depth test.
PEL_DEFINE_SPAN_FAMILY(pelSpan32Flat)
PEL_DEFINE_SPAN_FAMILY(pelSpan32Stippled)
PEL_DEFINE_SPAN_FAMILY(pelSpan32Tex)
PEL_DEFINE_SPAN_FAMILY(pelSpan32Persp)
PEL_DEFINE_SPAN_FAMILY(pelSpan32Ramp)
PEL_DEFINE_SPAN(pelSpan32TileKey, , kNone, false, false)

}  // extern "C"

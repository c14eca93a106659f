// The untextured 8-bit span families: Flat, Stippled and Ramp.
#include "pel/raster/span_filler.h"
#include "pel/raster/spans8.h"

namespace {
using pelSpan8FlatSource = pelspan::PolygonColour<pelspan::Pixels8>;
using pelSpan8StippledSource = pelspan::StippledColour<pelspan::Pixels8>;
using pelSpan8RampSource = pelspan::RampColour<pelspan::Pixels8>;
}  // namespace

extern "C" {

uint8_t pelStipplePattern[8];

PEL_DEFINE_SPAN_FAMILY(pelSpan8Flat)
PEL_DEFINE_SPAN_FAMILY(pelSpan8Stippled)
PEL_DEFINE_SPAN_FAMILY(pelSpan8Ramp)

}  // extern "C"

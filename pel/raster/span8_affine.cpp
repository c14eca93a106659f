// The affine textured 8-bit span families: Tex, TexKey, Tile and TileKey.
#include "pel/raster/span_filler.h"
#include "pel/raster/spans8.h"

namespace {
using pelspan::AffineTexel;
using pelspan::Pixels8;
using pelSpan8TexSource = AffineTexel<Pixels8, false, false>;
using pelSpan8TexKeySource = AffineTexel<Pixels8, false, true>;
using pelSpan8TileSource = AffineTexel<Pixels8, true, false>;
using pelSpan8TileKeySource = AffineTexel<Pixels8, true, true>;
}  // namespace

extern "C" {

PEL_DEFINE_SPAN_FAMILY(pelSpan8Tex)
PEL_DEFINE_SPAN_FAMILY(pelSpan8TexKey)
PEL_DEFINE_SPAN_FAMILY(pelSpan8Tile)
PEL_DEFINE_SPAN_FAMILY(pelSpan8TileKey)

}  // extern "C"

// The render-function record and its two built-in sets.
#include "pel/raster/render_functions.h"

#include "pel/core/state.h"
#include "pel/raster/polygon_routines.h"

namespace {

// Builds two constant records that differ in their pixel, plot and line routines, method table and
// pixel shift, and copies a chosen record whole into the live one. Both share the clipping and
// polygon routines, so slots 4 and 6 start out equal, as do 5 and 7. Selecting a set therefore
// also overwrites slots replaced one by one, the vertex-block hook included.
constexpr pelRenderFunctions BuiltInSet(pelGetPixelFn getPixel, pelPlotFn plot, pelLineFn line,
                                        pelRenderMethod* methods, uint32_t pixelShift) {
  return {getPixel,         plot,
          line,             pelDrawLineClipped,
          pelRasterisePoly, pelDrawPolyClipped,
          pelRasterisePoly, pelDrawPolyClipped,
          methods,          pixelShift,
          nullptr};
}

constexpr pelRenderFunctions kSet8 = BuiltInSet(pelGetPixel8, pelPlot8, pelDrawLine8, pelRenderMethods8, 0);
constexpr pelRenderFunctions kSet32 = BuiltInSet(pelGetPixel32, pelPlot32, pelDrawLine32, pelRenderMethods32, 2);

}  // namespace

extern "C" {

const pelRenderFunctions pelRenderFunctions8 = kSet8;
const pelRenderFunctions pelRenderFunctions32 = kSet32;
pelRenderFunctions _pelrender_function = kSet8;

uint32_t pelCurrentMethodCode;
pelRenderMethod* pelCurrentMethod;

void PELSETRENDERFUNCTIONS(intptr_t set) {
  // Anything but 0 or 1 is read as an address, so it must point to a complete record.
  const pelRenderFunctions* source = set == 0   ? &pelRenderFunctions8
                                     : set == 1 ? &pelRenderFunctions32
                                                : reinterpret_cast<const pelRenderFunctions*>(set);
  _pelrender_function = *source;
  // Replaces the whole word, not single bits: selecting set 1 leaves 2.
  pelState.modeFlags = _pelrender_function.pixelShift;
}
void _pelSetRenderFunctions(intptr_t set) { PELSETRENDERFUNCTIONS(set); }

void PELSETOUTLINECOLOUR(uint32_t colour) { pelState.outlineColour = colour; }
void _pelSetOutlineColour(uint32_t colour) { PELSETOUTLINECOLOUR(colour); }

}  // extern "C"

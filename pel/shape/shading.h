// The shading functions: the set-up routines that render methods and the
// generic filler call to light a polygon, each taking the ring entry of the
// current polygon, and the table through which they are reached by number.
#pragma once

#include "pel/pel_api.h"
#include "pel/raster/render_functions.h"

extern "C" {

// Flat shading: pelPolygonState words 2, 14 and 15 from the light of the
// current normal index in the face normal table; the result is the intensity.
int32_t pelShadeFlat(pelVertex* ring);
// Gouraud shading: every vertex of the ring gets its light intensity x 65536
// in attribute slot k (vertex word 5 + k); the result is the intensity of the
// last vertex.
int32_t pelShadeGouraud1(pelVertex* ring);
int32_t pelShadeGouraud2(pelVertex* ring);
int32_t pelShadeGouraud3(pelVertex* ring);
int32_t pelShadeGouraud4(pelVertex* ring);
int32_t pelShadeGouraud5(pelVertex* ring);
int32_t pelShadeGouraud6(pelVertex* ring);
int32_t pelShadeGouraud7(pelVertex* ring);
// Perspective attributes: words 6 and 7 of every vertex move to words 11 and
// 12 and are replaced by ((value x 2^12) / z) x 2^8. The result is 0.
int32_t pelShadePerspective(pelVertex* ring);

// The shading-function table: entry -1 (the perspective function) comes
// first, so that pelShadingTable, entry 0, is what library-table slot 8
// hands out. Entries 0-7 are flat and gouraud 1-7; entries 8-15 belong to
// the generic filler and are filled when the renderer is initialised.
constexpr int32_t PEL_SHADING_ENTRIES = 16;
PEL_API pelSetUpFn pelShadingFunctions[PEL_SHADING_ENTRIES + 1];
PEL_API pelSetUpFn* const pelShadingTable;

}  // extern "C"

// The polygon routines of the draw passes.
#include "pel/scene/shape_services.h"

#include "pel/raster/polygon_routines.h"

extern "C" {

pelPolyRoutine pelMainPolyRoutine(void) { return _pelrender_function.drawPoly; }
pelPolyRoutine pelOutlinePolyRoutine(void) { return pelDrawPolyOutline; }

}  // extern "C"

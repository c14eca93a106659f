// The least that scene objects need of object drawing until it exists:
// drawing that draws nothing; the polygon routines of the draw passes.
#include "pel/scene/shape_services.h"

#include "pel/raster/polygon_routines.h"

extern "C" {

void pelDrawShape(pelObject*) {}
void pelDrawNodeShape(pelObject*) {}

pelPolyRoutine pelMainPolyRoutine(void) { return _pelrender_function.drawPoly; }
pelPolyRoutine pelOutlinePolyRoutine(void) { return pelDrawPolyOutline; }

}  // extern "C"

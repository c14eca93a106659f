// What scene objects need of shapes: loading, the header fields, the named
// points of the item list and the extra locks a shared shape takes (declared
// with the shape format), and drawing (defined with object drawing).
#pragma once

#include "pel/raster/render_functions.h"
#include "pel/scene/object.h"
#include "pel/shape/shape.h"

extern "C" {

// Draws a shape object, and a node-list shape, with the current polygon
// routine and method bits.
void pelDrawShape(pelObject* object);
void pelDrawNodeShape(pelObject* object);

// The two polygon routines the current polygon routine (pel/shape/polygon.h)
// is chosen from for an object's draw passes: the main pass uses the render
// functions' polygon routine, the outline pass the outline routine.
pelPolyRoutine pelMainPolyRoutine(void);
pelPolyRoutine pelOutlinePolyRoutine(void);

}  // extern "C"

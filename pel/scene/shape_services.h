// What scene objects need of shapes: loading, the header fields, the named
// points of the item list, the extra locks a shared shape takes, and drawing.
//
// The shape format and object drawing own these operations; the bodies in
// shape_services.cpp are the least the scene objects need until those modules
// provide them.
#pragma once

#include "pel/raster/render_functions.h"
#include "pel/scene/object.h"

extern "C" {

// The shared shape block loaded by name, or 0.
PEL_API void* _pelShapeLoad(const char* name);
PEL_API void* PELSHAPELOAD(const char* name);

// The header's maximum extent, and the address of the information block.
int32_t pelShapeMaxExtent(const void* shape);
void* pelShapeInfo(void* shape);

// The six 32-bit words that end a child or named-point item: x, y, z, then
// three angles. The position and angles of the first such item whose point
// name equals `name` are copied out; false when there is none.
bool pelFindShapePoint(const void* shape, const char* name, int32_t position[3], uint16_t angles[3]);

// Loads and attaches the child objects the shape's item list names.
void pelCreateShapeChildren(const char* shapeName, pelObject* object);
// Takes and drops the extra locks on the blocks a shared shape owns.
void pelLockShape(void* shape);
void pelReleaseShape(void* shape);
// The shape-lock switch: on, except while pelCreateShapeChildren attaches
// children, which hold their own lock, so that _pelAttachObject takes none.
extern bool pelShapeLockOn;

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

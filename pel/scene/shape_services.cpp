// The least that scene objects need of object drawing until it exists:
// drawing that draws nothing.
#include "pel/scene/shape_services.h"

extern "C" {

void pelDrawShape(pelObject*) {}
void pelDrawNodeShape(pelObject*) {}

void* pelCurrentPolyRoutine;
void* pelMainPolyRoutine(void) { return nullptr; }
void* pelOutlinePolyRoutine(void) { return nullptr; }

}  // extern "C"

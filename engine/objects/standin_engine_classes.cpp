// Stand-ins for the engine's classes whose modules have not landed yet: each
// is registered with its name, instance size and flags and answers every
// slot with the defaults. A class module that lands removes its line here.
#include "engine/objects/engine_classes.h"

namespace {

template <ObjectClass* C>
void DefaultHandlers() {
  OM_InitFunctionTable_(C);
}

}  // namespace

// The record <stem>Class; with an id, also the variable <stem>ClassId, which
// holds 0xFFFF (no class) until classInit_ registers the class.
#define STANDIN_CLASS(stem, className, bytes, classFlags) \
  ObjectClass stem##Class = {                             \
      .name = className, .size = bytes, .flags = classFlags, .init = DefaultHandlers<&stem##Class>}
#define STANDIN_CLASS_WITH_ID(stem, className, bytes, classFlags) \
  STANDIN_CLASS(stem, className, bytes, classFlags);              \
  uint16_t stem##ClassId = 0xFFFF

extern "C" {

STANDIN_CLASS_WITH_ID(tank, "Tank", 308, OCF_GRID_TRACKED | OCF_COLLIDABLE);
STANDIN_CLASS_WITH_ID(planeFormation, "PlaneFormation", 84, OCF_COLLIDABLE);

}  // extern "C"

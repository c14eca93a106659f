// Helpers the self-drawing effect classes share: their custom-kind 3D
// object, the way from a drawn 3D object back to its instance data, camera
// space, colour-table selection and the shade offset kept around a draw.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "engine/objects/objects.h"
#include "pel/core/state.h"
#include "pel/fill/colour_tables.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"

namespace effects {

// Makes the object's 3D object a custom-drawn object of kind 15 driven by the
// row, drawn in the main pass.
inline void MakeCustomObject(GameObject3D* object, pelKindFunctions* row) {
  _pelCreateObject(&object->object, PEL_KIND_CALLER, row, 0);
  _pelSetRenderMethod(&object->object, 0x8000);
}

// The instance data of the game object a drawn 3D object belongs to, or null
// when the object is gone.
template <typename Data>
Data* DataOf(const pelObject* object) {
  const ObjectId owner = reinterpret_cast<const GameObject3D*>(object)->owner;
  const uint16_t heap = OM_HeapIndexOf(owner);
  if (heap == OM_NULL_HEAP_INDEX) return nullptr;
  return static_cast<Data*>(_OM_HandlerHeap[heap].data);
}

// A world point in the current camera's space (whole units, z the depth).
inline void ToCamera(const int32_t* world, int32_t* out) {
  for (int i = 0; i < 3; ++i) out[i] = world[i] - pelState.cameraPosition[i];
  PELROTATEVECTOR(out, pelState.cameraMatrix);
}

// Selects a colour table for the fillers; an absent table leaves the current
// one.
inline void SelectColourTable(const uint8_t* table) {
  if (!table) return;
  pelLevelTable = table;
  pelLevelTableRows = 256;
}

// Keeps the library's shade offset for the length of an effect's draw.
class ShadeOffsetKept {
 public:
  ShadeOffsetKept() : saved_(pelShadeOffset) {}
  ~ShadeOffsetKept() { pelShadeOffset = saved_; }
  ShadeOffsetKept(const ShadeOffsetKept&) = delete;
  ShadeOffsetKept& operator=(const ShadeOffsetKept&) = delete;

 private:
  uint8_t saved_;
};

// The create and info entries of the effects' rows: nothing to make, no
// collision boxes.
inline int32_t Created(pelObject*, va_list*) { return 1; }
inline void* NoInfo(pelObject*) { return nullptr; }

}  // namespace effects

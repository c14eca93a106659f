// The standard spawn of a weapon or effect object: create by class id, Setup
// with the block, add to collision when the class is collidable, make active.
#pragma once

#include "engine/objects/collision.h"

namespace units {

template <typename Block>
ObjectId SpawnActive(uint16_t classId, const Block& block) {
  const ObjectId id = _OM_idCreateObject(classId);
  if (id == OM_NO_OBJECT) return id;
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&block), 0);
  const uint16_t heap = OM_HeapIndexOf(id);
  if (heap != OM_NULL_HEAP_INDEX && (_OM_HandlerHeap[heap].objectClass->flags & OCF_COLLIDABLE))
    _colAddMe(reinterpret_cast<CollisionObject*>(OM_Object3DOf(_OM_HandlerHeap[heap].data)));
  _OM_MakeActive(id);
  return id;
}

}  // namespace units

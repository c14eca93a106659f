// The standard spawn of a weapon or effect object: create by class id, Setup
// with the block, add to collision when the class is collidable, make
// active; and the trail a projectile keeps benign while it feeds it one
// point per tick.
#pragma once

#include "engine/objects/collision.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"

namespace units {

// Created and set up, in collision when its class is collidable, benign.
template <typename Block>
ObjectId SpawnBenign(uint16_t classId, const Block& block) {
  const ObjectId id = _OM_idCreateObject(classId);
  if (id == OM_NO_OBJECT) return id;
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&block), 0);
  const uint16_t heap = OM_HeapIndexOf(id);
  if (heap != OM_NULL_HEAP_INDEX && (_OM_HandlerHeap[heap].objectClass->flags & OCF_COLLIDABLE))
    _colAddMe(reinterpret_cast<CollisionObject*>(OM_Object3DOf(_OM_HandlerHeap[heap].data)));
  return id;
}

template <typename Block>
ObjectId SpawnActive(uint16_t classId, const Block& block) {
  const ObjectId id = SpawnBenign(classId, block);
  if (id != OM_NO_OBJECT) _OM_MakeActive(id);
  return id;
}

// Sends the trail the world position of the source's named point, at full
// strength; nothing when the trail is gone or the shape lacks the point.
inline void FeedTrail(ObjectId trail, pelObject& source, const char* pointName) {
  if (!OM_IsLive(trail)) return;
  int32_t point[3] = {};
  if (!PELGETPOINTPOSITION(&source, pointName, point)) return;
  if (const int32_t* matrix = PELGETWORLDMATRIX(&source)) PELROTATEVECTOR(point, matrix);
  point[0] += source.x;
  point[1] += source.y;
  point[2] += source.z;
  OM_Send(trail, OMSlot::ContrailPoint, reinterpret_cast<OM_Word>(point), 255);
}

}  // namespace units

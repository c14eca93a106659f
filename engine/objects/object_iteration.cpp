// Object iteration and the view-object lookup.
//
// A walk remembers only the last id it got. The order is heap order, which
// changes when objects leave an area.
#include "engine/objects/neighbours.h"
#include "engine/objects/object_internal.h"

namespace {

ObjectId Walk(uint16_t areaFirst, uint16_t count, ObjectId start, OM_ObjectFilter filter) {
  if (count == 0) return OM_NO_OBJECT;
  // The start's place by its slot alone; an id outside the area (0xFFFF
  // among them) counts as the first place.
  int32_t p = static_cast<int32_t>(_OM_IdTable[OM_SlotOf(start)].heapIndex) - areaFirst;
  if (p < 0 || p >= count) p = 0;
  const bool fromFirst = start == OM_NO_OBJECT;
  const int32_t first = fromFirst ? p : (p + 1) % count;
  const int32_t tests = fromFirst ? count : count - 1;
  for (int32_t k = 0; k < tests; ++k) {
    const OM_HeapEntry& entry = _OM_HandlerHeap[areaFirst + (first + k) % count];
    if (filter(&entry)) return OM_Object3DOf(entry.data)->owner;
  }
  return start;
}

}  // namespace

extern "C" {

ObjectId idGetNextObject_(ObjectId start, OM_ObjectFilter filter) { return Walk(0, OM_ActiveCount, start, filter); }

ObjectId idGetNextBenignObject_(ObjectId start, OM_ObjectFilter filter) {
  return Walk(OM_BENIGN_BASE, OM_BenignCount, start, filter);
}

int32_t idFilterPlayer_(const OM_HeapEntry* entry) { return (OM_Object3DOf(entry->data)->kind & OBJ_KIND_PLAYER) != 0; }

ObjectId idGetNextPlayerObject_(ObjectId start) { return idGetNextObject_(start, idFilterPlayer_); }

pelObject* OM_p_GetViewObject_(ObjectId id) {
  if (!OM_IsLive(id)) return nullptr;
  auto* object = reinterpret_cast<GameObject3D*>(OM_SendKeep(id, OMSlot::GetMain3DObject));
  if (!object) return nullptr;
  if (object->kind & OBJ_KIND_PLAYER) return p_PlayerCommon_ViewObject_(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  return &object->object;
}

}  // extern "C"

// Object lifecycle: the handler heap, creation, activation requests, kill
// requests and release.
//
// Both heap areas stay packed: an entry that leaves is replaced by the last
// entry of its area, whose id table entry follows it. Objects move between
// the areas only at the start of a tick (object_tick.cpp).
#include <algorithm>
#include <cstring>

#include "engine/objects/collision.h"
#include "engine/objects/neighbours.h"
#include "engine/objects/object_internal.h"

namespace {

bool Has(const ObjectClass* objectClass, uint32_t flag) { return (objectClass->flags & flag) != 0; }

CollisionObject* CollisionOf(GameObject3D* record) { return reinterpret_cast<CollisionObject*>(record); }


// Frees the blocks of an object that never got an id.
void Discard(void* data, GameObject3D* record) {
  if (record) {
    _pelDestroyObject(&record->object);
    om::Free(record);
  }
  om::Free(data);
}

}  // namespace

extern "C" {
OM_HeapEntry _OM_HandlerHeap[OM_HEAP_SIZE];
uint16_t OM_ActiveCount;
uint16_t OM_BenignCount;
}

namespace om {

// The id of each live heap entry. An entry that fills a hole takes its id from
// here, not from the owner word of its 3D object: objects of a pooled class may
// share one 3D object, whose owner word then names another of them.
static ObjectId heapIds[OM_HEAP_SIZE];

void Append(uint16_t heapIndex, const OM_HeapEntry& entry, ObjectId id) {
  _OM_HandlerHeap[heapIndex] = entry;
  heapIds[heapIndex] = id;
  _OM_IdTable[OM_SlotOf(id)].heapIndex = heapIndex;
}

ObjectId Register(ObjectClass* objectClass, void* data) {
  const ObjectId id = TakeId();
  if (id == OM_NO_OBJECT) return OM_NO_OBJECT;
  GameObject3D* record = OM_Object3DOf(data);
  if (!record || OM_ActiveCount + OM_BenignCount >= OM_MAX_OBJECTS) {
    ReleaseId(id);
    return OM_NO_OBJECT;
  }
  record->owner = id;
  Append(static_cast<uint16_t>(OM_BENIGN_BASE + OM_BenignCount++), {objectClass, data}, id);
  return id;
}

void RemoveHeapEntry(uint16_t heapIndex, ObjectId id) {
  const bool active = heapIndex < OM_BENIGN_BASE;
  uint16_t& count = active ? OM_ActiveCount : OM_BenignCount;
  const uint16_t last = static_cast<uint16_t>((active ? 0 : OM_BENIGN_BASE) + count - 1);
  _OM_IdTable[OM_SlotOf(id)].heapIndex = OM_NULL_HEAP_INDEX;
  if (heapIndex != last) Append(heapIndex, _OM_HandlerHeap[last], heapIds[last]);
  _OM_HandlerHeap[last] = {};
  count--;
}

}  // namespace om

extern "C" {

ObjectId _OM_idCreateObject(uint16_t classId) {
  if (classId >= OM_ClassCount) return OM_NO_OBJECT;
  ObjectClass* objectClass = OM_ClassTable[classId];
  if (Has(objectClass, OCF_CREATE_WITH_PARAMS)) return OM_idCreateObjectEx_(classId, nullptr, 0);

  // Class sizes counted for 4-byte addresses may not hold the pointer word.
  const uint32_t dataSize = std::max<uint32_t>(objectClass->size, sizeof(GameObject3D*));
  void* data = om::Alloc(dataSize);
  if (!data) return OM_NO_OBJECT;
  if (Has(objectClass, OCF_ZERO_DATA)) std::memset(data, 0, dataSize);

  const uint32_t recordSize = Has(objectClass, OCF_COLLIDABLE) ? sizeof(CollisionObject) : sizeof(GameObject3D);
  auto* record = static_cast<GameObject3D*>(om::Alloc(recordSize));
  *static_cast<GameObject3D**>(data) = record;
  if (record) {
    std::memset(record, 0, recordSize);
    if (!_pelCreateObject(&record->object, PEL_KIND_DUMMY)) {
      Discard(data, record);
      return OM_NO_OBJECT;
    }
  }
  const ObjectId id = om::Register(objectClass, data);
  if (id == OM_NO_OBJECT) {
    Discard(data, record);
    return OM_NO_OBJECT;
  }

  if (Has(objectClass, OCF_COLLIDABLE)) _colAddMe(CollisionOf(record));
  om::postCreateList.Insert(id);
  if (Has(objectClass, OCF_GRID_TRACKED)) om::gridList.Insert(id);

  OM_LastResult = om::Call(OM_HeapIndexOf(id), id, OMSlot::Create);
  if (OM_LastResult == 0) {
    OM_ReleaseObject_(id, 1);
    return OM_NO_OBJECT;
  }
  if (Has(objectClass, OCF_GRID_TRACKED)) om::Call(OM_HeapIndexOf(id), id, OMSlot::GridUpdate);
  return id;
}

ObjectId OM_idCreateObjectEx_(uint16_t classId, void* params, int32_t mode) {
  if (classId >= OM_ClassCount) return OM_NO_OBJECT;
  ObjectClass* objectClass = OM_ClassTable[classId];
  ObjectId id;
  if (OM_Handler createEx = objectClass->handlers[OMSlot::CreateEx])
    id = static_cast<ObjectId>(createEx(classId, reinterpret_cast<OM_Word>(params), 0, 0));
  else if (Has(objectClass, OCF_CREATE_WITH_PARAMS))
    return OM_NO_OBJECT;
  else
    id = _OM_idCreateObject(classId);
  if (mode == 1 && id != OM_NO_OBJECT) om::postCreateList.Remove(id);
  return id;
}

void _OM_MakeActive(ObjectId id) {
  const uint16_t heapIndex = OM_HeapIndexOf(id);
  if (heapIndex == OM_NULL_HEAP_INDEX) return;
  const ObjectClass* objectClass = _OM_HandlerHeap[heapIndex].objectClass;
  om::benignList.Remove(id);
  om::activateList.Insert(id);
  if (Has(objectClass, OCF_COLLIDABLE)) _colAddMe(CollisionOf(OM_Object3DOf(_OM_HandlerHeap[heapIndex].data)));
  if (Has(objectClass, OCF_GRID_TRACKED)) om::gridList.Insert(id);
}

void OM_MakeBenign_(ObjectId id) {
  if (!OM_IsLive(id)) return;
  om::activateList.Remove(id);
  om::benignList.Insert(id);
}

void OM_MakeBenignNoCollisions_(ObjectId id) {
  const uint16_t heapIndex = OM_HeapIndexOf(id);
  if (heapIndex == OM_NULL_HEAP_INDEX) return;
  OM_MakeBenign_(id);
  const ObjectClass* objectClass = _OM_HandlerHeap[heapIndex].objectClass;
  if (Has(objectClass, OCF_COLLIDABLE)) colRemoveMe_(CollisionOf(OM_Object3DOf(_OM_HandlerHeap[heapIndex].data)));
  if (Has(objectClass, OCF_GRID_TRACKED)) om::gridList.Remove(id);
}

void OM_DelayKillMe_(ObjectId id, int32_t argument) {
  auto* node = static_cast<om::KillNode*>(om::Alloc(sizeof(om::KillNode)));
  if (!node) return;
  *node = {id, argument, om::killQueue};
  om::killQueue = node;
}

// A release of an id that is not live does nothing: its heap entry already
// belongs to another object or to Null_Object.
void OM_ReleaseObject_(ObjectId id, int32_t with3DObject) {
  const uint16_t heapIndex = OM_HeapIndexOf(id);
  if (heapIndex == OM_NULL_HEAP_INDEX) return;
  const OM_HeapEntry entry = _OM_HandlerHeap[heapIndex];
  GameObject3D* record = OM_Object3DOf(entry.data);
  if (Has(entry.objectClass, OCF_COLLIDABLE)) colRemoveMe_(CollisionOf(record));
  om::gridList.Remove(id);
  om::RemoveHeapEntry(heapIndex, id);
  om::ReleaseId(id);
  if (with3DObject && record) {
    _pelDestroyObject(&record->object);
    om::Free(record);
  }
  om::Free(entry.data);
}

void OM_DestroyObject_(ObjectId id) { OM_ReleaseObject_(id, 1); }

int32_t OM_bSetObjectShape_(pelObject* record, const char* shapeFile) {
  if (!_pelCreateObject(record, PEL_KIND_SHAPE, shapeFile)) {
    // A failed load leaves the record without its internal part; it becomes
    // a placeholder again, so that the collision pass, the grid and the
    // renderer can still use it.
    _pelCreateObject(record, PEL_KIND_DUMMY);
    return 0;
  }
  _pelSetRenderMethod(record, 0x8080);
  return 1;
}

}  // extern "C"

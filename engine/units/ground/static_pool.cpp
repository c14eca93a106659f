// The static list's handles and the shared-object scheme.
#include "engine/units/ground/static_pool.h"

#include <cstdio>
#include <cstring>

#include "engine/objects/landscape_statics.h"
#include "engine/objects/object_internal.h"
#include "engine/view/render/renderer_links.h"
#include "pel/core/memory.h"

namespace {

// The static list the statics were last set up from. At the end of a fresh
// load's mission the theatre library frees the list before the objects are
// killed: the kill then tells a static's record from an object's own by the
// addresses alone, never reading them.
const GameObject3D* g_listFirst;
// One past the last record. Both bounds start null, so no record counts as a static until a list
// has been seen.
const GameObject3D* g_listEnd;

// Refreshes the remembered bounds while a list exists and otherwise tests against the last ones.
bool InList(const GameObject3D* record) {
  if (!record) return false;
  if (renderer_staticObjects && renderer_staticObjectCount > 0) {
    g_listFirst = renderer_staticObjects;
    g_listEnd = renderer_staticObjects + renderer_staticObjectCount;
  }
  return record >= g_listFirst && record < g_listEnd;
}

}  // namespace

extern "C" {

GameObject3D* staticRecord_(uint32_t handle) {
  // A negative count is taken as zero before the unsigned comparison, so it rejects each handle.
  // With 10 statics, handles 0 to 9 pass.
  if (!renderer_staticObjects || handle >= static_cast<uint32_t>(renderer_staticObjectCount < 0 ? 0 : renderer_staticObjectCount))
    return nullptr;
  return renderer_staticObjects + handle;
}

int32_t staticKillArgument_(const GameObject3D* record) {
  // The index is raised by one to keep 0 free for "no static": record 4 gives 5, which
  // staticFromKillArgument_ turns back into 4. The list must still exist, since the index is
  // counted from its start.
  return InList(record) && renderer_staticObjects ? static_cast<int32_t>(record - renderer_staticObjects) + 1 : 0;
}

int32_t staticIsListRecord_(const GameObject3D* record) { return InList(record) ? 1 : 0; }

GameObject3D* staticFromKillArgument_(int32_t argument) {
  return argument > 0 ? staticRecord_(static_cast<uint32_t>(argument - 1)) : nullptr;
}

const char* staticShapeName_(const GameObject3D* record) {
  if (!record || !record->object.internal) return nullptr;
  if ((record->object.flags & PEL_OBJECT_KIND_MASK) != PEL_KIND_SHAPE || !record->object.shape) return nullptr;
  return _pelMemName(record->object.shape);
}

ObjectId staticSharedCreate_(ObjectClass* objectClass, ObjectId* shared, ObjectId (*make)(void),
                             int32_t* (*usersOf)(void* data)) {
  const uint16_t heap = OM_HeapIndexOf(*shared);
  // The class is compared too, so a remembered id whose slot now holds an object of another class
  // is not reused.
  if (heap != OM_NULL_HEAP_INDEX && _OM_HandlerHeap[heap].objectClass == objectClass) {
    *usersOf(_OM_HandlerHeap[heap].data) += 1;
    return *shared;
  }
  // A failed make stores the no-object id, so the next create tries again.
  const ObjectId id = make();
  *shared = id;
  if (id != OM_NO_OBJECT) *usersOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data) = 1;
  return id;
}

ObjectId staticMakeShared_(ObjectClass* objectClass) {
  // The data must hold at least a pointer, because staticTakeRecord_ treats its first word as the
  // object's record.
  const uint32_t size = objectClass->size < sizeof(void*) ? uint32_t{sizeof(void*)} : objectClass->size;
  void* data = om::Alloc(size);
  auto* record = static_cast<GameObject3D*>(om::Alloc(sizeof(GameObject3D)));
  if (data) std::memset(data, 0, size);
  if (record) std::memset(record, 0, sizeof(GameObject3D));
  if (!data || !record || !_pelCreateObject(&record->object, PEL_KIND_DUMMY)) {
    om::Free(record);
    om::Free(data);
    return OM_NO_OBJECT;
  }
  const ObjectId id = OM_RegisterObject_(objectClass, data, record);
  // Without registration nothing else holds the two blocks, so they are given back here, the pel
  // object before the memory it lies in.
  if (id == OM_NO_OBJECT) {
    _pelDestroyObject(&record->object);
    om::Free(record);
    om::Free(data);
  }
  return id;
}

void staticTakeRecord_(GameObject3D* record) {
  auto** slot = static_cast<GameObject3D**>(OM_MyData);
  GameObject3D* made = *slot;
  if (made == record) return;
  // Only a record allocated for the object itself is freed; one inside the list is part of the
  // list's array.
  if (made && !InList(made)) {
    _pelDestroyObject(&made->object);
    om::Free(made);
  }
  *slot = record;
}

int32_t staticPoolKill_(ObjectId* shared, int32_t* users, int32_t argument) {
  const ObjectId self = OM_MyId;
  if (self != *shared) {
    // A record that is not a static (a set-up that never took one) goes with
    // the object.
    const bool own = !InList(OM_Object3DOf(OM_MyData));
    // The flag is 1 for an own record and 0 for a static's, which belongs to the list.
    OM_ReleaseObject_(self, own ? 1 : 0);
    return 0;
  }
  // With three users, two kills with a non-zero argument bring the count to 2 and 1 and stop here;
  // the third reaches 0 and destroys the object. Argument 0 skips the count and destroys it at
  // once.
  if (argument != 0 && --*users > 0) return 1;
  *shared = OM_NO_OBJECT;
  OM_DestroyObject_(self);
  return 1;
}

void staticWriteSave_(OM_Word file, const uint32_t* words, uint32_t count) {
  auto* f = reinterpret_cast<std::FILE*>(file);
  if (!f) return;
  // Writes the low byte first whatever the host's byte order: 0x400 becomes 00 04 00 00.
  auto put = [f](uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  // The count goes first, so an empty save still writes four bytes, and words may then be null.
  put(count);
  for (uint32_t i = 0; i < count; ++i) put(words[i]);
}

}  // extern "C"

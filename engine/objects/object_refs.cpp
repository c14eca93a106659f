// Object references: reference numbers bound to object ids, in buckets by the
// number's low bits, and the reverse table from object slots to numbers.
#include "engine/objects/object_internal.h"
#include "engine/objects/object_refs.h"

namespace {

// Sorted by number; a new record goes after those with an equal number, so
// the first bound is the one found.
struct ObjectRef {
  uint32_t ref;
  ObjectId id;
  ObjectRef* next;
};
ObjectRef* g_buckets[OM_OBJECT_REF_BUCKETS];

uint32_t g_refOfSlot[OM_ID_TABLE_SIZE];

ObjectRef*& Bucket(uint32_t ref) { return g_buckets[ref & (OM_OBJECT_REF_BUCKETS - 1)]; }

}  // namespace

namespace om {

void ForgetObjectRefs() {
  for (ObjectRef*& head : g_buckets) head = nullptr;
}

}  // namespace om

extern "C" {

int32_t OM_bCreateObjectRef_(uint32_t ref, ObjectId id) {
  auto* record = static_cast<ObjectRef*>(om::Alloc(sizeof(ObjectRef)));
  if (!record) return 0;
  ObjectRef** link = &Bucket(ref);
  while (*link && (*link)->ref <= ref) link = &(*link)->next;
  *record = {ref, id, *link};
  *link = record;
  return 1;
}

ObjectId OM_idGetObjectFromRef_(uint32_t ref) {
  for (const ObjectRef* r = Bucket(ref); r && r->ref <= ref; r = r->next)
    if (r->ref == ref) return r->id;
  return OM_NO_OBJECT;
}

void OM_CleanObjectRefs_(void) {
  for (ObjectRef*& head : g_buckets) {
    while (ObjectRef* r = head) {
      head = r->next;
      om::Free(r);
    }
  }
}

void OM_CreateIdRefTable_(void) {
  for (uint32_t& ref : g_refOfSlot) ref = 0;
  for (const ObjectRef* head : g_buckets)
    for (const ObjectRef* r = head; r; r = r->next) g_refOfSlot[OM_SlotOf(r->id)] = r->ref;
}

uint32_t OM_GetRefFromId_(ObjectId id) { return OM_SerialOf(id) == 0 ? g_refOfSlot[OM_SlotOf(id)] : 0; }

}  // extern "C"

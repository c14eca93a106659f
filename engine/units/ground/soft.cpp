// The Soft class: inert statics, drawn with the ground.
#include <cstring>

#include "engine/objects/object_refs.h"
#include "engine/units/ground/static_objects.h"
#include "engine/units/ground/static_pool.h"

namespace {

// Handles creation, set-up, killing and saving of statics that take no part in the fight. A create
// from a mission makes an object of its own, while other creates share one object that counts its
// users. Set-up finds the list record by its handle, rebuilds it as a placed shape and makes the
// receiving object its owner. The shared id kept here decides the path: set-up compares it with
// OM_MyId, and the kill either releases an own object or drops one user of the shared one.
struct SoftClassData {
  ObjectId shared;
  uint16_t smokegen, explosion;  // looked up with the class, never used
};
SoftClassData classData = {OM_NO_OBJECT, 0xFFFF, 0xFFFF};

SoftData* Me() { return static_cast<SoftData*>(OM_MyData); }

void InitSoftClass() {
  OM_InitFunctionTable_(&softClass);
  OM_Handler* h = softClass.handlers;
  h[OMSlot::CreateEx] = softCreateEx_;
  h[OMSlot::Setup] = softSetup_;
  h[OMSlot::Kill] = softKill_;
  h[OMSlot::Save] = softSave_;
  classData.shared = OM_NO_OBJECT;
  OM_GetClassRef_(&classData.smokegen, "smokegen");
  OM_GetClassRef_(&classData.explosion, "explosion");
  softClass.classData = &classData;
}

// The pool code sees the data only as an untyped pointer, and the count lies at a different offset
// in MultiData.
int32_t* UsersOf(void* data) { return &static_cast<SoftData*>(data)->users; }

ObjectId MakeShared() {
  const ObjectId id = staticMakeShared_(&softClass);
  // The data block comes zeroed, so the no-object id has to be written explicitly.
  if (id != OM_NO_OBJECT) static_cast<SoftData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->report = OM_NO_OBJECT;
  return id;
}

}  // namespace

extern "C" {

ObjectClass softClass = {.name = "Soft", .size = sizeof(SoftData), .flags = OCF_POOLED, .init = InitSoftClass};

ObjectId softSharedObject_(void) { return classData.shared; }

OM_Word softCreateEx_(OM_Word classId, OM_Word notInMission, OM_Word, OM_Word) {
  if (notInMission == 0) return _OM_idCreateObject(static_cast<uint16_t>(classId));
  return staticSharedCreate_(&softClass, &classData.shared, MakeShared, UsersOf);
}

OM_Word softSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  SoftData* d = Me();
  SoftBlock b;
  std::memcpy(&b, reinterpret_cast<const void*>(blockWord), sizeof b);
  GameObject3D* record = staticRecord_(b.record);
  if (!record) return 0;
  // The shared object serves many statics, so it keeps its own dummy record, its user count and
  // its report; only an object of its own takes over the list record.
  if (OM_MyId != classData.shared) {
    staticTakeRecord_(record);
    d->users = 0;
    d->report = fromMission ? OM_idGetObjectFromRef_(b.report) : b.report;
  }
  // This must precede the memset, which would wipe the pointer to the old object's internals.
  if (record->object.internal) _pelDestroyObject(&record->object);
  std::memset(record, 0, sizeof *record);
  pelObject& o = record->object;
  _pelCreateObject(&o, PEL_KIND_DUMMY);
  const char* name = OM_p_cGetStringFromRef_(static_cast<int32_t>(b.shape));
  // A missing name or a shape that fails to load leaves a dummy, so the move and rotation below
  // still have an object to work on.
  if (!name || !OM_bSetObjectShape_(&o, name)) _pelCreateObject(&o, PEL_KIND_DUMMY);
  record->owner = OM_MyId;
  _pelMoveTo(&o, b.x, b.y, b.z);
  _pelRotateTo(&o, static_cast<uint16_t>(b.pitch), static_cast<uint16_t>(b.yaw), static_cast<uint16_t>(b.roll));
  o.data = b.objectData;
  record->hitPoints = 0;
  record->kind = SOFT_KIND;
  record->side = 0;
  return 0;
}

OM_Word softKill_(OM_Word argument, OM_Word, OM_Word, OM_Word) {
  const auto arg = static_cast<int32_t>(argument);
  const int32_t shared = staticPoolKill_(&classData.shared, &Me()->users, arg);
  // The record is found through the list, not through this object's data, which the kill above may
  // already have released.
  GameObject3D* record = staticFromKillArgument_(arg);
  if (shared && record) record->owner = OM_NO_OBJECT;
  return 0;
}

// The words a reload lays over the set-up block would land on the caller
// data word and the shape of a Soft static (its block has no hit points):
// the record carries no words.
OM_Word softSave_(OM_Word, OM_Word file, OM_Word, OM_Word) {
  staticWriteSave_(file, nullptr, 0);
  return 0;
}

}  // extern "C"

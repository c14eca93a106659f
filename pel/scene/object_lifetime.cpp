// Scene objects: the kind table, creation, loading by file name, destruction.
#include <cctype>
#include <cstring>

#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/scene/object_internal.h"
#include "pel/scene/shape_services.h"

namespace pel {
namespace {

// A nonzero result is what makes pelCreateObjectV keep the object, so this fills slots where there
// is nothing to set up and no argument to read.
int32_t Succeed(pelObject*, va_list*) { return 1; }
void Nothing(pelObject*) {}

// Reads one argument, the file name. pelCreateObjectV has already reset the flags to kind and
// owner, so the draw bits are added to those. A zero return makes it drop the internal record as
// well.
int32_t ShapeCreate(pelObject* object, va_list* arguments) {
  const char* name = va_arg(*arguments, const char*);
  void* shape = _pelShapeLoad(name);
  if (!shape) return 0;
  object->flags |= PEL_OBJECT_MAIN_PASS | 0x20;
  object->shape = shape;
  // The name handed on is the one recorded with the block, not the caller's spelling, since
  // differently spelled names can lead to the same shared shape.
  if (pelCreateShapeChildren(_pelMemName(shape), object)) return 1;
  // Too many children in all: the shape goes back as at a release.
  pelReleaseShape(shape);
  // Frees one use of the shared block. The pointer is cleared next, because a caller-owned record
  // outlives the failed creation.
  PELMEMFREE(shape);
  object->shape = nullptr;
  object->flags &= static_cast<uint16_t>(~(PEL_OBJECT_MAIN_PASS | 0x20));
  return 0;
}

int32_t ShapeMaxExtent(pelObject* object) { return object->shape ? pelShapeMaxExtent(object->shape) : 0; }
void* ShapeInfo(pelObject* object) { return object->shape ? pelShapeInfo(object->shape) : nullptr; }

// No draw pass is set: a node-list shape is drawn once a render method gives
// it one.
int32_t NodeShapeCreate(pelObject* object, va_list* arguments) {
  // The caller's pointer is stored as it is and stays the caller's. Null is accepted, and the
  // extent is then 0.
  object->shape = va_arg(*arguments, void*);
  return 1;
}

// Word 0 of a node-list shape is its maximum extent.
int32_t NodeShapeMaxExtent(pelObject* object) {
  if (!object->shape) return 0;
  int32_t extent;
  // Copying the bytes reads the word without assuming the caller's data has a particular type or
  // alignment.
  std::memcpy(&extent, object->shape, sizeof extent);
  return extent;
}

constexpr pelKindFunctions kLight = {LightCreate, FreeParameters, Succeed, LightInsert, DrawNothing,
                                     nullptr,     nullptr,        nullptr};
constexpr pelKindFunctions kPositionalLight = {LightCreate, FreeParameters, Succeed, PositionalLightInsert,
                                               DrawNothing, nullptr,        nullptr, nullptr};

// Clearing the pointer matters for records that survive: KindRow then yields the empty row, and a
// later create treats the record as fresh.
void FreeInternal(pelObject* object) {
  PELMEMFREE(object->internal);
  object->internal = nullptr;
}

void DestroyChildren(pelObject* object) {
  for (pelObject* child = object->firstChild; child;) {
    // Read before the destroy call, which unlinks the child and may free it. That call also
    // destroys the child's own children, so the whole subtree goes.
    pelObject* next = child->nextSibling;
    PELDESTROYOBJECT(child);
    child = next;
  }
}

}  // namespace

void* AllocScene(uint32_t size) {
  // The area must be chosen before the allocation it applies to.
  PELMEMSETAREA(PEL_AREA_SCENE);
  void* block = PELMEMALLOC(size);
  if (block) std::memset(block, 0, size);
  return block;
}

pelObjectInternal* NewInternal(const pelKindFunctions* row) {
  auto* internal = static_cast<pelObjectInternal*>(AllocScene(sizeof(pelObjectInternal)));
  if (!internal) return nullptr;
  // One behind the current stamp, so the new record does not count as current. The cast wraps, so
  // a frame stamp of 0 gives 65535.
  internal->stamp = static_cast<uint16_t>(pelFrameStamp - 1);
  internal->matricesValid = 0;
  internal->kind = const_cast<pelKindFunctions*>(row);
  return internal;
}

const pelKindFunctions& KindRow(const pelObject* object) {
  static constexpr pelKindFunctions kEmpty = {};
  const pelKindFunctions* row = object->internal ? object->internal->kind : nullptr;
  return row ? *row : kEmpty;
}

}  // namespace pel

extern "C" {

uint16_t pelFrameStamp;

// Indexed by kind number, so the order of the rows matters. Rows after the listed ones are
// zero-filled, and an empty create slot counts as success.
pelKindFunctions pelKindTable[PEL_KIND_COUNT] = {
    {},  // dummy
    {pel::ShapeCreate, pel::Nothing, pel::Succeed, nullptr, pel::ShapeDraw, pel::ShapeMaxExtent,
     pel::ShapeInfo, nullptr},
    {pel::CameraCreate, pel::FreeParameters, pel::Succeed, nullptr, pel::CameraDraw, nullptr, nullptr,
     nullptr},
    {nullptr, nullptr, nullptr, pel::SoundInsert, nullptr, nullptr, nullptr, nullptr},
    pel::kLight,  // ambient
    pel::kLight,  // vector
    pel::kPositionalLight,  // omni
    pel::kPositionalLight,  // spot
    {pel::NodeShapeCreate, nullptr, pel::Succeed, nullptr, pel::NodeShapeDraw, pel::NodeShapeMaxExtent,
     nullptr, nullptr},
};

// Rounds up to a multiple of four, so 1 to 4 give 4 and 0 stays 0. It affects later allocations
// only; records supplied by a caller do not get the extra bytes.
void PELSETOBJECTEXTRA(uint32_t bytes) { pelState.objectExtra = (bytes + 3) & ~3u; }
void _pelSetObjectExtra(uint32_t bytes) { PELSETOBJECTEXTRA(bytes); }

pelObject* PELALLOCOBJECT(void) {
  auto* object = static_cast<pelObject*>(pel::AllocScene(sizeof(pelObject) + pelState.objectExtra));
  if (!object) return nullptr;
  // The internal record has to exist before the update below. If it cannot be allocated, the
  // object is freed again and nothing remains.
  object->internal = pel::NewInternal(&pelKindTable[PEL_KIND_DUMMY]);
  if (!object->internal) {
    PELMEMFREE(object);
    return nullptr;
  }
  PELUPDATEOBJECT(object);
  return object;
}
pelObject* _pelAllocObject(void) { return PELALLOCOBJECT(); }

// An existing internal record is kept along with its row. A new one starts with no row, and the
// flags are left alone either way.
pelObject* PELINITOBJECT(pelObject* record) {
  if (!record->internal) {
    record->internal = pel::NewInternal(nullptr);
    if (!record->internal) return nullptr;
  }
  PELUPDATEOBJECT(record);
  return record;
}
pelObject* _pelInitObject(pelObject* record) { return PELINITOBJECT(record); }

// Handles three cases: no record allocates one, a record with internal data is made again, and a
// fresh record is initialised and marked caller-owned. The kind's create function then runs, and a
// zero result undoes the allocations.
pelObject* pelCreateObjectV(pelObject* record, uint32_t kind, va_list arguments) {
  pelObject* object = record;
  uint16_t owner = 0;
  if (!record) {
    object = PELALLOCOBJECT();
    if (!object) return nullptr;
  } else if (record->internal) {
    owner = record->flags & PEL_OBJECT_CALLER_OWNED;
  } else {
    if (!PELINITOBJECT(record)) return nullptr;
    owner = PEL_OBJECT_CALLER_OWNED;
  }
  // An assignment rather than an OR, so old flag bits vanish on re-creation. The mask also drops
  // PEL_KIND_BARE, which only selects the create slot.
  object->flags = static_cast<uint16_t>(owner | (kind & PEL_OBJECT_KIND_MASK));

  va_list rest;
  // On some platforms va_list is an array type and the parameter decays to a pointer, so its
  // address would not be a va_list*. The copy gives create a proper one.
  va_copy(rest, arguments);
  pelKindFunctions* row = &pelKindTable[kind & PEL_OBJECT_KIND_MASK];
  // Taking the row here moves the list on, so the create function sees only the arguments after
  // it.
  if ((kind & PEL_OBJECT_KIND_MASK) == PEL_KIND_CALLER) row = va_arg(rest, pelKindFunctions*);
  object->internal->kind = row;

  pelKindCreateFn create = nullptr;
  if (row) create = (kind & PEL_KIND_BARE) ? row->bareCreate : row->create;
  int32_t created = create ? create(object, &rest) : 1;
  va_end(rest);
  if (created) return object;

  pel::FreeInternal(object);
  // The flags are read while the record still exists. A caller's record stays, with its internal
  // pointer null.
  if (!(object->flags & PEL_OBJECT_CALLER_OWNED)) PELMEMFREE(object);
  return nullptr;
}

pelObject* PELCREATEOBJECT(pelObject* record, uint32_t kind, ...) {
  va_list arguments;
  va_start(arguments, kind);
  pelObject* object = pelCreateObjectV(record, kind, arguments);
  va_end(arguments);
  return object;
}
// Variable arguments cannot be passed on to another variadic function, so this repeats the wrapper
// around pelCreateObjectV.
pelObject* _pelCreateObject(pelObject* record, uint32_t kind, ...) {
  va_list arguments;
  va_start(arguments, kind);
  pelObject* object = pelCreateObjectV(record, kind, arguments);
  va_end(arguments);
  return object;
}

// The extension is the first three characters after the first dot, in upper case. "JET.3DWX"
// therefore counts as 3DW, and a name without a dot gives null.
pelObject* PELLOAD(const char* name) {
  if (pelState.flags & PEL_FLAG_TRACE_ON) _pelDebugText("PELLOAD : Load File \"%s\"", name);
  pelState.traceLevel--;
  pelObject* object = nullptr;
  const char* dot = std::strchr(name, '.');
  if (dot) {
    char extension[4] = {};
    for (int i = 0; i < 3 && dot[1 + i]; ++i)
      extension[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(dot[1 + i])));
    if (std::strcmp(extension, "3DW") == 0) object = PELCREATEOBJECT(nullptr, PEL_KIND_SHAPE, name);
  }
  pelState.traceLevel++;
  return object;
}
pelObject* _pelLoad(const char* name) { return PELLOAD(name); }

// The destroy function is looked up through the internal record, so it must run before that is
// freed. Children go first, while their parent is still whole.
void PELDESTROYOBJECT(pelObject* object) {
  PELDETACHOBJECT(object);
  pel::DestroyChildren(object);
  if (pelKindObjectFn destroy = pel::KindRow(object).destroy) destroy(object);
  pel::FreeInternal(object);
  if (!(object->flags & PEL_OBJECT_CALLER_OWNED)) PELMEMFREE(object);
}
void _pelDestroyObject(pelObject* object) { PELDESTROYOBJECT(object); }

// Unlike PELDESTROYOBJECT, this skips the kind's destroy function and leaves the record itself in
// place, whoever allocated it.
void PELFREEOBJECT(pelObject* object) {
  PELDETACHOBJECT(object);
  pel::DestroyChildren(object);
  // Only a shape object's shape is a shared shape block; other kinds keep the
  // caller's data in the shape word.
  if (object->shape && (object->flags & PEL_OBJECT_KIND_MASK) == PEL_KIND_SHAPE) {
    pelReleaseShape(object->shape);
    PELMEMFREE(object->shape);
  }
  pel::FreeInternal(object);
}
void _pelFreeObject(pelObject* object) { PELFREEOBJECT(object); }

// Slots are copied into the existing row, so objects already pointing at it change behaviour too.
// The spare slot keeps its value, and a bad kind or null row writes nothing.
void PELSETOBJECTKIND(int32_t kind, const pelKindFunctions* row) {
  if (kind < 0 || kind >= PEL_KIND_COUNT || !row) return;
  pelKindFunctions& target = pelKindTable[kind];
  target.create = row->create;
  target.destroy = row->destroy;
  target.bareCreate = row->bareCreate;
  target.insert = row->insert;
  target.draw = row->draw;
  target.maxExtent = row->maxExtent;
  target.info = row->info;
}
void _pelSetObjectKind(int32_t kind, const pelKindFunctions* row) { PELSETOBJECTKIND(kind, row); }

}  // extern "C"

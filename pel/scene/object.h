// Scene objects: the record every drawn, lit or heard thing is, its internal
// companion and the table of object kinds.
//
// The engine embeds a pelObject as the first member of every game object and
// the theatre libraries do the same, so the field order is fixed; links are
// pointer-sized.
#pragma once

#include "pel/pel_api.h"

extern "C" {

struct pelObjectInternal;

// Flag word bits.
enum : uint16_t {
  PEL_OBJECT_KIND_MASK = 0x000F,
  PEL_OBJECT_CALLER_OWNED = 0x0010,
  PEL_OBJECT_METHOD_BITS = 0x00E0,
  PEL_OBJECT_OUTLINE_PASS = 0x4000,
  PEL_OBJECT_MAIN_PASS = 0x8000,
  PEL_OBJECT_RENDER_MASK = 0xC0E0,
};

// Object kinds.
enum : int32_t {
  PEL_KIND_DUMMY = 0,
  PEL_KIND_SHAPE = 1,
  PEL_KIND_CAMERA = 2,
  PEL_KIND_SOUND = 3,
  PEL_KIND_AMBIENT_LIGHT = 4,
  PEL_KIND_VECTOR_LIGHT = 5,
  PEL_KIND_OMNI_LIGHT = 6,
  PEL_KIND_SPOT_LIGHT = 7,
  PEL_KIND_INTERNAL_SHAPE = 8,
  PEL_KIND_CALLER = 15,
};

struct pelObject {
  int32_t x, y, z;              // position, relative to the parent when attached
  uint16_t pitch, yaw, roll;    // angles, relative to the parent when attached
  uint16_t flags;               // kind, caller-owned bit, render-method bits, draw passes
  uint32_t data;                // caller data word
  void* shape;                  // shape block, or the caller's shape data
  pelObject* parent;            // null for a root
  pelObject* firstChild;
  pelObject* nextDrawn;         // draw-list links
  pelObject* previousDrawn;
  pelObject* nextSibling;       // links among the children of one parent
  pelObject* previousSibling;
  pelObjectInternal* internal;  // null until the record is initialised
  char name[8];                 // name under the parent, zero-padded
  // followed by the object extra bytes of pelLibraryState
};

// A row of the kind table. Every function receives the object; the create
// functions also receive the kind's arguments.
typedef int32_t (*pelKindCreateFn)(pelObject* object, va_list* arguments);
typedef void (*pelKindObjectFn)(pelObject* object);
typedef int32_t (*pelKindExtentFn)(pelObject* object);
typedef void* (*pelKindInfoFn)(pelObject* object);

struct pelKindFunctions {
  pelKindCreateFn create;
  pelKindObjectFn destroy;
  pelKindCreateFn bareCreate;
  pelKindObjectFn insert;
  pelKindObjectFn draw;
  pelKindExtentFn maxExtent;
  pelKindInfoFn info;
  void* spare;  // not used by the library; a caller's own row keeps its data here
};

struct pelObjectInternal {
  uint16_t stamp;                 // frame stamp at the last update
  uint16_t cachedAngles[3];       // angles the own matrix was last built from
  int32_t worldPosition[3];
  int32_t worldMatrix[9];         // object axes to world axes
  int32_t localMatrix[9];         // object axes to parent axes (attached objects)
  pelKindFunctions* kind;         // the kind-table row the object uses, or null
  void* parameters;               // camera or light parameters, else null
  uint32_t matricesValid;         // 0 until the first update builds them
  uint32_t drawListSerial;        // serial of the draw list the object was last appended to
};

// The library's update generation: an object whose stamp equals it is up to
// date. 0 at load; it wraps at 65536.
PEL_API uint16_t pelFrameStamp;

// The kind table, indexed by kind. An object's internal record points at its
// row, so changing a row changes existing objects of that kind.
constexpr int PEL_KIND_COUNT = 16;
PEL_API pelKindFunctions pelKindTable[PEL_KIND_COUNT];

// Bit 31 of the kind argument of _pelCreateObject selects the bare create.
constexpr uint32_t PEL_KIND_BARE = 0x80000000u;

// Creation and lifetime.
PEL_API void _pelSetObjectExtra(uint32_t bytes);
PEL_API void PELSETOBJECTEXTRA(uint32_t bytes);
PEL_API pelObject* _pelAllocObject(void);
PEL_API pelObject* PELALLOCOBJECT(void);
PEL_API pelObject* _pelInitObject(pelObject* record);
PEL_API pelObject* PELINITOBJECT(pelObject* record);
// The kind arguments follow the kind: shape (1) the file name; camera (2)
// range, zoom x, zoom y; lights (4-7) intensity, cone angle; internal shape (8)
// the shape data; caller's kind (15) the caller's row, then its arguments.
PEL_API pelObject* _pelCreateObject(pelObject* record, uint32_t kind, ...);
PEL_API pelObject* PELCREATEOBJECT(pelObject* record, uint32_t kind, ...);
pelObject* pelCreateObjectV(pelObject* record, uint32_t kind, va_list arguments);
PEL_API pelObject* _pelLoad(const char* name);
PEL_API pelObject* PELLOAD(const char* name);
PEL_API void _pelDestroyObject(pelObject* object);
PEL_API void PELDESTROYOBJECT(pelObject* object);
PEL_API void _pelFreeObject(pelObject* object);
PEL_API void PELFREEOBJECT(pelObject* object);
// Copies slots 0-6 of the row into the kind's row of the table.
PEL_API void _pelSetObjectKind(int32_t kind, const pelKindFunctions* row);
PEL_API void PELSETOBJECTKIND(int32_t kind, const pelKindFunctions* row);

// Hierarchy. Names are at most 8 characters, case-sensitive; "PARENT" and
// "MYSELF" are reserved for paths, whose components are separated by ">".
PEL_API int32_t _pelAttachObject(pelObject* child, pelObject* parent, const char* name, int32_t x,
                                 int32_t y, int32_t z, int32_t pitch, int32_t yaw, int32_t roll);
PEL_API int32_t PELATTACHOBJECT(pelObject* child, pelObject* parent, const char* name, int32_t x,
                                int32_t y, int32_t z, int32_t pitch, int32_t yaw, int32_t roll);
PEL_API int32_t _pelAttachObjectAt(pelObject* child, pelObject* parent, const char* pointName);
PEL_API int32_t PELATTACHOBJECTAT(pelObject* child, pelObject* parent, const char* pointName);
PEL_API int32_t _pelDetachObject(pelObject* object);
PEL_API int32_t PELDETACHOBJECT(pelObject* object);
PEL_API int32_t _pelDetachChildren(pelObject* object);
PEL_API int32_t PELDETACHCHILDREN(pelObject* object);
PEL_API pelObject* _pelFindObject(pelObject* start, const char* path);
PEL_API pelObject* PELFINDOBJECT(pelObject* start, const char* path);

// Transform and queries. Outputs given as null go to one static position
// record and one static angle record, overwritten by every call.
PEL_API pelObjectInternal* _pelUpdateObject(pelObject* object);
PEL_API pelObjectInternal* PELUPDATEOBJECT(pelObject* object);
PEL_API int32_t* _pelGetWorldPosition(pelObject* object, int32_t* out);
PEL_API int32_t* PELGETWORLDPOSITION(pelObject* object, int32_t* out);
PEL_API uint16_t* _pelGetWorldAngles(pelObject* object, uint16_t* out);
PEL_API uint16_t* PELGETWORLDANGLES(pelObject* object, uint16_t* out);
PEL_API int32_t* _pelGetWorldMatrix(pelObject* object);
PEL_API int32_t* PELGETWORLDMATRIX(pelObject* object);
PEL_API int32_t* _pelRotateLocal(pelObject* object, int32_t pitch, int32_t yaw, int32_t roll);
PEL_API int32_t* PELROTATELOCAL(pelObject* object, int32_t pitch, int32_t yaw, int32_t roll);
PEL_API uint16_t* _pelGetRelativeAngles(uint16_t* out, pelObject* object, const int32_t* point);
PEL_API uint16_t* PELGETRELATIVEANGLES(uint16_t* out, pelObject* object, const int32_t* point);
PEL_API int32_t* _pelGetPointPosition(pelObject* object, const char* name, int32_t* out);
PEL_API int32_t* PELGETPOINTPOSITION(pelObject* object, const char* name, int32_t* out);
PEL_API uint16_t* _pelGetPointAngles(pelObject* object, const char* name, uint16_t* out);
PEL_API uint16_t* PELGETPOINTANGLES(pelObject* object, const char* name, uint16_t* out);

// Per-object accessors: they change the record only; the world state follows
// at the object's next update.
PEL_API void _pelMoveTo(pelObject* object, int32_t x, int32_t y, int32_t z);
PEL_API void PELMOVETO(pelObject* object, int32_t x, int32_t y, int32_t z);
PEL_API void _pelMoveBy(pelObject* object, int32_t dx, int32_t dy, int32_t dz);
PEL_API void PELMOVEBY(pelObject* object, int32_t dx, int32_t dy, int32_t dz);
PEL_API void _pelRotateTo(pelObject* object, int32_t pitch, int32_t yaw, int32_t roll);
PEL_API void PELROTATETO(pelObject* object, int32_t pitch, int32_t yaw, int32_t roll);
PEL_API void _pelRotateBy(pelObject* object, int32_t pitch, int32_t yaw, int32_t roll);
PEL_API void PELROTATEBY(pelObject* object, int32_t pitch, int32_t yaw, int32_t roll);
PEL_API void _pelMoveForward(pelObject* object, int32_t distance);
PEL_API void PELMOVEFORWARD(pelObject* object, int32_t distance);
PEL_API int32_t* _pelGetPosition(pelObject* object, int32_t* out);
PEL_API int32_t* PELGETPOSITION(pelObject* object, int32_t* out);
PEL_API uint16_t* _pelGetAngles(pelObject* object, uint16_t* out);
PEL_API uint16_t* PELGETANGLES(pelObject* object, uint16_t* out);
PEL_API int32_t _pelSetObjectData(pelObject* object, uint32_t value);
PEL_API int32_t PELSETOBJECTDATA(pelObject* object, uint32_t value);
PEL_API uint32_t _pelGetObjectData(pelObject* object);
PEL_API uint32_t PELGETOBJECTDATA(pelObject* object);
PEL_API uint32_t _pelGetRenderMethod(pelObject* object);
PEL_API uint32_t PELGETRENDERMETHOD(pelObject* object);
// Sets the render-method and draw-pass bits of the object and its descendants.
PEL_API void _pelSetRenderMethod(pelObject* object, uint32_t bits);
PEL_API void PELSETRENDERMETHOD(pelObject* object, uint32_t bits);
PEL_API int32_t _pelGetMaxExtent(pelObject* object);
PEL_API int32_t PELGETMAXEXTENT(pelObject* object);
PEL_API void* _pelGetShapeInfo(pelObject* object);
PEL_API void* PELGETSHAPEINFO(pelObject* object);

}  // extern "C"

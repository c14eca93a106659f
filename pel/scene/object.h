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
};

}  // extern "C"

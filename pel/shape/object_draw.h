// Object drawing: a shape object is drawn by running the chunk stream of the
// level of detail its distance chooses; a node-list shape (kind 8) by running
// a list of nodes that its caller built. Also the queries and switches that
// go with drawing. pelDrawShape and pelDrawNodeShape, which the draw passes
// of the object kinds call, are declared with the scene's shape services.
#pragma once

#include "pel/pel_api.h"
#include "pel/scene/object.h"
#include "pel/shape/shape.h"

extern "C" {

// A node of a node-list shape. Its chunk keeps the layout of a shape file's
// chunks (little-endian words, type word first, a Polygon's method word a
// byte offset); the node's own type says how it is run: a chunk type,
// PEL_NODE_EMPTY (nothing) or PEL_NODE_FUNCTION (the function is called with
// the node). Jump and Call name the node they lead to, and an AttributeSet
// takes its textures from the node instead of from a texture item.
struct pelNode;
typedef void (*pelNodeFn)(const pelNode* node);

struct pelNode {
  const pelNode* next;  // the node drawing continues with; null ends the list
  uintptr_t unused;
  int32_t type;
  union {
    pelNodeFn function;         // PEL_NODE_FUNCTION
    const pelNode* target;      // Jump and Call
    void* const* textures;      // AttributeSet: the 8-bit, then the 32-bit texture
  };
  uint8_t* chunk;               // chunk types: the chunk's words (an Oscillator writes its step)
};

constexpr int32_t PEL_NODE_EMPTY = -1;
constexpr int32_t PEL_NODE_FUNCTION = -2;

struct pelNodeList {
  uintptr_t unused;
  uint32_t vertexCount;      // vertex slots the nodes use
  pelNormal* vertexNormals;  // vertexCount entries
  pelNormal* faceNormals;    // an entry for every normal index the chunks name
  const pelNode* first;
};

// The record the shape word of a node-list object references.
struct pelNodeShape {
  int32_t maxExtent;  // the object's maximum extent
  uintptr_t unused[2];
  const pelNodeList* list;
};

// The object's camera-space position in whole units into out (three words,
// a static record when out is null), and out; null when the object lies
// outside the view volume.
PEL_API int32_t* _pelGetViewPosition(pelObject* object, int32_t* out);
PEL_API int32_t* PELGETVIEWPOSITION(pelObject* object, int32_t* out);
// A level measure from the object's projected size: 0 outside the view
// volume, 1 when its centre lies behind the camera, else the number of level
// entries up to the first whose threshold is at most the squared size.
PEL_API int32_t _pelGetDetailLevel(pelObject* object);
PEL_API int32_t PELGETDETAILLEVEL(pelObject* object);
// 0: levels by distance; k >= 1: every shape is drawn with its level k, or its
// last level when it has fewer.
PEL_API void _pelSetForcedDetail(int32_t level);
PEL_API void PELSETFORCEDDETAIL(int32_t level);
// Stops every Oscillator until the library is restored.
PEL_API void _pelDisableEffObj(void);
PEL_API void PELDISABLEEFFOBJ(void);

}  // extern "C"

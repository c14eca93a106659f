// The current-polygon record that every render method reads. Plug-ins reach
// it through the library table, so its words keep their order; words that
// hold addresses are pointer-sized.
#pragma once

#include "pel/pel_api.h"

extern "C" {

struct pelPolygonState {
  void* ringHead;         //  0 first vertex of the polygon being drawn
  uint32_t colour8;       //  1 palette index in the low byte
  uintptr_t shade;        //  2 shading-table row, or the intensity of a lit line
  uintptr_t word3;        //  3
  void* texture8;         //  4
  void* behindNear;       //  5 last vertex found behind the near plane
  void* endOfObject;      //  6 end-of-object step of object drawing
  int32_t pickId;         //  7
  uint32_t vertexCount;   //  8
  uint32_t colour32;      //  9 0x00RRGGBB
  int32_t spanB;          // 10
  int32_t spanC;          // 11
  void* texture32;        // 12
  int32_t spanA;          // 13
  uint32_t intensity;     // 14 light intensity 0-255
  uint32_t grey;          // 15 grey true colour of that intensity
  uint32_t flags;         // 16
  int32_t spanBUp8;       // 17 b << 8
  int32_t spanCUp8;       // 18 c << 8
  int32_t spanBDown8;     // 19 b >> 8
  int32_t spanCDown8;     // 20 c >> 8
  uint32_t vertexBase;    // 21 first vertex slot of the object being drawn
  uint32_t unused22;      // 22
  uint32_t nesting;       // 23 sub-object nesting depth
};

PEL_API pelPolygonState pelPolygon;

}  // extern "C"

// Polygon submission: the current-polygon record that every render method
// reads, and the one door through which points, lines and polygons reach the
// rasterisers: a ring of vertex records and a flags word handed to the
// current polygon routine. Plug-ins reach the record through the library
// table, so its words keep their order; words that hold addresses are
// pointer-sized.
#pragma once

#include "pel/pel_api.h"
#include "pel/raster/render_functions.h"
#include "pel/shape/vertex.h"

extern "C" {

struct pelObject;

struct pelPolygonState {
  pelVertex* ringHead;    //  0 ring entry of the polygon being drawn
  uint32_t colour8;       //  1 palette index in the low byte
  uintptr_t shade;        //  2 shading-table row, or the intensity of a lit line
  uintptr_t word3;        //  3
  void* texture8;         //  4
  pelVertex* behindNear;  //  5 last vertex found behind the near plane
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

// The polygon routine that submissions call: slot 5 of the render functions,
// or the outline routine for the outline pass and for flag 0x4000.
extern pelPolyRoutine pelCurrentPolyRoutine;
// The object whose shape is being drawn; picking stores it.
extern pelObject* pelCurrentObject;
// The normal whose light the flat shading set-up evaluates; 0 for polygons of
// _pelDrawPoly.
extern uint32_t pelLightNormalIndex;

// Draws a point (one vertex), a line (two) or a polygon (three or more, in
// ring order; the caller's records are linked in place). The mode bits of the
// flags say what the vertices hold: 0x800000 camera space with 8 fraction
// bits, 0x400000 world space, 0x200000 camera space, in whole units; with
// none they already hold screen position and reciprocal depth. The colour is
// a colour or, for textured methods, a texture address.
PEL_API void _pelDrawPoly(uint32_t flags, uintptr_t colour, int32_t count, ...);
PEL_API void PELDRAWPOLY(uint32_t flags, uintptr_t colour, int32_t count, ...);

// An attribute set of a shape: its textures and its attribute values
// (little-endian 32-bit words in the shape image, at any byte offset), handed
// out one after another to the vertices of the polygons that use it.
struct pelAttributeSet {
  void* texture8;
  void* texture32;
  const uint8_t* values;
  uint32_t valueCount;
};
// The attribute sets of the shape being drawn, by number; a polygon uses the
// set numbered by its method word >> 10.
constexpr int32_t PEL_ATTRIBUTE_SETS = 16;
extern const pelAttributeSet* pelAttributeSets[PEL_ATTRIBUTE_SETS];

// A point of the shape drawing: plotted in the colours when it lies in front
// and on the screen and, with the depth test, is not behind the depth buffer
// (which it does not write).
void pelSubmitPoint(pelVertex* vertex, bool depthTest, uint32_t colour8, uint32_t colour32);
// Links the vertices into a ring in order.
void pelLinkRing(pelVertex* const* vertices, int32_t count);
// Enters the current polygon routine with a linked ring: the method (a flags
// value with only bits 5-13) selects the current render method, and flags =
// method + the mode flags. 0 when the method lies outside the current table.
int32_t pelEnterPolygon(pelVertex* head, int32_t count, uint32_t method, uint32_t modeFlags);

// Submits a shape polygon of projected vertices (in ring order) to the current
// polygon routine with the current method bits; the method word is a
// method's flags value. Returns the routine's result, 0 when the method lies
// outside the current table.
int32_t pelSubmitShapePolygon(uint32_t colourWord, uint32_t normalIndex, uint32_t methodWord,
                              pelVertex* const* vertices, int32_t count);

}  // extern "C"

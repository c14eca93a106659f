// Polygon submission: _pelDrawPoly and the polygons of shapes.
#include <cstdarg>
#include <cstring>
#include <initializer_list>

#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/raster/picking.h"
#include "pel/raster/polygon_routines.h"
#include "pel/scene/fixed_point.h"
#include "pel/shape/polygon.h"
#include "pel/shape/projection.h"

namespace {

using pel::Low32;

// Calls visit(vertex) for each of the count vertex arguments.
template <typename Visit>
void ForEachVertex(va_list vertices, int32_t count, Visit visit) {
  va_list walk;
  // Walks a copy, so the caller's list stays at its first vertex and DrawPolyList can go through
  // the same arguments again to project, draw and shift back.
  va_copy(walk, vertices);
  for (int32_t i = 0; i < count; ++i) visit(va_arg(walk, pelVertex*));
  va_end(walk);
}

// World space in whole units to camera space with 8 fraction bits: the
// offset from the camera, doubled, through the camera matrix (15 fraction
// bits), shifted right by 8.
void WorldToCamera(pelVertex* v) {
  // The doubling gives the products 16 fraction bits and the shift leaves 8: an offset of 3
  // through a matrix entry of 0x8000 (1.0) gives 6 x 32768 >> 8 = 768 = 3 x 256. All three offsets
  // are taken before the first result overwrites the vertex.
  const int64_t d[3] = {2 * (int64_t{v->x} - pelState.cameraPosition[0]),
                        2 * (int64_t{v->y} - pelState.cameraPosition[1]),
                        2 * (int64_t{v->z} - pelState.cameraPosition[2])};
  int32_t* out[3] = {&v->x, &v->y, &v->z};
  for (int r = 0; r < 3; ++r) {
    const int32_t* row = pelState.cameraMatrix + r * 3;
    *out[r] = Low32((d[0] * row[0] + d[1] * row[1] + d[2] * row[2]) >> 8);
  }
}

// Up and then down restores a value only while 256 times it fits in 32 bits. Down rounds toward
// minus infinity, so -1 stays -1.
void ShiftCoordinates(pelVertex* v, bool up) {
  for (int32_t* c : {&v->x, &v->y, &v->z}) *c = up ? Low32(int64_t{*c} * 256) : *c >> 8;
}

// The record of a method that lies past the end of the current table. The
// 32-bit table holds 256 records, fewer than the methods the fill-method
// table serves (the terrain's 0x2880 is record 324): such a polygon is still
// handed to the polygon routine, with a record that has no set-up and no span
// routine, since the generic filler and the render devices take their
// routines from the fill-method table.
pelRenderMethod* RecordOrEmpty(uint32_t flags) {
  static pelRenderMethod empty;
  if (pelRenderMethod* method = pelRenderMethodAt(flags)) return method;
  if (!_pelrender_function.methodTable) return nullptr;
  // One record serves every such polygon, so it is cleared of whatever the last one left in it.
  empty = {};
  return &empty;
}

void DrawPolygon(va_list arguments, uint32_t flags, uintptr_t colour, int32_t count) {
  pelRenderMethod* method = RecordOrEmpty(flags);
  if (!method) return;
  pelLightNormalIndex = 0;
  // The argument goes into the colour and the texture words alike, as it may be either. The 32-bit
  // colour words keep only the low half of a 64-bit address.
  pelPolygon.colour8 = static_cast<uint32_t>(colour);
  pelPolygon.colour32 = static_cast<uint32_t>(colour);
  pelPolygon.texture8 = reinterpret_cast<void*>(colour);
  pelPolygon.texture32 = reinterpret_cast<void*>(colour);
  pelCurrentMethodCode = method->code;
  pelCurrentMethod = method;
  // The submission variant of the set-up runs for this polygon.
  const pelSetUpFn savedSetUp = method->setUp;
  // This changes the table's own record, so the old set-up must be put back after the draw:
  // pelEnterPolygon takes records from the same table without this swap.
  method->setUp = method->submissionSetUp;
  const uint32_t savedModeFlags = pelState.modeFlags;
  if (!pelPickIdActive) pelState.modeFlags &= PEL_MODE_PIXEL_SHIFT;
  pelCurrentPolyRoutine = (flags & PEL_POLY_ALTERNATIVE) ? pelDrawPolyOutline : _pelrender_function.drawPoly;
  // Not restored afterwards: pelSubmitShapePolygon adds these bits (5 to 7) to its method word.
  pelState.methodBits = flags & 0xE0;
  pelPolygon.flags = flags;

  pelVertex* first = nullptr;
  pelVertex* last = nullptr;
  ForEachVertex(arguments, count, [&](pelVertex* v) {
    if (last) {
      last->next = v;
      v->previous = last;
    } else {
      first = v;
    }
    last = v;
  });
  // Closes the ring before the routine sees it. DrawPolyList comes here only with three or more
  // vertices, so neither end is null.
  last->next = first;
  first->previous = last;
  pelPolygon.vertexCount = static_cast<uint32_t>(count);
  pelPolygon.ringHead = first;
  pelCurrentPolyRoutine(first, flags);

  method->setUp = savedSetUp;
  pelState.modeFlags = savedModeFlags;
}

void DrawPolyList(uint32_t flags, uintptr_t colour, int32_t count, va_list vertices) {
  if (count < 1) return;
  bool shiftBack = false;
  if (flags & PEL_POLY_CAMERA_FIXED) {
    ForEachVertex(vertices, count, pelProjectVertex);
    // These vertices already have their 8 fraction bits, so they are only projected and need no
    // shift back.
    flags = (flags & ~PEL_POLY_CAMERA_FIXED) | PEL_POLY_CAMERA_WHOLE;
  } else if (flags & PEL_POLY_WORLD) {
    ForEachVertex(vertices, count, [](pelVertex* v) {
      WorldToCamera(v);
      pelProjectVertex(v);
    });
    // The world position has been overwritten by now; after the shift the caller's vertices hold
    // camera space in whole units.
    shiftBack = true;
  } else if (flags & PEL_POLY_CAMERA_WHOLE) {
    ForEachVertex(vertices, count, [](pelVertex* v) {
      ShiftCoordinates(v, true);
      pelProjectVertex(v);
    });
    shiftBack = true;
  }

  va_list walk;
  va_copy(walk, vertices);
  pelVertex* v1 = va_arg(walk, pelVertex*);
  if (count == 1) {
    pelSubmitPoint(v1, flags & PEL_POLY_DEPTH_TEST, colour & 0xFF, static_cast<uint32_t>(colour));
  } else if (count == 2) {
    pelVertex* v2 = va_arg(walk, pelVertex*);
    pelPolygon.colour8 = static_cast<uint32_t>(colour);
    pelPolygon.colour32 = static_cast<uint32_t>(colour);
    const uint32_t lineFlags = (flags & PEL_POLY_DEPTH_TEST) ? PEL_POLY_DEPTH_TEST | PEL_POLY_LINE_DEPTH : 0;
    _pelrender_function.drawClippedLine(v2, v1, lineFlags);
  } else {
    DrawPolygon(vertices, flags, colour, count);
  }
  va_end(walk);

  // Runs last because the drawing above works on the scaled coordinates, and also when DrawPolygon
  // found no method.
  if (shiftBack) ForEachVertex(vertices, count, [](pelVertex* v) { ShiftCoordinates(v, false); });
}

}  // namespace

extern "C" {

pelPolyRoutine pelCurrentPolyRoutine;
pelObject* pelCurrentObject;
uint32_t pelLightNormalIndex;
const pelAttributeSet* pelAttributeSets[PEL_ATTRIBUTE_SETS];

// The arguments after count must be exactly that many pelVertex pointers; va_arg cannot check
// them.
void PELDRAWPOLY(uint32_t flags, uintptr_t colour, int32_t count, ...) {
  va_list vertices;
  va_start(vertices, count);
  DrawPolyList(flags, colour, count, vertices);
  va_end(vertices);
}

void _pelDrawPoly(uint32_t flags, uintptr_t colour, int32_t count, ...) {
  va_list vertices;
  va_start(vertices, count);
  DrawPolyList(flags, colour, count, vertices);
  va_end(vertices);
}

void pelSubmitPoint(pelVertex* v, bool depthTest, uint32_t colour8, uint32_t colour32) {
  if (v->z < PEL_NEAR_Z || v->screenX < 0 || v->screenY < 0 || int64_t{v->screenX} >= pelScreen.width ||
      int64_t{v->screenY} >= pelScreen.height)
    return;
  const int32_t offset = v->screenY * static_cast<int32_t>(pelScreen.pitch) + v->screenX;
  // A greater reciprocal depth is nearer, and an equal one is still plotted. In perspective, z =
  // 0x4000 gives 0x3FFFFFFF, compared as 0x3FFF. The unsigned cast makes the negative values of a
  // parallel camera compare as large ones.
  if (depthTest && (static_cast<uint32_t>(v->reciprocalDepth) >> 16) < pelScreen.depth[offset]) return;
  pelPolygon.colour8 = colour8;
  pelPolygon.colour32 = colour32;
  _pelrender_function.plot(offset);
}

void pelLinkRing(pelVertex* const* vertices, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // The modulo leads the last vertex back to the first; a single vertex is linked to itself.
    pelVertex* next = vertices[(i + 1) % count];
    vertices[i]->next = next;
    next->previous = vertices[i];
  }
}

int32_t pelEnterPolygon(pelVertex* head, int32_t count, uint32_t method, uint32_t modeFlags) {
  pelRenderMethod* record = pelRenderMethodAt(method);
  if ((method & ~PEL_METHOD_MASK) || !record) return 0;
  pelPolygon.ringHead = head;
  pelPolygon.vertexCount = static_cast<uint32_t>(count);
  pelPolygon.flags = method + modeFlags;
  pelCurrentMethodCode = record->code;
  pelCurrentMethod = record;
  return pelCurrentPolyRoutine(head, pelPolygon.flags);
}

int32_t pelSubmitShapePolygon(uint32_t colourWord, uint32_t normalIndex, uint32_t methodWord,
                              pelVertex* const* vertices, int32_t count) {
  const uint32_t method = methodWord + pelState.methodBits;
  const pelRenderMethod* group = pelRenderMethodAt(methodWord);
  // Every check comes before the first write, so a refused polygon leaves the current-polygon
  // record and the vertices as they were.
  if ((method & ~PEL_METHOD_MASK) || !pelRenderMethodAt(method) || !group || count < 1) return 0;
  // The low byte is the palette index and the upper 24 bits the true colour: 0x11223305 gives 5
  // and 0x112233.
  pelPolygon.colour8 = colourWord & 0xFF;
  pelPolygon.colour32 = colourWord >> 8;
  pelPolygon.pickId = static_cast<int32_t>(normalIndex);
  pelLightNormalIndex = normalIndex;

  // The highest method value, 0x3FE0, gives 15, the last of the 16 sets.
  const pelAttributeSet* set = pelAttributeSets[methodWord >> 10];
  // Bits 16 to 18 of the code give the number of attribute words per vertex, read from the record
  // without the current method bits.
  const uint32_t perVertex = (group->code >> 16) & 7;
  if (set && perVertex) {
    pelPolygon.texture8 = set->texture8;
    pelPolygon.texture32 = set->texture32;
    // Runs on across the vertices. With 2 words per vertex and 5 values, the third vertex gets
    // only value 4 and its second attribute keeps its old content.
    uint32_t next = 0;
    for (int32_t i = 0; i < count; ++i)
      for (uint32_t k = 0; k < perVertex && next < set->valueCount; ++k, ++next)
        std::memcpy(&vertices[i]->attributes[k], set->values + 4 * next, sizeof(int32_t));
  }
  pelLinkRing(vertices, count);
  return pelEnterPolygon(vertices[0], count, method, PEL_POLY_CAMERA_WHOLE + PEL_POLY_SHADED);
}

}  // extern "C"

// The clip hook and the nozzle hook.
#include "engine/units/effects/shape_hooks.h"

#include <cstring>

#include "engine/objects/vector_maths.h"
#include "pel/pel.h"

namespace {

// Clip hook: its kind row, the draw and polygon functions it calls, and the
// level of the object being drawn (world y x 256).
pelKindFunctions clipRow;
pelKindObjectFn clipHeldDraw;
pelPolyRoutine clipHeldPolygon;
int32_t clipLevel;

// The copies of a polygon's vertices in world space and the two vertices
// made on the level. A polygon of more vertices, or with more below the
// level, is not drawn: nothing may be written past the scratch.
constexpr int kScratch = 64;
constexpr uint32_t kMostVertices = kScratch - 2;
constexpr int kMostBelow = 32;
pelVertex scratch[kScratch];

constexpr uint32_t kMethodGouraudOnly = 0x80;
constexpr uint32_t kAttributeWordsCleared = 5;
constexpr uint32_t kAttributeWordsMoved = 3;

// Nozzle hook.
pelKindFunctions nozzleRow;
pelKindObjectFn nozzleHeldDraw;

// World positions in 1/256 units take 32 bits only near the origin; like
// the library's own words they wrap, and the round trip back to view space
// and the differences between neighbours undo the wrap.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
int32_t Difference(int32_t a, int32_t b) { return Wrap(int64_t{a} - b); }
int32_t CameraFixed(int axis) { return Wrap(int64_t{pelState.cameraPosition[axis]} * 256); }

// View space (8 fraction bits) to world space in 1/256 units and back.
void ToWorld(pelVertex* v, const int32_t* toWorld) {
  int32_t p[3] = {v->x, v->y, v->z};
  PELROTATEVECTOR(p, toWorld);
  v->x = Wrap(int64_t{p[0]} + CameraFixed(0));
  v->y = Wrap(int64_t{p[1]} + CameraFixed(1));
  v->z = Wrap(int64_t{p[2]} + CameraFixed(2));
}
void ToView(pelVertex* v) {
  int32_t p[3] = {Difference(v->x, CameraFixed(0)), Difference(v->y, CameraFixed(1)),
                  Difference(v->z, CameraFixed(2))};
  PELROTATEVECTOR(p, pelState.cameraMatrix);
  v->x = p[0];
  v->y = p[1];
  v->z = p[2];
}

// The word between a and b at the fraction t of the way from a.
int32_t Between(int32_t a, int32_t b, float t) {
  return Wrap(int64_t{a} + static_cast<int32_t>(static_cast<float>(Difference(b, a)) * t));
}

void Link(pelVertex* a, pelVertex* b) {
  a->next = b;
  b->previous = a;
}

// Hands a ring to the held polygon routine, which is the library's polygon
// function while it runs.
int32_t DrawHeld(pelVertex* ring, uint32_t count, uint32_t flags) {
  pelVertex* v = ring;
  for (uint32_t i = 0; i < count; ++i, v = v->next)
    for (uint32_t k = 0; k < kAttributeWordsCleared; ++k) v->attributes[k] &= 0x00FFFFFF;
  pelPolygon.ringHead = ring;
  _pelrender_function.drawPoly = clipHeldPolygon;
  const int32_t result = clipHeldPolygon(ring, flags & ~PEL_POLY_SHADED);
  _pelrender_function.drawPoly = shapeClipPolygon_;
  return result;
}

// Takes the row of an object for a hook: the first object's row is copied
// and its draw function held; every object then uses the hook's row.
void Hook(pelObject* object, pelKindFunctions* row, pelKindObjectFn* held, pelKindObjectFn draw) {
  if (!object->internal || !object->internal->kind) return;
  if (!*held) {
    *row = *object->internal->kind;
    *held = row->draw;
    row->draw = draw;
  }
  object->internal->kind = row;
}

}  // namespace

extern "C" {

void shapeSetClipHook_(pelObject* object, int32_t level) {
  if (!object) return;
  Hook(object, &clipRow, &clipHeldDraw, shapeClipDraw_);
  if (object->internal) PELMEMSETTYPE(object->internal, static_cast<uint32_t>(level) * 256u);
  for (pelObject* child = object->firstChild; child; child = child->nextSibling) shapeSetClipHook_(child, level);
}

void shapeClipDraw_(pelObject* object) {
  const pelPolyRoutine remembered = _pelrender_function.drawPoly;
  if (remembered != shapeClipPolygon_) clipHeldPolygon = remembered;
  _pelrender_function.drawPoly = shapeClipPolygon_;
  clipLevel = static_cast<int32_t>(PELMEMTYPE(object->internal));
  if (clipHeldDraw) clipHeldDraw(object);
  _pelrender_function.drawPoly = remembered;
}

// The polygon routine that the render method's set-up and shading run in
// (the held routine) sees the cut ring: the method's set-up runs there on
// the vertices it draws.
int32_t shapeClipPolygon_(pelVertex* ring, uint32_t flags) {
  const uint32_t count = pelPolygon.vertexCount;
  if (count < 1 || count > kMostVertices) return 0;

  // Copies in world space, chained in ring order; which lie above the level.
  int32_t toWorld[9];
  matrixTranspose_(pelState.cameraMatrix, toWorld);
  pelVertex* lastAbove = nullptr;
  int below = 0;
  pelVertex* v = ring;
  for (uint32_t i = 0; i < count; ++i, v = v->next) {
    pelVertex* copy = &scratch[i];
    *copy = *v;
    ToWorld(copy, toWorld);
    if (i > 0) Link(&scratch[i - 1], copy);
    if (copy->y < clipLevel) {
      lastAbove = copy;
    } else {
      ++below;
    }
  }
  if (!lastAbove || below > kMostBelow) return 0;

  if ((flags & PEL_METHOD_MASK) == kMethodGouraudOnly) {
    flags &= ~kMethodGouraudOnly;
    pelPolygon.flags &= ~kMethodGouraudOnly;
    if (pelRenderMethod* method = pelRenderMethodAt(flags)) {
      pelCurrentMethod = method;
      pelCurrentMethodCode = method->code;
    }
  }
  if (below == 0) return clipHeldPolygon == shapeClipPolygon_ ? 0 : DrawHeld(ring, count, flags);

  // The polygon is convex, so the vertices below form one run: from the last
  // vertex above, the first and last of them.
  Link(&scratch[count - 1], &scratch[0]);
  pelVertex* first = nullptr;
  pelVertex* last = nullptr;
  for (v = lastAbove->next; v != lastAbove; v = v->next) {
    if (v->y < clipLevel) {
      if (first) break;
      continue;
    }
    if (!first) first = v;
    last = v;
  }
  pelVertex* cutIn = &scratch[count];
  pelVertex* cutOut = &scratch[count + 1];
  *cutIn = *first;
  clipVertexToLevel_(cutIn, first->previous, flags);
  *cutOut = *last;
  clipVertexToLevel_(cutOut, last->next, flags);
  pelVertex* before = first->previous;
  pelVertex* after = last->next;
  Link(before, cutIn);
  Link(cutIn, cutOut);
  Link(cutOut, after);

  const uint32_t drawn = count + 2 - static_cast<uint32_t>(below);
  v = before;
  for (uint32_t i = 0; i < drawn; ++i, v = v->next) {
    ToView(v);
    if (v->z > PEL_NEAR_Z) pelProjectVertex(v);
  }
  pelPolygon.vertexCount = drawn;
  if (clipHeldPolygon == shapeClipPolygon_) return 0;
  return DrawHeld(before, drawn, flags);
}

void clipVertexToLevel_(pelVertex* below, const pelVertex* above, uint32_t) {
  const float d = static_cast<float>(Difference(below->y, above->y));
  const float t = d != 0.0f ? static_cast<float>(Difference(clipLevel, above->y)) / d : 0.0f;
  below->y = clipLevel;
  below->x = Between(above->x, below->x, t);
  below->z = Between(above->z, below->z, t);
  for (uint32_t k = 0; k < kAttributeWordsMoved; ++k)
    below->attributes[k] = Between(above->attributes[k], below->attributes[k], t);
}

void shapeSetNozzleHook_(pelObject* object) {
  if (object) Hook(object, &nozzleRow, &nozzleHeldDraw, shapeNozzleDraw_);
}

void shapeNozzleDraw_(pelObject* object) {
  if (!nozzleHeldDraw) return;
  auto* shape = static_cast<uint8_t*>(object->shape);
  if (shape && PELMEMSIZE(shape) >= NOZZLE_SHAPE_BYTES) {
    const uint32_t word = object->data;
    const int64_t n = word & 0xFF;
    for (int i = 0; i < NOZZLE_POINT_COUNT; ++i) {
      for (int axis = 0; axis < 2; ++axis) {  // z stays as it is
        const uint32_t at = static_cast<uint32_t>(12 * i + 4 * axis);
        const int64_t a = static_cast<int32_t>(pelGet32(shape + NOZZLE_FRAME_A + at));
        const int64_t b = static_cast<int32_t>(pelGet32(shape + NOZZLE_FRAME_B + at));
        pelPut32(shape + NOZZLE_POINTS + at, static_cast<uint32_t>(a + (((b - a) * n) >> 8)));
      }
    }
    const uint32_t m = (word >> 8) & 0xFF;
    uint32_t hot = 178, cool = 164;
    if (m < 128) {
      hot = m + 50;
      cool = 50;
    } else if (m < 242) {
      cool = m - 78;
    }
    pelPut32(shape + NOZZLE_GLOW, hot << 16);
    pelPut32(shape + NOZZLE_GLOW + 8, cool << 16);
    pelPut32(shape + NOZZLE_GLOW + 16, cool << 16);
  }
  nozzleHeldDraw(object);
}

void shapeResetNozzleHook_(void) { nozzleHeldDraw = nullptr; }

}  // extern "C"

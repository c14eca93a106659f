// The generic filler's dispatcher and polygon walk: from a ring of vertices to
// the filled polygon. Cheap rejections come first (near-plane range, facing,
// bounds) and the shading runs after them, except for float attributes, whose
// preparation turns the shaded values into perspective-divided floats.
#include <algorithm>
#include <climits>
#include <vector>

#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/fill/edge_steppers.h"
#include "pel/fill/filler_work.h"
#include "pel/fill/generic_filler.h"
#include "pel/raster/polygon_routines.h"
#include "pel/scene/fixed_point.h"
#include "pel/shape/polygon.h"
#include "pel/shape/projection.h"

namespace {

using pel::filler::AsBits;
using pel::filler::AsFloat;
using pel::filler::ClipScreenEdge;
using pel::filler::Edge;
using pel::filler::work;

// Stepper indices from here on interpolate single floats.
constexpr uint32_t kFloatKind = 16;
// A side has at least this many edge records, and never more edges than the
// ring has vertices.
constexpr size_t kEdgeRecords = 6;

// The edge lists of the two sides, reused by every polygon; a ring with more
// vertices than any before makes them longer.
std::vector<pelEdge> pelLeftEdges(kEdgeRecords);
std::vector<pelEdge> pelRightEdges(kEdgeRecords);

template <typename Visit>
void ForEachVertex(Visit visit) {
  pelVertex* v = work.head;
  for (int32_t k = 0; k < work.count; ++k, v = v->next) visit(v);
}

int32_t AttributeSlots() { return static_cast<int32_t>(work.stepperIndex & 7); }

// The shading decided for the polygon, at most once; polygon-state word 2
// becomes the shade level 0-63 of the intensity it gives.
void RunPendingShading() {
  if (!work.pending) return;
  const pelSetUpFn shade = work.pending;
  work.pending = nullptr;
  pelPolygon.shade = static_cast<uint32_t>(shade(work.head)) >> 2;
}

// Word 5 = q = 2^28 / z as a single float, and every interpolated attribute
// times q, from its integer value or from the float it already holds.
void MakePerspective(bool fromFloats) {
  const double scale = pelFloatConstants.textureScale;
  const int32_t slots = AttributeSlots();
  ForEachVertex([&](pelVertex* v) {
    const float q = static_cast<float>(scale / v->z);
    v->reciprocalDepth = AsBits(q);
    for (int32_t s = 0; s < slots; ++s) {
      const double value = fromFloats ? double{AsFloat(v->attributes[s])} : static_cast<double>(v->attributes[s]);
      v->attributes[s] = AsBits(static_cast<float>(value * q));
    }
  });
}

// A ring that crosses the near plane: shaded first, so that the new vertices
// take their share of the light, then clipped, prepared and projected.
bool ClipAtNearPlane() {
  RunPendingShading();
  const int32_t slots = AttributeSlots();
  if (work.stepperIndex >= kFloatKind) {
    ForEachVertex([&](pelVertex* v) {
      for (int32_t s = 0; s < slots; ++s) v->attributes[s] = AsBits(static_cast<float>(v->attributes[s]));
    });
    if (!pel::filler::ClipNearFloats(pelFillNearPlane, slots)) return false;
    MakePerspective(true);
  } else {
    if (!pel::filler::ClipNearIntegers(pelFillNearPlane, slots)) return false;
    if (work.stepperIndex >= 8) PELSETVERTEXRECIPROCALS(work.count, work.head);
  }
  pelProjectVertexList(work.head, work.count);
  return true;
}

void Measure() {
  work.minX = work.minY = INT32_MAX;
  work.maxX = work.maxY = INT32_MIN;
  ForEachVertex([&](pelVertex* v) {
    work.minX = std::min(work.minX, v->screenX);
    work.maxX = std::max(work.maxX, v->screenX);
    work.minY = std::min(work.minY, v->screenY);
    work.maxY = std::max(work.maxY, v->screenY);
  });
}

// The first vertex in ring order with the least y.
pelVertex* TopVertex() {
  pelVertex* top = work.head;
  ForEachVertex([&](pelVertex* v) {
    if (v->screenY < top->screenY) top = v;
  });
  return top;
}

// Facing, bounds, shading and the clip rectangle, then render-function slot 4.
int32_t FillRing() {
  // Clockwise on the screen (y downwards) is front-facing; collinear passes.
  const pelVertex* a = work.head;
  const pelVertex* b = a->next;
  const pelVertex* c = b->next;
  auto d = [](int32_t p, int32_t q) { return int64_t{pel::Sub32(p, q)}; };
  if (d(c->screenX, b->screenX) * d(a->screenY, b->screenY) - d(a->screenX, b->screenX) * d(c->screenY, b->screenY) < 0)
    return 0;

  Measure();
  const pelClipRect clip = pel::filler::ClipAreaOnScreen();
  // A ring whose least y is the clip bottom has no scanline inside the clip
  // rectangle; drawn, a ring lying on that row would fill the row below it.
  if (work.minY >= clip.bottom || work.maxX < clip.left || work.minX > clip.right || work.maxY < clip.top) return 0;
  RunPendingShading();

  const int32_t slots = AttributeSlots();
  const bool reciprocal = work.stepperIndex & 8;
  if (clip.top > work.minY && !ClipScreenEdge(Edge::kTop, clip.top, slots, reciprocal)) return 0;
  if (clip.right < work.maxX && !ClipScreenEdge(Edge::kRight, clip.right, slots, reciprocal)) return 0;
  if (clip.left > work.minX && !ClipScreenEdge(Edge::kLeft, clip.left, slots, reciprocal)) return 0;
  if (clip.bottom < work.maxY && !ClipScreenEdge(Edge::kBottom, clip.bottom, slots, reciprocal)) return 0;
  if (work.count < 3) return 0;

  pelVertex* top = TopVertex();
  return _pelrender_function.rasterisePoly(top, work.stepperIndex | pel::filler::lastFlags, top->screenY, work.maxY);
}

int32_t Dispatch(pelVertex* head, uint32_t stepperIndex, uintptr_t parameter, pelSpanFn spanRoutine, uint32_t flags) {
  work.head = head;
  work.span = spanRoutine;
  work.parameter = parameter;
  work.stepperIndex = stepperIndex & 0x1F;
  pel::filler::ResetClipping();
  pelFillRowPitch = static_cast<int32_t>(pelScreen.pitch << pelPixelDepthIndex);

  bool prepared = false;
  if (flags & PEL_FILL_CAMERA_SPACE) {
    int32_t minZ = INT32_MAX, maxZ = INT32_MIN;
    ForEachVertex([&](pelVertex* v) {
      minZ = std::min(minZ, v->z);
      maxZ = std::max(maxZ, v->z);
    });
    if (minZ > PEL_NEAR_Z) {
      // The submitter has projected every vertex.
    } else if (pelFillNearPlane >= maxZ) {
      return 0;
    } else if (pelFillNearPlane <= minZ) {
      pelProjectVertexList(work.head, work.count);
    } else {
      if (!ClipAtNearPlane()) return 0;
      prepared = true;
    }
  }
  if (!prepared && work.stepperIndex >= kFloatKind) {
    RunPendingShading();
    if (work.stepperIndex >= kFloatKind) MakePerspective(false);
  }
  return FillRing();
}

}  // namespace

extern "C" {

int32_t pelDispatchPolygon(pelVertex* head, uint32_t stepperIndex, uintptr_t parameter, pelSpanFn spanRoutine,
                           uint32_t flags) {
  const int32_t result = Dispatch(head, stepperIndex, parameter, spanRoutine, flags);
  // The shading of a rejected polygon is not left for the next one.
  work.pending = nullptr;
  return result;
}

int32_t pelWalkPolygonGeneric(pelVertex* top, uint32_t stepperWord, int32_t, int32_t) {
  const uint32_t w = stepperWord & 0x1F;
  const pelSpanStepperFn stepper = pelSpanSteppers[w];
  if (!stepper || !work.span) return 0;
  const size_t room = std::max(kEdgeRecords, static_cast<size_t>(work.count));
  if (pelLeftEdges.size() < room) {
    pelLeftEdges.resize(room);
    pelRightEdges.resize(room);
  }
  const int32_t capacity = static_cast<int32_t>(pelLeftEdges.size());
  pelFillLeastX = work.minX;
  pelFillGreatestX = work.maxX;
  const int32_t left = pelLeftEdgeBuilders[w](top, pelLeftEdges.data(), capacity);
  if (!left) return 0;
  const int32_t right = pelRightEdgeBuilders[w](top, pelRightEdges.data(), capacity);
  if (!right) return 0;

  pelPolygon.colour8 = static_cast<uint32_t>(work.parameter);
  pelScanline = top->screenY;
  uint8_t* row = pelScreen.pixels + intptr_t{top->screenY} * pelFillRowPitch;
  stepper(pelLeftEdges.data(), pelRightEdges.data(), std::min(left, right), row, work.span);
  return 1;
}

void PELSETVERTEXRECIPROCALS(int32_t count, pelVertex* first) {
  constexpr int64_t kDividend = (int64_t{1} << 36) - 1;
  pelVertex* v = first;
  for (int32_t k = 0; k < count; ++k, v = v->next)
    v->reciprocalDepth = v->z >= 16 ? static_cast<int32_t>(static_cast<uint32_t>(kDividend / v->z)) : -1;
}
void _pelSetVertexReciprocals(int32_t count, pelVertex* first) { PELSETVERTEXRECIPROCALS(count, first); }

}  // extern "C"

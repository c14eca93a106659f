// Drawing one shape object or node-list shape: the view-volume test, the
// object placed in camera space with its lights, the level of detail, and
// the run of the level's chunks.
#include <algorithm>
#include <iterator>

#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/scene/maths.h"
#include "pel/scene/shape_services.h"
#include "pel/shape/draw_state.h"
#include "pel/shape/draw_statistics.h"
#include "pel/shape/lighting.h"
#include "pel/shape/polygon.h"

namespace pel {
namespace {

// The depth metric that the level thresholds are given in: the depth scaled
// to a screen 400 rows high.
constexpr int64_t kMetricRows = 400;

// Clears the vertex counter and the accumulators for the object to come.
void ClearObjectCounts() {
  pelDrawStats.vertexCount = 0;
  std::fill(std::begin(pelDrawStats.objectCounts), std::end(pelDrawStats.objectCounts), 0u);
}

// The object in camera space: its vertex slots in the shared buffers from
// the vertex base on, its lights in its axes, its combined matrix. False when
// its slots cannot be had.
bool BeginObject(pelObject* object, uint8_t* image, uint32_t slots, const ViewBox& box) {
  const uint32_t base = pelPolygon.vertexBase;
  if (!GrowSharedBuffers(uint64_t{base} + slots)) return false;
  drawState.object = object;
  drawState.image = image;
  drawState.node = nullptr;
  std::copy(std::begin(box.sums), std::end(box.sums), drawState.cameraSum);
  drawState.vertices = static_cast<pelVertex*>(pelState.vertexBuffer) + base;
  drawState.litFlags = pelState.vertexFlags + base;
  drawState.vertexSlots = slots;
  PlaceLightsForObject(object);
  int32_t* world = object->internal->worldMatrix;
  PELMATRIXMULTIPLY(drawState.combined, pelState.cameraMatrix, world);
  PublishPlacement();
  pelState.objectMatrix = world;
  pelCurrentObject = object;
  return true;
}

// The end of the object: its accumulators join the totals, and no normals
// are current until the next object (a polygon of _pelDrawPoly is lit as if
// its normal were zero).
void FinishObject() {
  for (int i = 0; i < 4; ++i) pelDrawStats.totals[i] += pelDrawStats.objectCounts[i];
  drawState.vertexNormals = nullptr;
  drawState.faceNormals = nullptr;
  drawState.vertexNormalCount = 0;
}

// The level block of the level that the forced detail, or else the depth,
// chooses; null when the object is not drawn: it has no levels, or lies
// beyond the last threshold.
uint8_t* ChooseLevel(uint8_t* image, int32_t depth) {
  uint8_t* const list = image + PEL_SHAPE_LEVEL_LIST;
  uint32_t count = 0;
  while (pelGet32(list + count * PEL_SHAPE_LEVEL_ENTRY_BYTES) != PEL_SHAPE_END) ++count;
  if (count == 0) return nullptr;
  uint32_t chosen = 0;
  if (pelState.forcedDetail > 0) {
    chosen = std::min(static_cast<uint32_t>(pelState.forcedDetail), count) - 1;
  } else if (depth >= 0) {
    if (pelScreen.height == 0) return nullptr;
    const int64_t metric = int64_t{depth} * kMetricRows / pelScreen.height;
    while (chosen < count &&
           static_cast<int32_t>(pelGet32(list + chosen * PEL_SHAPE_LEVEL_ENTRY_BYTES)) < metric)
      ++chosen;
    if (chosen == count) return nullptr;
  }
  uint8_t* entry = list + chosen * PEL_SHAPE_LEVEL_ENTRY_BYTES;
  return entry + static_cast<int32_t>(pelGet32(entry + 4));
}

}  // namespace

void PublishPlacement() {
  std::copy(std::begin(drawState.combined), std::end(drawState.combined), pelDrawStats.objectMatrix);
  std::copy(std::begin(drawState.cameraSum), std::end(drawState.cameraSum), pelDrawStats.objectPosition);
}

}  // namespace pel

extern "C" {

void pelDrawShape(pelObject* object) {
  pel::ClearObjectCounts();
  pel::drawState.methodBits = pelState.methodBits;
  std::fill(std::begin(pelAttributeSets), std::end(pelAttributeSets), nullptr);
  auto* image = static_cast<uint8_t*>(object->shape);
  if (!image || !object->internal) return;
  const uint32_t slots = pelGet32(image + PEL_SHAPE_VERTEX_COUNT);
  pel::ViewBox box;
  if (slots == 0 || !pel::InViewVolume(object, &box)) return;
  // The object is placed, with its lights, before its level is chosen: an
  // object beyond its last threshold still leaves them placed.
  if (!pel::BeginObject(object, image, slots, box)) return;
  uint8_t* block = pel::ChooseLevel(image, box.depth);
  if (!block) {
    pel::FinishObject();
    return;
  }
  const auto offset = static_cast<uint32_t>(block - image);
  pel::drawState.vertexNormals = static_cast<pelNormal*>(pelShapeReference(image, offset + PEL_LEVEL_VERTEX_NORMALS));
  pel::drawState.vertexNormalCount = pelGet32(block + PEL_LEVEL_VERTEX_COUNT);
  pel::drawState.faceNormals = static_cast<pelNormal*>(pelShapeReference(image, offset + PEL_LEVEL_FACE_NORMALS));
  pel::RunStream(block + PEL_LEVEL_CHUNKS);
  pel::FinishObject();
}

void pelDrawNodeShape(pelObject* object) {
  pel::ClearObjectCounts();
  pel::drawState.methodBits = pelState.methodBits;
  const auto* shape = static_cast<const pelNodeShape*>(object->shape);
  if (!shape || !shape->list || !object->internal) return;
  const pelNodeList* list = shape->list;
  pel::ViewBox box;
  if (!pel::InViewVolume(object, &box) || !pel::BeginObject(object, nullptr, list->vertexCount, box)) return;
  pel::drawState.vertexNormals = list->vertexNormals;
  pel::drawState.vertexNormalCount = list->vertexNormals ? list->vertexCount : 0;
  pel::drawState.faceNormals = list->faceNormals;
  pel::RunNodes(list->first);
  pel::FinishObject();
}

void PELSETFORCEDDETAIL(int32_t level) { pelState.forcedDetail = level; }
void _pelSetForcedDetail(int32_t level) { PELSETFORCEDDETAIL(level); }

void PELDISABLEEFFOBJ(void) { pelState.effectsDisabled = 1; }
void _pelDisableEffObj(void) { PELDISABLEEFFOBJ(); }

}  // extern "C"

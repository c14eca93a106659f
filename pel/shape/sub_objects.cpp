// The chunks that reach named objects from the one being drawn: SubObject
// draws a child inside its parent, Oscillator moves a field of a child back
// and forth.
#include <cstring>

#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/scene/draw_list.h"
#include "pel/scene/fixed_point.h"
#include "pel/scene/object_internal.h"
#include "pel/shape/draw_state.h"
#include "pel/shape/draw_statistics.h"
#include "pel/shape/lighting.h"
#include "pel/shape/polygon.h"
#include "pel/shape/shape_image.h"

namespace pel {
namespace {

constexpr uint32_t kSizedChunkHead = 8;  // type and size words

// The save stack holds, per nesting level, the drawing state and then the
// parameter record of every light.
size_t RecordBytes() { return sizeof(ObjectDrawState) + sizeof(pelLightParams) * pelState.lightCount; }

uint8_t* StackRecord(uint32_t level) { return static_cast<uint8_t*>(pelState.subObjectStack) + level * RecordBytes(); }

pelLightParams* LightParams(uint32_t i) { return LightParamsOf(pelState.lightList[i]); }

void SaveState(uint8_t* record) {
  ObjectDrawState state = drawState;
  state.counts[0] = pelDrawStats.vertexCount;
  std::memcpy(state.counts + 1, pelDrawStats.objectCounts, sizeof pelDrawStats.objectCounts);
  state.range = pelState.range;
  state.negativeRange = pelState.negativeRange;
  state.objectMatrix = pelState.objectMatrix;
  state.currentObject = pelCurrentObject;
  std::memcpy(record, &state, sizeof state);
  for (uint32_t i = 0; i < pelState.lightCount; ++i)
    if (const pelLightParams* p = LightParams(i))
      std::memcpy(record + sizeof state + i * sizeof *p, p, sizeof *p);
}

void RestoreState(const uint8_t* record) {
  std::memcpy(&drawState, record, sizeof drawState);
  PublishPlacement();
  pelDrawStats.vertexCount = drawState.counts[0];
  std::memcpy(pelDrawStats.objectCounts, drawState.counts + 1, sizeof pelDrawStats.objectCounts);
  pelState.range = drawState.range;
  pelState.negativeRange = drawState.negativeRange;
  pelState.objectMatrix = drawState.objectMatrix;
  pelCurrentObject = drawState.currentObject;
  for (uint32_t i = 0; i < pelState.lightCount; ++i)
    if (pelLightParams* p = LightParams(i))
      std::memcpy(p, record + sizeof drawState + i * sizeof *p, sizeof *p);
}

// An object that is being drawn already, the one drawing, or one of its
// ancestors: drawing it as a sub-object could only come back to the chunk
// that asked for it, for ever.
bool Reentrant(const pelObject* child) {
  for (const pelObject* up = drawState.object; up; up = up->parent)
    if (up == child) return true;
  for (uint32_t level = 0; level < pelPolygon.nesting; ++level) {
    ObjectDrawState saved;
    std::memcpy(&saved, StackRecord(level), sizeof saved);
    if (saved.object == child) return true;
  }
  return false;
}

// The child's vertex slots follow the parent's; the child's draw may grow
// the shared buffers, so the parent's references are worked out again.
void DrawSubObject(pelObject* child, pelKindObjectFn draw) {
  const uint32_t added = drawState.vertexSlots;
  const uint32_t level = pelPolygon.nesting;
  const uint32_t needed = static_cast<uint32_t>((level + 1) * RecordBytes());
  if (!pelState.subObjectStack) PELMEMSETAREA(PEL_AREA_DRAWING);
  pelState.subObjectStack = _pelMemReAlloc(pelState.subObjectStack, needed);

  pelPolygon.vertexBase += added;
  SaveState(StackRecord(level));
  pelPolygon.nesting = level + 1;
  draw(child);
  pelPolygon.nesting = level;
  pelTakeOutOfDrawList(child);
  RestoreState(StackRecord(level));
  pelPolygon.vertexBase -= added;
  drawState.vertices = static_cast<pelVertex*>(pelState.vertexBuffer) + pelPolygon.vertexBase;
  drawState.litFlags = pelState.vertexFlags + pelPolygon.vertexBase;
}

// The child's name ends inside the chunk (checked when the shape was
// located; a node list's builder keeps to it).
pelObject* NamedChild(uint8_t* chunk) {
  return PELFINDOBJECT(drawState.object, reinterpret_cast<const char*>(chunk + kSizedChunkHead));
}

}  // namespace

Step RunSubObject(uint8_t* chunk) {
  pelObject* child = NamedChild(chunk);
  if (!child) return kNextStep;
  const pelKindObjectFn draw = KindRow(child).draw;
  if (draw && !Reentrant(child)) DrawSubObject(child, draw);
  return kNextStep;
}

// The field is a byte position in the child's record: x, y and z (0, 4, 8)
// or the three 16-bit angles (12, 14, 16). The step is kept in the chunk, so
// every object of the shape moves its child in step.
Step RunOscillator(uint8_t* chunk) {
  if (pelState.effectsDisabled) return kNextStep;
  const uint32_t size = pelGet32(chunk + 4);
  if (size < kSizedChunkHead + kOscillatorTail) return kNextStep;
  pelObject* child = NamedChild(chunk);
  if (!child) return kNextStep;
  uint8_t* tail = chunk + size - kOscillatorTail;
  const uint32_t field = pelGet32(tail);
  int32_t* position = nullptr;
  uint16_t* angle = nullptr;
  switch (field) {
    case 0: position = &child->x; break;
    case 4: position = &child->y; break;
    case 8: position = &child->z; break;
    case 12: angle = &child->pitch; break;
    case 14: angle = &child->yaw; break;
    case 16: angle = &child->roll; break;
    default: return kNextStep;
  }
  const auto minimum = static_cast<int32_t>(pelGet32(tail + 4));
  const auto maximum = static_cast<int32_t>(pelGet32(tail + 8));
  const auto step = static_cast<int32_t>(pelGet32(tail + 12));
  const int32_t current = position ? *position : static_cast<int16_t>(*angle);
  int32_t value = Add32(current, step);
  if (value < minimum || value >= maximum) {
    value = value < minimum ? minimum : maximum;
    pelPut32(tail + 12, static_cast<uint32_t>(Neg32(step)));
  }
  if (position) *position = value;
  else *angle = static_cast<uint16_t>(value);
  return kNextStep;
}

}  // namespace pel

// The chunk interpreter: the runners of located chunk streams and of node
// lists, the routine table by chunk type, and the chunks that steer drawing
// or set state for the chunks after them.
#include "pel/core/state.h"
#include "pel/fill/colour_tables.h"
#include "pel/raster/polygon_routines.h"
#include "pel/scene/fixed_point.h"
#include "pel/shape/draw_state.h"
#include "pel/shape/draw_statistics.h"
#include "pel/shape/polygon.h"
#include "pel/shape/projection.h"
#include "pel/shape/shape_image.h"

namespace pel {

ObjectDrawState drawState;

namespace {

// Calls may nest this deep; a deeper Call is passed over, so that a group
// that calls itself still comes to an end.
constexpr int kMaxCallDepth = 32;
// A stream that jumps back into itself would run for ever: an object's draw
// ends after this many chunks, far more than any model runs.
constexpr uint32_t kMaxChunkSteps = 1u << 20;
constexpr uint32_t kShadeTableRestore = 2;
constexpr uint32_t kMethodVariantRestore = 0xFFFFFFFFu;

// The attribute sets the chunks give, by number; set 10 is reached only as
// the second name of set 9.
pelAttributeSet g_sets[PEL_ATTRIBUTE_SET_COUNT];

Step Next(uint8_t*) { return kNextStep; }
Step End(uint8_t*) { return {Flow::kEnd, nullptr}; }
Step Jump(uint8_t*) { return {Flow::kJump, nullptr}; }
Step Call(uint8_t*) { return {Flow::kCall, nullptr}; }
Step Holds(bool holds) { return holds ? kNextStep : Step{Flow::kSkip, nullptr}; }

bool Compare(uint32_t op, uint32_t value, uint32_t operand) {
  const auto v = static_cast<int32_t>(value), o = static_cast<int32_t>(operand);
  switch (op) {
    case 0: return (value & operand) != 0;
    case 1: return value == operand;
    case 2: return v > o;
    case 3: return v < o;
    case 4: return v >= o;
    case 5: return v <= o;
    case 6: return value != operand;
    default: return true;  // no such operator (node lists are not checked)
  }
}

// Operators 8-14 compare a bit field of the value: shifted left by operand
// bits 16-23, then right by bits 24-31, its low 16 bits against the
// operand's.
Step VariableTest(uint8_t* chunk) {
  const uint32_t op = ChunkWord(chunk, 4), operand = ChunkWord(chunk, 8), value = drawState.object->data;
  if (op < 8) return Holds(Compare(op, value, operand));
  const uint32_t field = ((value << ((operand >> 16) & 31)) >> ((operand >> 24) & 31)) & 0xFFFF;
  return Holds(Compare(op - 8, field, operand & 0xFFFF));
}

Step DepthTest(uint8_t* chunk) {
  const auto depth = static_cast<uint32_t>(Low32(drawState.cameraSum[2] >> 16));
  return Holds(Compare(ChunkWord(chunk, 4), depth, ChunkWord(chunk, 8)));
}

int64_t Cross(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
  return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
}

bool Facing(uint32_t slotA, uint32_t slotC, const pelVertex& a, const pelVertex& b, const pelVertex& c) {
  if (a.z < PEL_NEAR_Z || b.z < PEL_NEAR_Z || c.z < PEL_NEAR_Z) return Cross(a.x, a.y, b.x, b.y, c.x, c.y) >= 0;
  // A triangle seen edge on from the side has no screen area: camera space
  // decides then.
  if (c.screenX == a.screenX && b.screenX == a.screenX) return Cross(a.z, a.y, b.z, b.y, c.z, c.y) >= 0;
  if (b.screenY == a.screenY && c.screenY == a.screenY) return Cross(a.z, a.x, b.z, b.x, c.z, c.x) >= 0;
  const int64_t cross = Cross(a.screenX, a.screenY, b.screenX, b.screenY, c.screenX, c.screenY);
  return cross > 0 || (cross == 0 && slotA >= slotC);
}

Step FacingTest(uint8_t* chunk) {
  const uint32_t a = ChunkWord(chunk, 4), b = ChunkWord(chunk, 8), c = ChunkWord(chunk, 12);
  const pelVertex *va = VertexAt(a), *vb = VertexAt(b), *vc = VertexAt(c);
  if (!va || !vb || !vc) return kNextStep;
  return Holds(Facing(a, c, *va, *vb, *vc));
}

Step Vertices(uint8_t* chunk) {
  if (pelVertexBlockHook hook = _pelrender_function.vertexBlockHook)
    return {Flow::kAt, static_cast<const uint8_t*>(hook(chunk))};
  const uint32_t first = ChunkWord(chunk, 4), count = ChunkWord(chunk, 8);
  if (uint64_t{first} + count > drawState.vertexSlots) return kNextStep;
  const int32_t* m = drawState.combined;
  const uint8_t* model = chunk + 12;
  for (uint32_t slot = first; slot < first + count; ++slot, model += 12) {
    pelVertex* v = drawState.vertices + slot;
    v->slot = slot;
    drawState.litFlags[slot] = 0;
    const int64_t p[3] = {2 * int64_t{static_cast<int32_t>(pelGet32(model))},
                          2 * int64_t{static_cast<int32_t>(pelGet32(model + 4))},
                          2 * int64_t{static_cast<int32_t>(pelGet32(model + 8))}};
    int32_t* out[3] = {&v->x, &v->y, &v->z};
    for (int r = 0; r < 3; ++r)
      *out[r] = Low32((p[0] * m[r * 3] + p[1] * m[r * 3 + 1] + p[2] * m[r * 3 + 2] + drawState.cameraSum[r]) >> 8);
    pelProjectVertex(v);
  }
  pelDrawStats.vertexCount += count;
  return kNextStep;
}

// Sets 3, 5, 7 and 9 also serve as sets 4, 6, 8 and 10. Word 0 of the values
// leads to a texture item's references (node lists hold the textures in the
// node); the values that follow are handed out to the polygons' vertices.
Step AttributeSet(uint8_t* chunk) {
  const uint32_t number = ChunkWord(chunk, 4), count = ChunkWord(chunk, 8);
  if (number >= PEL_ATTRIBUTE_SET_COUNT || count == 0) return kNextStep;
  pelAttributeSet& set = g_sets[number];
  set = {};
  if (drawState.image) {
    const uint32_t item = ChunkWord(chunk, 12);
    set.texture8 = pelShapeReference(drawState.image, item);
    set.texture32 = pelShapeReference(drawState.image, item + 4);
  } else if (drawState.node && drawState.node->textures) {
    set.texture8 = drawState.node->textures[0];
    set.texture32 = drawState.node->textures[1];
  }
  set.values = chunk + 16;
  set.valueCount = count - 1;
  pelAttributeSets[number] = &set;
  if (number % 2 == 1 && number >= 3) pelAttributeSets[number + 1] = &set;
  return kNextStep;
}

Step SpanParameters(uint8_t* chunk) {
  const uint32_t b = ChunkWord(chunk, 8), c = ChunkWord(chunk, 12);
  pelPolygon.spanA = static_cast<int32_t>(ChunkWord(chunk, 4));
  pelPolygon.spanB = static_cast<int32_t>(b);
  pelPolygon.spanC = static_cast<int32_t>(c);
  pelPolygon.spanBUp8 = static_cast<int32_t>(b << 8);
  pelPolygon.spanCUp8 = static_cast<int32_t>(c << 8);
  pelPolygon.spanBDown8 = static_cast<int32_t>(b >> 8);
  pelPolygon.spanCDown8 = static_cast<int32_t>(c >> 8);
  return kNextStep;
}

Step MethodVariant(uint8_t* chunk) {
  const uint32_t value = ChunkWord(chunk, 4);
  if (value == kMethodVariantRestore) pelState.methodBits = drawState.methodBits;
  else pelState.methodBits = (pelState.methodBits & ~kLitVariants) | value;
  return kNextStep;
}

// True colour uses the library's two fixed tables, 8-bit pixels the two the
// game's renderer supplies; value 0 takes the second of either pair.
Step ShadeTable(uint8_t* chunk) {
  const uint32_t value = ChunkWord(chunk, 4);
  if (value == kShadeTableRestore) {
    pelState.methodBits = drawState.methodBits;
    return kNextStep;
  }
  pelState.methodBits |= kShadeTableBit;
  pelShadeOffset = 0;
  if (pelPixelDepthIndex != 0) {
    pelLevelTable = value == 0 ? &pelDarkenTable[0][0] : &pelBrightenTable[0][0];
    pelLevelTableRows = 16;
  } else {
    pelLevelTable = pelShapeShadeTables[value == 0 ? 1 : 0];
    pelLevelTableRows = 256;
  }
  return kNextStep;
}

}  // namespace

const ChunkRoutine kChunkRoutines[PEL_CHUNK_TYPE_COUNT] = {
    End,          Vertices,       AttributeSet,   RunPolygon,       Next,           Next,
    Next,         Next,           VariableTest,   FacingTest,       DepthTest,      Jump,
    Call,         Next,           Next,           Next,             RunStipple,     RunSprite,
    RunMappedPolygon, RunLine,    RunLitLine,     RunPoint,         SpanParameters, MethodVariant,
    RunSubObject, ShadeTable,     RunFixedSprite, RunOscillator,    Next,
};

// A located stream's Jump and Call hold the image offset of their target.
// The word that ends the stream ends the object wherever drawing meets it.
void RunStream(uint8_t* at) {
  uint8_t* returns[kMaxCallDepth];
  int depth = 0;
  for (uint32_t steps = 0; steps < kMaxChunkSteps; ++steps) {
    const uint32_t type = pelGet32(at);
    if (type >= PEL_CHUNK_TYPE_COUNT) return;
    const Step step = kChunkRoutines[type](at);
    uint8_t* next = at + pelChunkBytes(at);
    switch (step.flow) {
      case Flow::kNext: at = next; break;
      case Flow::kSkip: at = next + kSkippedChunkBytes; break;
      case Flow::kJump: at = drawState.image + ChunkWord(at, 4); break;
      case Flow::kCall:
        if (depth == kMaxCallDepth) {
          at = next;
        } else {
          returns[depth++] = next;
          at = drawState.image + ChunkWord(at, 4);
        }
        break;
      case Flow::kEnd:
        if (depth == 0) return;
        at = returns[--depth];
        break;
      case Flow::kAt:
        // A device's vertex-block hook that gives no place to go on from
        // ends the object.
        if (!step.at) return;
        at = const_cast<uint8_t*>(step.at);
        break;
    }
  }
}

// In a node list Jump and Call lead to the node they name, and a failed test
// steps over the next node.
void RunNodes(const pelNode* node) {
  const pelNode* returns[kMaxCallDepth];
  int depth = 0;
  for (uint32_t steps = 0; node && steps < kMaxChunkSteps; ++steps) {
    drawState.node = node;
    Flow flow = Flow::kNext;
    if (node->type == PEL_NODE_FUNCTION) {
      if (node->function) node->function(node);
    } else if (node->type >= 0 && node->type < static_cast<int32_t>(PEL_CHUNK_TYPE_COUNT) && node->chunk) {
      flow = kChunkRoutines[node->type](node->chunk).flow;
    }
    switch (flow) {
      case Flow::kNext:
      case Flow::kAt: node = node->next; break;
      case Flow::kSkip: node = node->next ? node->next->next : nullptr; break;
      case Flow::kJump: node = node->target; break;
      case Flow::kCall:
        if (depth == kMaxCallDepth) {
          node = node->next;
        } else {
          returns[depth++] = node->next;
          node = node->target;
        }
        break;
      case Flow::kEnd: node = depth ? returns[--depth] : nullptr; break;
    }
  }
}

}  // namespace pel

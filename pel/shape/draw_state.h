// The working state of object drawing, shared by the object draws, the chunk
// routines and the lighting. It describes the one object being drawn; a
// sub-object saves it and puts it back around the child's draw.
#pragma once

#include <cstdint>

#include "pel/scene/object.h"
#include "pel/shape/object_draw.h"
#include "pel/shape/shape.h"
#include "pel/shape/vertex.h"

namespace pel {

struct ObjectDrawState {
  pelObject* object;          // the object being drawn, or the last one drawn
  uint32_t methodBits;        // the current method bits when its draw began
  int64_t cameraSum[3];       // its camera-space position, 16 fraction bits
  int32_t combined[9];        // camera matrix x its world matrix
  pelVertex* vertices;        // its first vertex record in the shared buffer
  uint8_t* litFlags;          // its first lit flag
  uint32_t vertexSlots;       // the slots it owns from `vertices` on
  pelNormal* vertexNormals;   // the current level's tables; null when none
  uint32_t vertexNormalCount;
  pelNormal* faceNormals;
  uint8_t* image;             // the located shape image; null for a node list
  const pelNode* node;        // the node being run (node lists)
  // Saved with the state only: what lives in the library's own records
  // while the object is drawn.
  uint32_t counts[5];         // the vertex counter and the four accumulators
  int32_t range, negativeRange;
  int32_t* objectMatrix;
  pelObject* currentObject;
};

extern ObjectDrawState drawState;

// Copies the placement of the object being drawn, its combined matrix and
// camera-space position, into the draw-statistics block, where a render
// device's own vertex transform reads it through the library table.
void PublishPlacement();

// A word of a chunk.
inline uint32_t ChunkWord(const uint8_t* chunk, uint32_t offset) { return pelGet32(chunk + offset); }

// Method bits that chunks set and read: the lit variants, which a
// MethodVariant replaces, and the shade-table bit of a ShadeTable.
constexpr uint32_t kLitVariants = 0xC0;
constexpr uint32_t kShadeTableBit = 0x200;

// How drawing goes on after a chunk.
enum class Flow : uint8_t {
  kNext,  // the chunk that follows
  kSkip,  // the chunk after the 8-byte chunk that follows (a test that failed)
  kJump,  // the target of a Jump
  kCall,  // the target of a Call, coming back after the chunk at its End
  kEnd,   // back to the innermost Call, or the end of the object
  kAt,    // the position in `at` (a vertex-block hook's answer)
};
struct Step {
  Flow flow;
  const uint8_t* at;
};
constexpr Step kNextStep = {Flow::kNext, nullptr};

// A chunk routine: draws or does what the chunk at `chunk` says. Routines are
// indexed by chunk type. The chunk is writable: an Oscillator keeps its step
// in it.
typedef Step (*ChunkRoutine)(uint8_t* chunk);
extern const ChunkRoutine kChunkRoutines[PEL_CHUNK_TYPE_COUNT];

// The routines, by the file that holds them.
Step RunPolygon(uint8_t* chunk);
Step RunMappedPolygon(uint8_t* chunk);
Step RunSprite(uint8_t* chunk);
Step RunFixedSprite(uint8_t* chunk);
Step RunLine(uint8_t* chunk);
Step RunLitLine(uint8_t* chunk);
Step RunPoint(uint8_t* chunk);
Step RunSubObject(uint8_t* chunk);
Step RunOscillator(uint8_t* chunk);
Step RunStipple(uint8_t* chunk);

// Runs a located chunk stream from `first` to its End, or to the word that
// ends the stream; and a node list from its first node.
void RunStream(uint8_t* first);
void RunNodes(const pelNode* first);

// The vertex record of a slot of the object being drawn, or null for a slot
// it does not own.
inline pelVertex* VertexAt(uint32_t slot) {
  return slot < drawState.vertexSlots ? drawState.vertices + slot : nullptr;
}

// The view-volume test of an object: its camera-space position and the box
// its bounding sphere projects to.
struct ViewBox {
  int64_t sums[3];  // camera-space x, y, z with 16 fraction bits
  int32_t depth;    // z in whole units
  int32_t left, right, top, bottom;
};
// True, with the box filled, when the object's bounding sphere may be seen.
bool InViewVolume(const pelObject* object, ViewBox* box);

// Grows the shared vertex buffers to at least `slots` vertex records, lit
// flags and normal accumulators. Sub-objects stack their slots after their
// parents'; false, growing nothing, beyond what the buffers can address.
constexpr uint64_t kMaxSharedSlots = 1u << 24;
bool GrowSharedBuffers(uint64_t slots);

}  // namespace pel

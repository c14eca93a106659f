// Reading a shape image: chunk layouts, items and the side table. Shared by the
// check, the locating and the operations on located shapes.
#pragma once

#include <cstdint>

#include "pel/shape/shape.h"

namespace pel {

// How a chunk type's length is found.
enum class ChunkLength : uint8_t {
  kMissing,  // no such chunk type
  kFixed,    // `bytes`
  kCounted,  // `bytes` + `perCount` x the count word at `countAt`
  kSized,    // the size word at +4
};
struct ChunkLayout {
  ChunkLength length;
  uint8_t bytes;  // fixed bytes; for counted and sized chunks the words that precede the data
  uint8_t countAt;
  uint8_t perCount;
};
extern const ChunkLayout kChunkLayouts[PEL_CHUNK_TYPE_COUNT];

// Bytes of the chunk at `chunk` whose layout allows it, in 64 bits so that a
// count read from a file cannot wrap.
uint64_t ChunkBytes64(const ChunkLayout& layout, const uint8_t* chunk);

// The tracked block's size: the bytes of the shape image.
uint32_t ImageBytes(const void* image);

// One item of the item list, read with every field inside the item and the
// item inside the image.
struct ShapeItem {
  uint32_t offset;  // of the item in the image
  uint32_t type;    // PEL_SHAPE_END for the word that ends the list
  uint32_t size;
  const char* fileName;      // texture and child items
  const char* pointName;     // child and point items
  const uint8_t* placement;  // x, y, z, then three angles (child and point items)
};
// Reads the item at `offset` of the image; null, or what is wrong with it.
const char* ReadShapeItem(const uint8_t* image, uint32_t imageBytes, uint32_t offset, ShapeItem* item);

// Calls `visit(item)` for every item of a checked image's list.
template <typename Visit>
void ForEachItem(const void* shape, Visit visit) {
  const auto* image = static_cast<const uint8_t*>(shape);
  const uint32_t bytes = ImageBytes(shape);
  if (bytes < PEL_SHAPE_HEADER_BYTES) return;
  ShapeItem item;
  for (uint32_t at = pelGet32(image + PEL_SHAPE_ITEM_LIST);; at += item.size) {
    if (ReadShapeItem(image, bytes, at, &item) || item.type == PEL_SHAPE_END) return;
    visit(item);
  }
}

// Calls `visit(block)` with the address of every level block of a checked
// image, finest first.
template <typename Visit>
void ForEachLevel(uint8_t* image, Visit visit) {
  for (uint8_t* entry = image + PEL_SHAPE_LEVEL_LIST; pelGet32(entry) != PEL_SHAPE_END;
       entry += PEL_SHAPE_LEVEL_ENTRY_BYTES)
    visit(entry + static_cast<int32_t>(pelGet32(entry + 4)));
}

// Calls `visit(chunk, type)` for every chunk of a located level block, stepping
// over each by its size.
template <typename Visit>
void ForEachChunk(uint8_t* block, Visit visit) {
  for (uint8_t* chunk = block + PEL_LEVEL_CHUNKS; pelGet32(chunk) != PEL_SHAPE_END; chunk += pelChunkBytes(chunk))
    visit(chunk, pelGet32(chunk));
}

// What a test chunk that fails steps over: the chunk after it, which is
// always 8 bytes.
constexpr uint32_t kSkippedChunkBytes = 8;
// An Oscillator ends with four words: field, minimum, maximum, step.
constexpr uint32_t kOscillatorTail = 16;

// The side table of a located image: a block in the shapes' area attached to
// the image and marked with this type word.
constexpr uint32_t kSideTableType = 0x53494445;  // "SIDE"

}  // namespace pel

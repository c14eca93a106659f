// Reading a shape image: chunk lengths, the items, the side table, and the
// header and item-list queries of the scene objects.
#include "pel/shape/shape_image.h"

#include <cstring>

#include "pel/core/memory.h"

namespace pel {

namespace {

constexpr ChunkLayout Missing() { return {ChunkLength::kMissing, 0, 0, 0}; }
constexpr ChunkLayout Fixed(uint8_t bytes) { return {ChunkLength::kFixed, bytes, 0, 0}; }
constexpr ChunkLayout Counted(uint8_t bytes, uint8_t countAt, uint8_t perCount) {
  return {ChunkLength::kCounted, bytes, countAt, perCount};
}
constexpr ChunkLayout Sized() { return {ChunkLength::kSized, 8, 4, 0}; }

// The padded length of a string of `length` characters and its terminator.
uint32_t Padded(size_t length) { return static_cast<uint32_t>((length + 1 + 3) & ~size_t{3}); }

// The string at `from` of the item, terminated before `limit`; null when not.
const char* StringIn(const uint8_t* item, uint32_t from, uint32_t limit) {
  if (from >= limit) return nullptr;
  return std::memchr(item + from, 0, limit - from) ? reinterpret_cast<const char*>(item + from) : nullptr;
}

}  // namespace

const ChunkLayout kChunkLayouts[PEL_CHUNK_TYPE_COUNT] = {
    Fixed(4),             // End
    Counted(12, 8, 12),   // Vertices: first slot, n, n x (x, y, z)
    Counted(12, 8, 4),    // AttributeSet: set, n, n values
    Counted(20, 16, 4),   // Polygon: normal, method, colour, n, n indices
    Missing(), Missing(), Missing(), Missing(),
    Fixed(12),            // VariableTest
    Fixed(16),            // FacingTest
    Fixed(12),            // DepthTest
    Fixed(8),             // Jump
    Fixed(8),             // Call
    Missing(), Missing(), Missing(),
    Fixed(16),            // Stipple
    Fixed(16),            // Sprite
    Counted(12, 4, 4),    // MappedPolygon: n, normal, n indices
    Fixed(16),            // Line
    Fixed(24),            // LitLine
    Fixed(12),            // Point
    Fixed(16),            // SpanParameters
    Fixed(8),             // MethodVariant
    Sized(),              // SubObject
    Fixed(8),             // ShadeTable
    Fixed(16),            // FixedSprite
    Sized(),              // Oscillator
    Fixed(8),             // ModulationSwitch
};

uint64_t ChunkBytes64(const ChunkLayout& layout, const uint8_t* chunk) {
  switch (layout.length) {
    case ChunkLength::kCounted:
      return layout.bytes + uint64_t{layout.perCount} * pelGet32(chunk + layout.countAt);
    case ChunkLength::kSized:
      return pelGet32(chunk + 4);
    default:
      return layout.bytes;
  }
}

uint32_t ImageBytes(const void* image) { return pelHeaderOf(image)->requestedSize; }

const char* ReadShapeItem(const uint8_t* image, uint32_t imageBytes, uint32_t offset, ShapeItem* item) {
  *item = ShapeItem{offset, PEL_SHAPE_END, 0, nullptr, nullptr, nullptr};
  if (offset > imageBytes || imageBytes - offset < 4) return "the item list runs past the image";
  const uint8_t* at = image + offset;
  item->type = pelGet32(at);
  if (item->type == PEL_SHAPE_END) return nullptr;
  if (imageBytes - offset < 8) return "an item runs past the image";
  item->size = pelGet32(at + PEL_ITEM_SIZE);
  if (item->size == 0) return "an item has the size 0";
  if (item->size > imageBytes - offset) return "an item runs past the image";
  if (item->type >= PEL_ITEM_TYPE_COUNT) return "an item type is unknown";

  if (item->type == PEL_ITEM_TEXTURE) {
    item->fileName = StringIn(at, PEL_TEXTURE_NAME, item->size);
    return item->fileName ? nullptr : "a texture name is not ended inside its item";
  }
  // Child and point items: names, then the placement in the last 24 bytes.
  if (item->size < PEL_ITEM_PLACEMENT_BYTES) return "an item is too short for its placement";
  const uint32_t named = item->size - PEL_ITEM_PLACEMENT_BYTES;
  uint32_t pointAt = PEL_POINT_NAME;
  if (item->type == PEL_ITEM_CHILD) {
    item->fileName = StringIn(at, PEL_CHILD_FILE, named);
    if (!item->fileName) return "a child's file name is not ended inside its item";
    pointAt = PEL_CHILD_FILE + Padded(std::strlen(item->fileName));
  }
  item->pointName = StringIn(at, pointAt, named);
  if (!item->pointName) return "a point name is not ended inside its item";
  item->placement = at + named;
  return nullptr;
}

}  // namespace pel

extern "C" {

uint32_t pelChunkBytes(const uint8_t* chunk) {
  return static_cast<uint32_t>(pel::ChunkBytes64(pel::kChunkLayouts[pelGet32(chunk)], chunk));
}

void** pelShapeSlots(const void* shape) {
  void* side = pelHeaderOf(shape)->attached;
  return side && PELMEMTYPE(side) == pel::kSideTableType ? static_cast<void**>(side) : nullptr;
}

void* pelShapeReference(const void* shape, uint32_t offset) {
  return pelShapeSlots(shape)[pelGet32(static_cast<const uint8_t*>(shape) + offset)];
}

int32_t pelShapeMaxExtent(const void* shape) {
  if (pel::ImageBytes(shape) < PEL_SHAPE_HEADER_BYTES) return 0;
  return static_cast<int32_t>(pelGet32(static_cast<const uint8_t*>(shape) + PEL_SHAPE_MAX_EXTENT));
}

void* pelShapeInfo(void* shape) {
  if (pel::ImageBytes(shape) < PEL_SHAPE_HEADER_BYTES) return nullptr;
  const uint32_t offset = pelGet32(static_cast<const uint8_t*>(shape) + PEL_SHAPE_INFO);
  return offset < pel::ImageBytes(shape) ? static_cast<uint8_t*>(shape) + offset : nullptr;
}

bool pelFindShapePoint(const void* shape, const char* name, int32_t position[3], uint16_t angles[3]) {
  bool found = false;
  pel::ForEachItem(shape, [&](const pel::ShapeItem& item) {
    if (found || !item.pointName || std::strcmp(item.pointName, name) != 0) return;
    for (int i = 0; i < 3; ++i) {
      position[i] = static_cast<int32_t>(pelGet32(item.placement + 4 * i));
      angles[i] = static_cast<uint16_t>(pelGet32(item.placement + 12 + 4 * i));
    }
    found = true;
  });
  return found;
}

}  // extern "C"

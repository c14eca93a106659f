// The least that scene objects need of shapes until the shape format and
// object drawing provide it: loading through the typed loader, header fields
// and named points read in place, no child objects, no extra locks, and
// drawing that draws nothing.
#include "pel/scene/shape_services.h"

#include <cstring>

#include "pel/core/memory.h"
#include "pel/io/resources.h"
#include "pel/raster/polygon_routines.h"

namespace {

// Shape header fields.
constexpr uint32_t kMaxExtentOffset = 0x20;
constexpr uint32_t kItemListOffset = 0x30;
constexpr uint32_t kInfoOffset = 0x34;
constexpr uint32_t kHeaderSize = 0x40;

// Item list: type and size words, then the item's own fields; child and point
// items end with six 32-bit words (position, then angles).
constexpr uint32_t kItemEnd = 0xFFFFFFFFu;
constexpr uint32_t kChildItem = 1;
constexpr uint32_t kPointItem = 2;
constexpr uint32_t kPlacementSize = 6 * sizeof(int32_t);

uint32_t ReadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Bytes of a shape block; a shape is a tracked block.
uint32_t ShapeSize(const void* shape) { return pelHeaderOf(shape)->requestedSize; }

// The padded string at `offset` of an item of `size` bytes: its length, or -1
// when it is not terminated inside the item.
int64_t StringIn(const uint8_t* item, uint32_t offset, uint32_t size) {
  if (offset >= size) return -1;
  const void* end = std::memchr(item + offset, 0, size - offset);
  return end ? static_cast<const uint8_t*>(end) - (item + offset) : -1;
}

uint32_t Padded(int64_t length) { return static_cast<uint32_t>((length + 1 + 3) & ~int64_t{3}); }

}  // namespace

extern "C" {

// Shapes go through the typed loader, shared by name.
__attribute__((weak)) void* PELSHAPELOAD(const char* name) {
  return pelTypedLoad(&pelLoaderTypes[PEL_LOADER_SHAPE], name);
}
__attribute__((weak)) void* _pelShapeLoad(const char* name) { return PELSHAPELOAD(name); }

int32_t pelShapeMaxExtent(const void* shape) {
  if (ShapeSize(shape) < kHeaderSize) return 0;
  return static_cast<int32_t>(ReadU32(static_cast<const uint8_t*>(shape) + kMaxExtentOffset));
}

void* pelShapeInfo(void* shape) {
  if (ShapeSize(shape) < kHeaderSize) return nullptr;
  const uint32_t offset = ReadU32(static_cast<const uint8_t*>(shape) + kInfoOffset);
  return offset < ShapeSize(shape) ? static_cast<uint8_t*>(shape) + offset : nullptr;
}

bool pelFindShapePoint(const void* shape, const char* name, int32_t position[3], uint16_t angles[3]) {
  const uint32_t size = ShapeSize(shape);
  if (size < kHeaderSize) return false;
  const auto* base = static_cast<const uint8_t*>(shape);
  uint32_t at = ReadU32(base + kItemListOffset);
  while (at <= size - 8) {
    const uint8_t* item = base + at;
    const uint32_t type = ReadU32(item);
    const uint32_t itemSize = ReadU32(item + 4);
    if (type == kItemEnd || itemSize < 8 || itemSize > size - at) return false;
    int64_t nameAt = -1;
    if (type == kPointItem) {
      nameAt = 8;
    } else if (type == kChildItem) {
      const int64_t fileLength = StringIn(item, 12, itemSize);
      if (fileLength >= 0) nameAt = 12 + Padded(fileLength);
    }
    if (nameAt >= 0 && itemSize >= kPlacementSize) {
      const uint32_t namedBytes = itemSize - kPlacementSize;
      const int64_t length = StringIn(item, static_cast<uint32_t>(nameAt), namedBytes);
      if (length >= 0 && std::strcmp(reinterpret_cast<const char*>(item + nameAt), name) == 0) {
        const uint8_t* placement = item + namedBytes;
        for (int i = 0; i < 3; ++i) {
          position[i] = static_cast<int32_t>(ReadU32(placement + 4 * i));
          angles[i] = static_cast<uint16_t>(ReadU32(placement + 12 + 4 * i));
        }
        return true;
      }
    }
    at += itemSize;
  }
  return false;
}

void pelCreateShapeChildren(const char*, pelObject*) {}
void pelLockShape(void*) {}
void pelReleaseShape(void*) {}
bool pelShapeLockOn = true;

void pelDrawShape(pelObject*) {}
void pelDrawNodeShape(pelObject*) {}

pelPolyRoutine pelMainPolyRoutine(void) { return _pelrender_function.drawPoly; }
pelPolyRoutine pelOutlinePolyRoutine(void) { return pelDrawPolyOutline; }

}  // extern "C"

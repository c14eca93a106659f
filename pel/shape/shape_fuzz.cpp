// Fuzz target of the shape loader: the input is served as every .3DW file, so
// a shape object is made of it (check, locating, textures, child objects that
// name the same bytes), then the located image is walked the way drawing and
// the colour passes walk it, locked, released and freed. A located image that
// breaks what the check promises stops the run.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "pel/pel.h"
#include "pel/shape/shape_image.h"

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;
size_t g_position = 0;

bool IsShapeName(const char* name) {
  const size_t length = std::strlen(name);
  return length >= 4 && strcasecmp(name + length - 4, ".3DW") == 0;
}

// One file at a time is open: the input, under any .3DW name.
pelHandle Open(const char* name, int32_t mode) {
  if (mode != 0 || !IsShapeName(name)) return 0;
  g_position = 0;
  return 1;
}
int32_t Close(pelHandle) { return 0; }
pelHandle Create(const char*) { return 0; }
int32_t Read(pelHandle, void* buffer, uint32_t count) {
  const size_t n = count < g_size - g_position ? count : g_size - g_position;
  if (n) std::memcpy(buffer, g_data + g_position, n);
  g_position += n;
  return static_cast<int32_t>(n);
}
int32_t Write(pelHandle, const void*, uint32_t) { return 0; }
int32_t Seek(pelHandle, int32_t offset, int32_t origin) {
  g_position = origin == 0 ? static_cast<size_t>(offset) : g_position;
  return static_cast<int32_t>(g_position);
}
int32_t Size(pelHandle) { return static_cast<int32_t>(g_size); }
int32_t Exists(const char* name) { return IsShapeName(name); }

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

// What drawing reads of a located level: chunk types with routines, chunks
// inside the image, targets and indices inside their tables.
void WalkLevel(uint8_t* image, uint8_t* block) {
  const uint32_t bytes = pel::ImageBytes(image);
  const uint32_t vertexSlots = pelGet32(block + PEL_LEVEL_VERTEX_COUNT);
  const auto* faceTable = pelShapeReference(image, static_cast<uint32_t>(block - image) + PEL_LEVEL_FACE_NORMALS);
  const uint32_t faceSlots = pelHeaderOf(faceTable)->requestedSize / sizeof(pelNormal);
  pel::ForEachChunk(block, [&](uint8_t* chunk, uint32_t type) {
    Require(type < PEL_CHUNK_TYPE_COUNT && pel::kChunkLayouts[type].length != pel::ChunkLength::kMissing);
    Require(pelChunkBytes(chunk) >= 4 && chunk + pelChunkBytes(chunk) + 4 <= image + bytes);
    if (type == PEL_CHUNK_JUMP || type == PEL_CHUNK_CALL) {
      const uint32_t target = pelGet32(chunk + 4);
      Require(target + 4 <= bytes && pelGet32(image + target) < PEL_CHUNK_TYPE_COUNT);
    } else if (type == PEL_CHUNK_POLYGON) {
      Require(pelGet32(chunk + 4) < faceSlots && pelGet32(chunk + 8) < PEL_METHOD_RECORD_COUNT);
      for (uint32_t i = 0; i < pelGet32(chunk + 16); ++i) Require(pelGet32(chunk + 20 + 4 * i) < vertexSlots);
    } else if (type == PEL_CHUNK_ATTRIBUTE_SET) {
      Require(pelShapeReference(image, pelGet32(chunk + 12)) != nullptr);
    }
  });
}

void Exercise(pelObject* object) {
  auto* image = static_cast<uint8_t*>(object->shape);
  int32_t position[3];
  uint16_t angles[3];
  pelFindShapePoint(image, "GUN", position, angles);
  pelShapeMaxExtent(image);
  pelShapeInfo(image);
  if (pelGet32(image + PEL_SHAPE_VERTEX_COUNT) != 0)
    pel::ForEachLevel(image, [&](uint8_t* block) { WalkLevel(image, block); });
  pelLockShape(image);
  pelReleaseShape(image);
}

void SetUp() {
  _pelRestoreAll();
  _pelInitSystem(std::malloc, std::free, PELLOADFILE);
  _pelSetFileFunctions(Open, Close, Create, Read, Write, Seek, Size, Exists);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_data = data;
  g_size = size;
  SetUp();
  if (pelObject* object = _pelLoad("FUZZ\\SHAPE.3DW")) {
    for (pelObject* o = object; o; o = o->firstChild) Exercise(o);
    _pelFreeObject(object);
    _pelMemFree(object);
  }
  _pelRestoreAll();
  return 0;
}

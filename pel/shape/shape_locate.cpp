// Locating a shape: the loader's parse operation for .3DW files. The image is
// checked, then turned in place into its working form: textures loaded,
// normal tables made, references resolved and face and vertex normals
// computed once.
#include <cstring>

#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/io/resources.h"
#include "pel/shape/draw_state.h"
#include "pel/shape/normals.h"
#include "pel/shape/shape_check.h"
#include "pel/shape/shape_image.h"
#include "pel/shape/shape_paths.h"
#include "pel/shape/vertex.h"

namespace {

void* AllocZeroed(int32_t area, uint32_t bytes) {
  pelState.areaSelector = static_cast<uint32_t>(area) << 3;
  void* block = PELMEMALLOC(bytes);
  std::memset(block, 0, bytes);
  return block;
}

class Locator {
 public:
  Locator(uint8_t* image, const char* key, void** slots) : image_(image), key_(key), slots_(slots) {}

  // Texture items load their textures (an empty shape loads none); child
  // items get the slot of the shape their objects will load.
  void LocateItems(bool textures) {
    pel::ForEachItem(image_, [&](const pel::ShapeItem& item) {
      if (item.type == PEL_ITEM_TEXTURE && textures)
        LocateTexture(item);
      else if (item.type == PEL_ITEM_CHILD)
        pelPut32(image_ + item.offset + PEL_CHILD_SHAPE, NextSlot());
    });
  }

  void LocateLevels() {
    pel::ForEachLevel(image_, [&](uint8_t* block) { LocateLevel(block); });
  }

 private:
  uint32_t NextSlot() { return next_++; }

  // A texture that cannot be loaded, or whose path does not fit the path
  // buffer, is replaced by the placeholder of its depth.
  void LocateTexture(const pel::ShapeItem& item) {
    char path[pel::kShapePathBytes];
    void* texture8 = nullptr;
    void* texture32 = nullptr;
    if (pel::ShapeItemPath(path, key_, item.fileName)) {
      texture8 = _pelTextureLoad(path);
      texture32 = _pelTextureTgaLoad(path);
    }
    const uint32_t slot = NextSlot();
    slots_[slot] = texture8 ? texture8 : pelPlaceholder8();
    slots_[NextSlot()] = texture32 ? texture32 : pelPlaceholder32();
    pelPut32(image_ + item.offset + PEL_TEXTURE_REF8, slot);
    pelPut32(image_ + item.offset + PEL_TEXTURE_REF32, slot + 1);
  }

  void LocateLevel(uint8_t* block) {
    const uint32_t vertexSlots = pelGet32(block + PEL_LEVEL_VERTEX_COUNT);
    const uint32_t faceSlots = pelGet32(block + PEL_LEVEL_FACE_NORMALS);
    sums_ = static_cast<pelNormalSum*>(pelState.normalBuffer);
    vertices_ = static_cast<pelVertex*>(pelState.vertexBuffer);
    std::memset(sums_, 0, size_t{vertexSlots} * sizeof(pelNormalSum));
    auto* vertexNormals =
        static_cast<pelNormal*>(AllocZeroed(PEL_AREA_LOCATED, vertexSlots * sizeof(pelNormal)));
    faceNormals_ = static_cast<pelNormal*>(AllocZeroed(PEL_AREA_LOCATED, faceSlots * sizeof(pelNormal)));
    const uint32_t slot = NextSlot();
    slots_[slot] = vertexNormals;
    slots_[NextSlot()] = faceNormals_;
    pelPut32(block + PEL_LEVEL_VERTEX_NORMALS, slot);
    pelPut32(block + PEL_LEVEL_FACE_NORMALS, slot + 1);

    pel::ForEachChunk(block, [&](uint8_t* chunk, uint32_t type) { LocateChunk(chunk, type); });

    for (uint32_t s = vertexSlots; s-- > 0;) {
      int32_t normal[3];
      if (sums_[s].count && pel::VertexNormal(sums_[s], normal)) pel::StoreNormal(&vertexNormals[s], normal);
    }
  }

  // The type word already is the routine index; the steps below resolve the
  // words that hold references and compute the normals.
  void LocateChunk(uint8_t* chunk, uint32_t type) {
    switch (type) {
      case PEL_CHUNK_VERTICES: {
        const uint32_t first = pelGet32(chunk + 4), count = pelGet32(chunk + 8);
        for (uint32_t i = 0; i < count; ++i) vertices_[first + i].model = chunk + 12 + 12 * i;
        break;
      }
      case PEL_CHUNK_JUMP:
      case PEL_CHUNK_CALL:
        ResolveOffset(chunk + 4);
        break;
      case PEL_CHUNK_ATTRIBUTE_SET:
        ResolveOffset(chunk + 12);
        break;
      case PEL_CHUNK_POLYGON:
        pelPut32(chunk + 8, pelGet32(chunk + 8) / PEL_METHOD_RECORD_BYTES);
        LocateFace(pelGet32(chunk + 4), chunk + 20, pelGet32(chunk + 16));
        break;
      case PEL_CHUNK_MAPPED_POLYGON:
        LocateFace(pelGet32(chunk + 8), chunk + 12, pelGet32(chunk + 4));
        break;
      case PEL_CHUNK_LIT_LINE: {
        int32_t normal[3];
        StoreFaceNormal(pelGet32(chunk + 8), chunk + 12, normal);
        break;
      }
      default:
        break;
    }
  }

  // A self-relative offset becomes an offset from the image base.
  void ResolveOffset(uint8_t* word) {
    const uint64_t target = static_cast<uint64_t>(word - image_) + static_cast<int32_t>(pelGet32(word));
    pelPut32(word, static_cast<uint32_t>(target));
  }

  // The face normal of the first three listed vertices goes to its slot
  // unless the triangle has no area; every listed vertex accumulates it, the
  // zero vector of such a triangle included.
  void StoreFaceNormal(uint32_t normalIndex, const uint8_t* indices, int32_t normal[3]) {
    const uint8_t* corners[3];
    for (int i = 0; i < 3; ++i) corners[i] = vertices_[pelGet32(indices + 4 * i)].model;
    if (pel::FaceNormal(corners[0], corners[1], corners[2], normal))
      pel::StoreNormal(&faceNormals_[normalIndex], normal);
  }

  void LocateFace(uint32_t normalIndex, const uint8_t* indices, uint32_t count) {
    int32_t normal[3];
    StoreFaceNormal(normalIndex, indices, normal);
    for (uint32_t i = 0; i < count; ++i) {
      pelNormalSum& sum = sums_[pelGet32(indices + 4 * i)];
      sum.count++;
      sum.x = static_cast<int32_t>(static_cast<uint32_t>(sum.x) + static_cast<uint32_t>(normal[0]));
      sum.y = static_cast<int32_t>(static_cast<uint32_t>(sum.y) + static_cast<uint32_t>(normal[1]));
      sum.z = static_cast<int32_t>(static_cast<uint32_t>(sum.z) + static_cast<uint32_t>(normal[2]));
    }
  }

  uint8_t* image_;
  const char* key_;
  void** slots_;
  uint32_t next_ = 0;
  pelVertex* vertices_ = nullptr;
  pelNormalSum* sums_ = nullptr;
  pelNormal* faceNormals_ = nullptr;
};

}  // namespace

namespace pel {

// The shared buffers grow to the largest count seen and never shrink.
bool GrowSharedBuffers(uint64_t slots) {
  if (slots > kMaxSharedSlots) return false;
  const auto grow = [](void* buffer, uint64_t bytes) {
    if (!buffer) pelState.areaSelector = PEL_AREA_DRAWING << 3;
    return _pelMemReAlloc(buffer, static_cast<uint32_t>(bytes));
  };
  pelState.vertexFlags = static_cast<uint8_t*>(grow(pelState.vertexFlags, slots + 4));
  pelState.vertexBuffer = grow(pelState.vertexBuffer, slots * sizeof(pelVertex));
  pelState.normalBuffer = grow(pelState.normalBuffer, slots * sizeof(pelNormalSum));
  return true;
}

}  // namespace pel

extern "C" {

void* PELLOCATESHAPE(void* file, const char* key) {
  auto* image = static_cast<uint8_t*>(file);
  const pel::ShapeCheck check = pel::CheckShape(image, pel::ImageBytes(image));
  if (check.fault) {
    if (pelState.flags & PEL_FLAG_TRACE_ON)
      _pelDebugText("PELLOCATESHAPE : Refused \"%s\": %s", key ? key : "", check.fault);
    PELMEMFREE(image);
    return nullptr;
  }
  void** slots = nullptr;
  if (check.slotCount) {
    slots = static_cast<void**>(AllocZeroed(PEL_AREA_SHAPES, check.slotCount * sizeof(void*)));
    PELMEMSETTYPE(slots, pel::kSideTableType);
    pelHeaderOf(image)->attached = slots;
  }
  Locator locator(image, key, slots);
  const uint32_t vertexCount = pelGet32(image + PEL_SHAPE_VERTEX_COUNT);
  if (vertexCount == 0) {
    locator.LocateItems(false);
    return image;
  }

  if (pelState.flags & PEL_FLAG_TRACE_ON) _pelDebugText("PELLOCATESHAPE : Parsing Shape");
  pelState.traceLevel--;
  pel::GrowSharedBuffers(vertexCount);
  locator.LocateItems(true);
  locator.LocateLevels();
  pelState.traceLevel++;
  return image;
}

void* PELSHAPELOAD(const char* name) { return pelTypedLoad(&pelLoaderTypes[PEL_LOADER_SHAPE], name); }
void* _pelShapeLoad(const char* name) { return PELSHAPELOAD(name); }

}  // extern "C"

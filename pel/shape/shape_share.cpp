// Sharing a located shape: the extra locks each holder takes on the blocks the
// image owns (textures and normal tables), their release, and the child
// objects that every object of the shape gets.
#include <cstring>

#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/scene/object.h"
#include "pel/shape/shape_image.h"
#include "pel/shape/shape_paths.h"

namespace pel {

bool ShapeItemPath(char* out, const char* key, const char* name) {
  const char* slash = key ? std::strrchr(key, '\\') : nullptr;
  const size_t folder = slash ? static_cast<size_t>(slash - key) + 1 : 0;
  const size_t length = std::strlen(name);
  if (folder + length + 1 > kShapePathBytes) return false;
  if (folder) std::memcpy(out, key, folder);
  std::memcpy(out + folder, name, length + 1);
  return true;
}

namespace {

// Children of children are made as their shapes name them; a file that names
// itself, directly or through others, stops at this depth.
constexpr int kMaxChildDepth = 16;
int g_childDepth = 0;
// The child objects one top-level shape object may have in all, at every
// depth. A file that names itself (or others that name it back) several times
// would otherwise multiply its children at each level until memory runs out;
// a tree beyond this is refused.
constexpr int kMaxChildObjects = 256;
int g_childCount = 0;
bool g_tooManyChildren = false;

// Runs `apply` once for each lock a holder of the shape keeps on the blocks
// the image owns. Placeholder textures are never locked or freed; an 8-bit
// texture that is the copy attached to the 32-bit texture follows that
// texture's locks, so the 32-bit texture takes its lock instead. Child shapes
// are owned by the child objects, which lock and release them themselves.
template <typename Apply>
void ForEachOwnedLock(void* shape, Apply apply) {
  void** slots = pelShapeSlots(shape);
  auto* image = static_cast<uint8_t*>(shape);
  if (!slots || pelGet32(image + PEL_SHAPE_VERTEX_COUNT) == 0) return;
  ForEachItem(shape, [&](const ShapeItem& item) {
    if (item.type != PEL_ITEM_TEXTURE) return;
    void* texture8 = slots[pelGet32(image + item.offset + PEL_TEXTURE_REF8)];
    void* texture32 = slots[pelGet32(image + item.offset + PEL_TEXTURE_REF32)];
    if (texture8 != pelState.placeholder8)
      apply(texture32 && pelHeaderOf(texture32)->attached == texture8 ? texture32 : texture8);
    if (texture32 != pelState.placeholder32) apply(texture32);
  });
  ForEachLevel(image, [&](uint8_t* block) {
    apply(slots[pelGet32(block + PEL_LEVEL_VERTEX_NORMALS)]);
    apply(slots[pelGet32(block + PEL_LEVEL_FACE_NORMALS)]);
  });
}

// Frees the children made for an object, each with its own children first,
// giving back the lock each holds on its shape.
void FreeChildTree(pelObject* object) {
  while (pelObject* child = object->firstChild) {
    FreeChildTree(child);
    _pelFreeObject(child);  // detaches it too
    PELMEMFREE(child);
  }
}

}  // namespace

}  // namespace pel

extern "C" {

bool pelShapeLockOn = true;

void pelLockShape(void* shape) {
  if (shape) pel::ForEachOwnedLock(shape, [](void* block) { _pelMemLock(block); });
}

void pelReleaseShape(void* shape) {
  if (shape) pel::ForEachOwnedLock(shape, [](void* block) { PELMEMFREE(block); });
}

int32_t pelCreateShapeChildren(const char* shapeName, pelObject* object) {
  if (!object || !object->shape || pel::g_childDepth >= pel::kMaxChildDepth) return 1;
  void** slots = pelShapeSlots(object->shape);
  if (!slots) return 1;
  auto* image = static_cast<uint8_t*>(object->shape);
  const bool top = pel::g_childDepth == 0;
  if (top) {
    pel::g_childCount = 0;
    pel::g_tooManyChildren = false;
  }
  ++pel::g_childDepth;
  pel::ForEachItem(image, [&](const pel::ShapeItem& item) {
    char path[pel::kShapePathBytes];
    if (pel::g_tooManyChildren || item.type != PEL_ITEM_CHILD ||
        !pel::ShapeItemPath(path, shapeName, item.fileName))
      return;
    if (pel::g_childCount >= pel::kMaxChildObjects) {
      pel::g_tooManyChildren = true;
      return;
    }
    ++pel::g_childCount;
    pelObject* child = _pelLoad(path);
    if (!child) return;
    int32_t placement[6];
    for (int i = 0; i < 6; ++i) placement[i] = static_cast<int32_t>(pelGet32(item.placement + 4 * i));
    // The child holds its own lock on its shape, taken when it was loaded.
    pelShapeLockOn = false;
    const int32_t attached = _pelAttachObject(child, object, item.pointName, placement[0], placement[1],
                                              placement[2], placement[3], placement[4], placement[5]);
    pelShapeLockOn = true;
    // A child that cannot be attached under its point name (a name too long,
    // reserved or already used) would be left unattached, holding its shape;
    // the item keeps no reference to a shape that freeing it may release.
    if (!attached) {
      _pelFreeObject(child);
      PELMEMFREE(child);
      return;
    }
    slots[pelGet32(image + item.offset + PEL_CHILD_SHAPE)] = child->shape;
  });
  --pel::g_childDepth;
  if (!top || !pel::g_tooManyChildren) return 1;
  // The whole tree goes: the object is refused as a whole, not kept with
  // some of its children.
  pel::g_tooManyChildren = false;
  if (pelState.flags & PEL_FLAG_TRACE_ON)
    _pelDebugText("PELLOAD : Refused \"%s\": too many child objects", shapeName ? shapeName : "");
  pel::FreeChildTree(object);
  return 0;
}

}  // extern "C"

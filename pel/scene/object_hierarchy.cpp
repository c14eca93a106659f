// Scene objects: named children under a parent, and finding objects by path.
#include <cstring>

#include "pel/scene/object_internal.h"
#include "pel/scene/shape_services.h"

namespace {

// Maintains the tree of scene objects, in which a parent heads a doubly linked list of its
// children. Attaching names a child, links it and makes its placement parent-relative; detaching
// unlinks it and writes its world placement back into the record. Paths are resolved one name at a
// time over the same links.
constexpr size_t kNameSize = sizeof(pelObject::name);

// The name zero-padded to the 8 bytes of a record, or false when it is longer.
bool PadName(const char* name, size_t length, char (&padded)[kNameSize]) {
  // A name of exactly 8 characters fills the field and leaves no terminating zero, so stored names
  // must not be treated as C strings.
  if (length > kNameSize) return false;
  std::memset(padded, 0, kNameSize);
  std::memcpy(padded, name, length);
  return true;
}

// Comparing all 8 bytes is exact because both sides are zero-padded: "AB" does not match "ABC".
pelObject* ChildNamed(const pelObject* parent, const char (&padded)[kNameSize]) {
  for (pelObject* child = parent->firstChild; child; child = child->nextSibling)
    if (std::memcmp(child->name, padded, kNameSize) == 0) return child;
  return nullptr;
}

}  // namespace

extern "C" {

int32_t PELATTACHOBJECT(pelObject* child, pelObject* parent, const char* name, int32_t x, int32_t y,
                        int32_t z, int32_t pitch, int32_t yaw, int32_t roll) {
  char padded[kNameSize];
  // PELFINDOBJECT treats these two words as steps, so a child with such a name could not be
  // reached by path.
  if (std::strcmp(name, "PARENT") == 0 || std::strcmp(name, "MYSELF") == 0) return 0;
  // Every refusal comes before the first write, leaving both objects unchanged. A child that
  // already has a parent must be detached first.
  if (!PadName(name, std::strlen(name), padded) || child->parent || ChildNamed(parent, padded)) return 0;

  child->parent = parent;
  std::memcpy(child->name, padded, kNameSize);
  PELMOVETO(child, x, y, z);
  PELROTATETO(child, pitch, yaw, roll);
  // Cleared before the update below, so that it rebuilds the matrices for the new parent. The
  // child's internal record must already exist.
  child->internal->matricesValid = 0;

  // The child goes to the front, so the newest one is found first when walking the list.
  child->previousSibling = nullptr;
  child->nextSibling = parent->firstChild;
  if (parent->firstChild) parent->firstChild->previousSibling = child;
  parent->firstChild = child;

  PELUPDATEOBJECT(child);
  if (child->flags == PEL_KIND_SHAPE && child->shape && pelShapeLockOn) pelLockShape(child->shape);
  return 1;
}
int32_t _pelAttachObject(pelObject* child, pelObject* parent, const char* name, int32_t x, int32_t y,
                         int32_t z, int32_t pitch, int32_t yaw, int32_t roll) {
  return PELATTACHOBJECT(child, parent, name, x, y, z, pitch, yaw, roll);
}

int32_t PELATTACHOBJECTAT(pelObject* child, pelObject* parent, const char* pointName) {
  int32_t position[3];
  uint16_t angles[3];
  // The point's name becomes the child's name, so a second attachment at the same point is refused
  // while the first remains.
  if (!pel::FindPoint(parent, pointName, position, angles)) return 0;
  return PELATTACHOBJECT(child, parent, pointName, position[0], position[1], position[2], angles[0],
                         angles[1], angles[2]);
}
int32_t _pelAttachObjectAt(pelObject* child, pelObject* parent, const char* pointName) {
  return PELATTACHOBJECTAT(child, parent, pointName);
}

int32_t PELDETACHOBJECT(pelObject* object) {
  pelObject* parent = object->parent;
  if (!parent) return 0;
  int32_t position[3];
  uint16_t angles[3];
  // World placement must be read while the parent link still exists; it becomes the record's own
  // placement once the object is a root.
  PELGETWORLDPOSITION(object, position);
  PELGETWORLDANGLES(object, angles);

  if (object->previousSibling) object->previousSibling->nextSibling = object->nextSibling;
  else parent->firstChild = object->nextSibling;
  if (object->nextSibling) object->nextSibling->previousSibling = object->previousSibling;
  object->parent = nullptr;
  object->nextSibling = object->previousSibling = nullptr;
  std::memset(object->name, 0, kNameSize);

  PELMOVETO(object, position[0], position[1], position[2]);
  PELROTATETO(object, angles[0], angles[1], angles[2]);
  return 0;
}
int32_t _pelDetachObject(pelObject* object) { return PELDETACHOBJECT(object); }

// Detaching clears the object's sibling links, so the loop takes the new first child each time
// instead of following nextSibling.
int32_t PELDETACHCHILDREN(pelObject* object) {
  while (object->firstChild) PELDETACHOBJECT(object->firstChild);
  return 0;
}
int32_t _pelDetachChildren(pelObject* object) { return PELDETACHCHILDREN(object); }

pelObject* PELFINDOBJECT(pelObject* start, const char* path) {
  if (!start || !path || !*path) return start;
  pelObject* current = start;
  for (const char* p = path;; ) {
    const char* end = std::strchr(p, '>');
    size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
    char padded[kNameSize];
    // Empty components fail, so both "A>>B" and "A>" give null.
    if (length == 0 || !PadName(p, length, padded)) return nullptr;
    // The written zero and the literal's own terminator make up the 8 bytes compared. PARENT at a
    // root gives null, which ends the search below.
    if (std::memcmp(padded, "PARENT\0", 8) == 0) current = current->parent;
    else if (std::memcmp(padded, "MYSELF\0", 8) != 0) current = ChildNamed(current, padded);
    if (!current || !end) return current;
    p = end + 1;
  }
}
pelObject* _pelFindObject(pelObject* start, const char* path) { return PELFINDOBJECT(start, path); }

}  // extern "C"

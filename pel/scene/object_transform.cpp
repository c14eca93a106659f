// Scene objects: the world transform each object derives through its parent
// chain once per frame stamp, and the queries built on it.
#include <cstring>

#include "pel/scene/fixed_point.h"
#include "pel/scene/maths.h"
#include "pel/scene/object_internal.h"
#include "pel/scene/shape_services.h"

namespace pel {
namespace {

int32_t g_position[3];
uint16_t g_angles[3];

// Rebuilds the matrix of the object's own angles when they changed since it
// was last built, or when the matrices are not valid.
void BuildOwnMatrix(pelObject* object, int32_t* matrix) {
  pelObjectInternal* in = object->internal;
  const uint16_t angles[3] = {object->pitch, object->yaw, object->roll};
  if (in->matricesValid && std::memcmp(angles, in->cachedAngles, sizeof angles) == 0) return;
  PELGENERATE3DMATRIX(matrix, angles);
  std::memcpy(in->cachedAngles, angles, sizeof angles);
}

}  // namespace

// Only a shape object's shape word holds a shape; other kinds keep the
// caller's data there.
bool FindPoint(const pelObject* object, const char* name, int32_t position[3], uint16_t angles[3]) {
  return (object->flags & PEL_OBJECT_KIND_MASK) == PEL_KIND_SHAPE && object->shape &&
         pelFindShapePoint(object->shape, name, position, angles);
}

int32_t* StaticPosition() { return g_position; }
uint16_t* StaticAngles() { return g_angles; }

void AdvanceFrameStamp() { ++pelFrameStamp; }

bool RefreshObject(pelObject* object) {
  pelObjectInternal* in = object->internal;
  if (in->stamp == pelFrameStamp) return false;
  if (!object->parent) {
    BuildOwnMatrix(object, in->worldMatrix);
    in->worldPosition[0] = object->x;
    in->worldPosition[1] = object->y;
    in->worldPosition[2] = object->z;
  } else {
    RefreshObject(object->parent);
    const pelObjectInternal* up = object->parent->internal;
    int32_t offset[3] = {object->x, object->y, object->z};
    PELROTATEVECTOR(offset, up->worldMatrix);
    for (int i = 0; i < 3; ++i) in->worldPosition[i] = Add32(offset[i], up->worldPosition[i]);
    BuildOwnMatrix(object, in->localMatrix);
    PELMATRIXMULTIPLY(in->worldMatrix, up->worldMatrix, in->localMatrix);
  }
  in->stamp = pelFrameStamp;
  in->matricesValid = 1;
  return true;
}

}  // namespace pel

extern "C" {

pelObjectInternal* PELUPDATEOBJECT(pelObject* object) {
  pel::RefreshObject(object);
  return object->internal;
}
pelObjectInternal* _pelUpdateObject(pelObject* object) { return PELUPDATEOBJECT(object); }

int32_t* PELGETWORLDPOSITION(pelObject* object, int32_t* out) {
  int32_t* position = &object->x;
  if (object->parent) {
    pel::AdvanceFrameStamp();
    pel::RefreshObject(object);
    position = object->internal->worldPosition;
  }
  if (!out) return position;
  std::memcpy(out, position, 3 * sizeof(int32_t));
  return out;
}
int32_t* _pelGetWorldPosition(pelObject* object, int32_t* out) { return PELGETWORLDPOSITION(object, out); }

uint16_t* PELGETWORLDANGLES(pelObject* object, uint16_t* out) {
  if (!out) out = pel::StaticAngles();
  if (!object->parent) {
    out[0] = object->pitch;
    out[1] = object->yaw;
    out[2] = object->roll;
    return out;
  }
  pel::AdvanceFrameStamp();
  pel::RefreshObject(object);
  return pelMatrixToAngles(object->internal->worldMatrix, out);
}
uint16_t* _pelGetWorldAngles(pelObject* object, uint16_t* out) { return PELGETWORLDANGLES(object, out); }

int32_t* PELGETWORLDMATRIX(pelObject* object) {
  pel::AdvanceFrameStamp();
  pel::RefreshObject(object);
  return object->internal->worldMatrix;
}
int32_t* _pelGetWorldMatrix(pelObject* object) { return PELGETWORLDMATRIX(object); }

// The turn is composed with the matrix of the object's own angles: for a root
// that is its world matrix, and an attached object keeps angles relative to
// its parent, turned about its own axes.
int32_t* PELROTATELOCAL(pelObject* object, int32_t pitch, int32_t yaw, int32_t roll) {
  const uint16_t turn[3] = {static_cast<uint16_t>(pitch), static_cast<uint16_t>(yaw),
                            static_cast<uint16_t>(roll)};
  int32_t r[9], t[9];
  PELGENERATE3DMATRIX(r, turn);
  const int32_t* own = PELGETWORLDMATRIX(object);
  if (object->parent) own = object->internal->localMatrix;
  PELMATRIXMULTIPLY(t, own, r);
  uint16_t angles[3];
  pelMatrixToAngles(t, angles);
  object->pitch = angles[0];
  object->yaw = angles[1];
  object->roll = angles[2];
  return PELGETWORLDMATRIX(object);
}
int32_t* _pelRotateLocal(pelObject* object, int32_t pitch, int32_t yaw, int32_t roll) {
  return PELROTATELOCAL(object, pitch, yaw, roll);
}

// Pitch and yaw of the direction from the point to the object, in world axes;
// an attached object is taken at its world position.
uint16_t* PELGETRELATIVEANGLES(uint16_t* out, pelObject* object, const int32_t* point) {
  int32_t position[3];
  PELGETWORLDPOSITION(object, position);
  return PELALIGN(out ? out : pel::StaticAngles(), point, position);
}
uint16_t* _pelGetRelativeAngles(uint16_t* out, pelObject* object, const int32_t* point) {
  return PELGETRELATIVEANGLES(out, object, point);
}

int32_t* PELGETPOINTPOSITION(pelObject* object, const char* name, int32_t* out) {
  int32_t position[3];
  uint16_t angles[3];
  if (!pel::FindPoint(object, name, position, angles)) return nullptr;
  if (!out) out = pel::StaticPosition();
  std::memcpy(out, position, sizeof position);
  return out;
}
int32_t* _pelGetPointPosition(pelObject* object, const char* name, int32_t* out) {
  return PELGETPOINTPOSITION(object, name, out);
}

uint16_t* PELGETPOINTANGLES(pelObject* object, const char* name, uint16_t* out) {
  int32_t position[3];
  uint16_t angles[3];
  if (!pel::FindPoint(object, name, position, angles)) return nullptr;
  if (!out) out = pel::StaticAngles();
  std::memcpy(out, angles, sizeof angles);
  return out;
}
uint16_t* _pelGetPointAngles(pelObject* object, const char* name, uint16_t* out) {
  return PELGETPOINTANGLES(object, name, out);
}

}  // extern "C"

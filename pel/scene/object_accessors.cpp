// Scene objects: per-object accessors. They change the record only; the world
// state follows at the object's next update.

#include "pel/scene/fixed_point.h"
#include "pel/scene/maths.h"
#include "pel/scene/object_internal.h"

extern "C" {

// Reads and changes the placement, angles, data word and render bits stored in an object's record,
// and passes extent and shape queries on to functions in its kind row. Coordinates are handled as
// stored, so for an attached object they are relative to its parent, not to the world. Callers
// must pass a non-null object.
void PELMOVETO(pelObject* object, int32_t x, int32_t y, int32_t z) {
  object->x = x;
  object->y = y;
  object->z = z;
}
void _pelMoveTo(pelObject* object, int32_t x, int32_t y, int32_t z) { PELMOVETO(object, x, y, z); }

void PELMOVEBY(pelObject* object, int32_t dx, int32_t dy, int32_t dz) {
  // Add32 keeps the low 32 bits, so a coordinate pushed past the int32_t range wraps instead of
  // being undefined signed overflow.
  object->x = pel::Add32(object->x, dx);
  object->y = pel::Add32(object->y, dy);
  object->z = pel::Add32(object->z, dz);
}
void _pelMoveBy(pelObject* object, int32_t dx, int32_t dy, int32_t dz) { PELMOVEBY(object, dx, dy, dz); }

void PELROTATETO(pelObject* object, int32_t pitch, int32_t yaw, int32_t roll) {
  // Only the low 16 bits are kept: -1 is stored as 65535 and 65536 as 0.
  object->pitch = static_cast<uint16_t>(pitch);
  object->yaw = static_cast<uint16_t>(yaw);
  object->roll = static_cast<uint16_t>(roll);
}
void _pelRotateTo(pelObject* object, int32_t pitch, int32_t yaw, int32_t roll) {
  PELROTATETO(object, pitch, yaw, roll);
}

void PELROTATEBY(pelObject* object, int32_t pitch, int32_t yaw, int32_t roll) {
  // The sum is formed as an int and then cut to 16 bits, so 65000 plus 1000 gives 464.
  object->pitch = static_cast<uint16_t>(object->pitch + pitch);
  object->yaw = static_cast<uint16_t>(object->yaw + yaw);
  object->roll = static_cast<uint16_t>(object->roll + roll);
}
void _pelRotateBy(pelObject* object, int32_t pitch, int32_t yaw, int32_t roll) {
  PELROTATEBY(object, pitch, yaw, roll);
}

void PELMOVEFORWARD(pelObject* object, int32_t distance) {
  // PELPROJECTPOINT moves this copy in place. Position and angles are both parent-relative for an
  // attached object, so the step is taken in the parent's axes.
  int32_t position[3] = {object->x, object->y, object->z};
  const uint16_t angles[3] = {object->pitch, object->yaw, object->roll};
  PELPROJECTPOINT(position, angles, distance);
  PELMOVETO(object, position[0], position[1], position[2]);
}
void _pelMoveForward(pelObject* object, int32_t distance) { PELMOVEFORWARD(object, distance); }

int32_t* PELGETPOSITION(pelObject* object, int32_t* out) {
  if (!out) out = pel::StaticPosition();
  out[0] = object->x;
  out[1] = object->y;
  out[2] = object->z;
  return out;
}
int32_t* _pelGetPosition(pelObject* object, int32_t* out) { return PELGETPOSITION(object, out); }

uint16_t* PELGETANGLES(pelObject* object, uint16_t* out) {
  if (!out) out = pel::StaticAngles();
  out[0] = object->pitch;
  out[1] = object->yaw;
  out[2] = object->roll;
  return out;
}
uint16_t* _pelGetAngles(pelObject* object, uint16_t* out) { return PELGETANGLES(object, out); }

int32_t PELSETOBJECTDATA(pelObject* object, uint32_t value) {
  object->data = value;
  return 0;
}
int32_t _pelSetObjectData(pelObject* object, uint32_t value) { return PELSETOBJECTDATA(object, value); }

uint32_t PELGETOBJECTDATA(pelObject* object) { return object->data; }
uint32_t _pelGetObjectData(pelObject* object) { return PELGETOBJECTDATA(object); }

// The bits stay in their flag positions, so the result can be passed straight back to
// PELSETRENDERMETHOD.
uint32_t PELGETRENDERMETHOD(pelObject* object) { return object->flags & PEL_OBJECT_RENDER_MASK; }
uint32_t _pelGetRenderMethod(pelObject* object) { return PELGETRENDERMETHOD(object); }

void PELSETRENDERMETHOD(pelObject* object, uint32_t bits) {
  // Masking stops the caller from touching the kind or ownership: bits of 0xFFFF contribute only
  // 0xC0E0.
  object->flags = static_cast<uint16_t>(pel::KindAndOwner(object) | (bits & PEL_OBJECT_RENDER_MASK));
  // Recursion goes as deep as the hierarchy below the object.
  for (pelObject* child = object->firstChild; child; child = child->nextSibling)
    PELSETRENDERMETHOD(child, bits);
}
void _pelSetRenderMethod(pelObject* object, uint32_t bits) { PELSETRENDERMETHOD(object, bits); }

int32_t PELGETMAXEXTENT(pelObject* object) {
  // A kind row may leave this slot null; the extent is then 0.
  pelKindExtentFn extent = pel::KindRow(object).maxExtent;
  return extent ? extent(object) : 0;
}
int32_t _pelGetMaxExtent(pelObject* object) { return PELGETMAXEXTENT(object); }

void* PELGETSHAPEINFO(pelObject* object) {
  pelKindInfoFn info = pel::KindRow(object).info;
  return info ? info(object) : nullptr;
}
void* _pelGetShapeInfo(pelObject* object) { return PELGETSHAPEINFO(object); }

}  // extern "C"

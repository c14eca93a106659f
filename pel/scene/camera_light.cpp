// Camera and light objects: their parameter records and accessors.
#include "pel/core/memory.h"
#include "pel/scene/draw_list.h"
#include "pel/scene/maths.h"
#include "pel/scene/object_internal.h"

namespace pel {

// A camera or light is recognised by its kind and caller-owned bit, so a
// caller's record never counts as one. One made by the bare create has no
// parameters and counts as neither.
pelCameraParams* CameraOf(const pelObject* object) {
  // A null result is an ordinary answer: the accessors turn it into -1, and PELSELECTCAMERA then
  // keeps its defaults of range 200000 and zoom 100.
  if (KindAndOwner(object) != PEL_KIND_CAMERA || !object->internal) return nullptr;
  return static_cast<pelCameraParams*>(object->internal->parameters);
}

namespace {

// Accepts every kind numbered from ambient to spot, so a kind added between those two must also
// carry a pelLightParams.
pelLightParams* LightOf(const pelObject* object) {
  const uint32_t kind = KindAndOwner(object);
  if (kind < PEL_KIND_AMBIENT_LIGHT || kind > PEL_KIND_SPOT_LIGHT || !object->internal) return nullptr;
  return static_cast<pelLightParams*>(object->internal->parameters);
}

// The value is stored unchecked and reaches the view only at the next PELSELECTCAMERA, which
// copies range and zooms into pelState.
int32_t SetCameraField(pelObject* object, int32_t pelCameraParams::*field, int32_t value) {
  pelCameraParams* camera = CameraOf(object);
  if (!camera) return -1;
  camera->*field = value;
  return 0;
}

// A stored -1 cannot be told from the -1 that means "not a camera".
int32_t CameraField(const pelObject* object, int32_t pelCameraParams::*field) {
  const pelCameraParams* camera = CameraOf(object);
  return camera ? camera->*field : -1;
}

// Keeps coneValue in step with coneAngle. The cosine is at most 32767 in size, so its square,
// 1073676289, still fits 32 bits, and the shift leaves 1048512. Squaring drops the sign: cosines
// of 32767 and -32767 give the same coneValue.
void SetCone(pelLightParams* light, int32_t angle) {
  const int32_t c = PELCOS(angle);
  light->coneAngle = angle;
  light->coneValue = (c * c) >> 10;
}

}  // namespace

// Needs object->internal to exist already. If the allocation fails it returns 0 before reading an
// argument or changing the object.
int32_t CameraCreate(pelObject* object, va_list* arguments) {
  auto* camera = static_cast<pelCameraParams*>(AllocScene(sizeof(pelCameraParams)));
  if (!camera) return 0;
  camera->range = va_arg(*arguments, int32_t);
  camera->zoomX = va_arg(*arguments, int32_t);
  camera->zoomY = va_arg(*arguments, int32_t);
  object->internal->parameters = camera;
  object->shape = nullptr;
  return 1;
}

int32_t LightCreate(pelObject* object, va_list* arguments) {
  auto* light = static_cast<pelLightParams*>(AllocScene(sizeof(pelLightParams)));
  if (!light) return 0;
  light->intensity = va_arg(*arguments, int32_t);
  // The cone angle must be read in a statement after the intensity, because each va_arg takes the
  // next argument in line.
  SetCone(light, va_arg(*arguments, int32_t));
  object->internal->parameters = light;
  return 1;
}

// Clearing the pointer makes CameraOf and LightOf return null afterwards, so the accessors give -1
// instead of reaching freed memory.
void FreeParameters(pelObject* object) {
  PELMEMFREE(object->internal->parameters);
  object->internal->parameters = nullptr;
}

}  // namespace pel

extern "C" {

// The values must stay int32_t and in the order CameraCreate reads them, as variable arguments are
// not checked by the compiler.
pelObject* PELCREATECAMERA(int32_t range, int32_t zoomX, int32_t zoomY) {
  return PELCREATEOBJECT(nullptr, PEL_KIND_CAMERA, range, zoomX, zoomY);
}
pelObject* _pelCreateCamera(int32_t range, int32_t zoomX, int32_t zoomY) {
  return PELCREATECAMERA(range, zoomX, zoomY);
}

pelObject* PELCREATELIGHT(int32_t kind, int32_t intensity, int32_t coneAngle) {
  if (kind < PEL_KIND_AMBIENT_LIGHT || kind > PEL_KIND_SPOT_LIGHT) return nullptr;
  // The cone angle is passed for every light kind, since LightCreate reads two arguments whatever
  // the kind.
  return PELCREATEOBJECT(nullptr, static_cast<uint32_t>(kind), intensity, coneAngle);
}
pelObject* _pelCreateLight(int32_t kind, int32_t intensity, int32_t coneAngle) {
  return PELCREATELIGHT(kind, intensity, coneAngle);
}

int32_t PELSETCAMERARANGE(pelObject* camera, int32_t value) {
  return pel::SetCameraField(camera, &pelCameraParams::range, value);
}
int32_t _pelSetCameraRange(pelObject* camera, int32_t value) { return PELSETCAMERARANGE(camera, value); }
// A value whose low 16 bits are zero makes PELSELECTCAMERA choose parallel projection, where zoomY
// sets the divisor: zoomX 0 with zoomY 100 gives 25600.
int32_t PELSETCAMERAZOOMX(pelObject* camera, int32_t value) {
  return pel::SetCameraField(camera, &pelCameraParams::zoomX, value);
}
int32_t _pelSetCameraZoomX(pelObject* camera, int32_t value) { return PELSETCAMERAZOOMX(camera, value); }
int32_t PELSETCAMERAZOOMY(pelObject* camera, int32_t value) {
  return pel::SetCameraField(camera, &pelCameraParams::zoomY, value);
}
int32_t _pelSetCameraZoomY(pelObject* camera, int32_t value) { return PELSETCAMERAZOOMY(camera, value); }

int32_t PELGETCAMERARANGE(pelObject* camera) { return pel::CameraField(camera, &pelCameraParams::range); }
int32_t _pelGetCameraRange(pelObject* camera) { return PELGETCAMERARANGE(camera); }
int32_t PELGETCAMERAZOOMX(pelObject* camera) { return pel::CameraField(camera, &pelCameraParams::zoomX); }
int32_t _pelGetCameraZoomX(pelObject* camera) { return PELGETCAMERAZOOMX(camera); }
int32_t PELGETCAMERAZOOMY(pelObject* camera) { return pel::CameraField(camera, &pelCameraParams::zoomY); }
int32_t _pelGetCameraZoomY(pelObject* camera) { return PELGETCAMERAZOOMY(camera); }

// Judges by the kind number alone and asks for no parameters, so it can name a kind where the
// intensity and cone getters give -1.
int32_t PELGETLIGHTTYPE(pelObject* object) {
  const uint32_t kind = pel::KindAndOwner(object);
  return kind > 3 ? static_cast<int32_t>(kind) : -1;
}
int32_t _pelGetLightType(pelObject* object) { return PELGETLIGHTTYPE(object); }

int32_t PELSETLIGHTINTENSITY(pelObject* light, int32_t value) {
  pelLightParams* p = pel::LightOf(light);
  if (!p) return -1;
  p->intensity = value;
  return 0;
}
int32_t _pelSetLightIntensity(pelObject* light, int32_t value) { return PELSETLIGHTINTENSITY(light, value); }

int32_t PELSETLIGHTCONE(pelObject* light, int32_t angle) {
  pelLightParams* p = pel::LightOf(light);
  if (!p) return -1;
  // Writing coneAngle directly would leave the old coneValue behind.
  pel::SetCone(p, angle);
  return 0;
}
int32_t _pelSetLightCone(pelObject* light, int32_t angle) { return PELSETLIGHTCONE(light, angle); }

int32_t PELGETLIGHTINTENSITY(pelObject* light) {
  const pelLightParams* p = pel::LightOf(light);
  return p ? p->intensity : -1;
}
int32_t _pelGetLightIntensity(pelObject* light) { return PELGETLIGHTINTENSITY(light); }

int32_t PELGETLIGHTCONE(pelObject* light) {
  const pelLightParams* p = pel::LightOf(light);
  // Returns the angle as it was set, not the squared cosine derived from it.
  return p ? p->coneAngle : -1;
}
int32_t _pelGetLightCone(pelObject* light) { return PELGETLIGHTCONE(light); }

}  // extern "C"

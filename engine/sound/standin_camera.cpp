// Stand-in for the game view's camera: the sound manager's reads of it.
#include "engine/sound/sound_neighbours.h"
#include "engine/sound/standin_camera.h"

extern "C" pelObject* smCameraObject_(const Camera* camera) { return camera ? camera->pelCamera : nullptr; }

extern "C" int32_t smCameraInCockpit_(const Camera* camera) {
  return camera && (camera->cameraFlags & CAMERA_FLAG_COCKPIT) ? 1 : 0;
}

extern "C" int32_t iCamera_ListenerSpeed_(Camera* camera) { return camera ? camera->listenerSpeed : 0; }

extern "C" const int32_t* p_Camera_ListenerMatrix_(Camera* camera) {
  return camera ? camera->listenerMatrix : nullptr;
}

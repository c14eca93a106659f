// Stand-in for the game view's camera: the sound manager's two reads of it.
#include "engine/sound/sound_neighbours.h"
#include "engine/sound/standin_camera.h"

extern "C" pelObject* smCameraObject_(const Camera* camera) { return camera ? camera->pelCamera : nullptr; }

extern "C" int32_t smCameraInCockpit_(const Camera* camera) {
  return camera && (camera->cameraFlags & CAMERA_FLAG_COCKPIT) ? 1 : 0;
}

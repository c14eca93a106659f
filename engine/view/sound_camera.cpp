// The sound manager's two reads of the game view's camera: the 3D camera
// object the listener follows, and whether the view is in the cockpit.
#include "engine/view/game_view.h"

#include "engine/sound/sound_neighbours.h"

extern "C" pelObject* smCameraObject_(const Camera* camera) { return camera ? camera->pelCamera : nullptr; }

extern "C" int32_t smCameraInCockpit_(const Camera* camera) {
  return camera && (camera->cameraFlags & CAMERA_IN_COCKPIT) ? 1 : 0;
}

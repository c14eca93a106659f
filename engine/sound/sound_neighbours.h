// What the sound manager calls in the modules around it: the game view's
// camera.
//
// Until those modules land, the bodies are small stand-ins, one file per
// module (standin_*.cpp); each declaration moves to its module's header when
// the module replaces its stand-in.
#pragma once

#include "engine/sound/sound.h"

extern "C" {


// The game view's camera: its 3D library camera object and its cockpit-view
// flag, and for the listener the speed and rotation matrix (scaled by 32768)
// of what it looks at; the matrix is null when the view has none.
pelObject* smCameraObject_(const Camera* camera);
int32_t smCameraInCockpit_(const Camera* camera);
int32_t iCamera_ListenerSpeed_(Camera* camera);
const int32_t* p_Camera_ListenerMatrix_(Camera* camera);

}  // extern "C"

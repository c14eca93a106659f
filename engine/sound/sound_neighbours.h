// What the sound manager calls in the modules above it: the game view's
// camera and the notification sound.
//
// The sound manager includes nothing of the game view. The view defines these
// functions, and each defining file includes this header beside its own, so
// that the compiler holds the two declarations together.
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

// The notifications' own sound: released before the device goes.
void UserNotify_ReleaseSound_(void);

}  // extern "C"

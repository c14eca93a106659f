// What the sound manager calls in the modules around it: its 3D module
// (listener, placement, the 3D switch, booms), its file queue and interface
// sounds, its ambient mixer and the game view's camera.
//
// Until those modules land, the bodies are small stand-ins, one file per
// module (standin_*.cpp); each declaration moves to its module's header when
// the module replaces its stand-in.
#pragma once

#include "engine/sound/sound.h"

extern "C" {

// 3D module.
void smUpdateListener_(void);
void smUpdateChannel3D_(SoundChannel* channel);
PEL_API int32_t smProcess3D_(uint32_t on);
// Empties the per-owner boom counters at the start of a frame.
void smClearBoomCounters_(void);

// File queue and interface sounds.
void smUpdateFileQueue_(void);
PEL_API void smClearFileQueue_(void);
// Releases and forgets the last interface sound's buffer, if any.
void smReleaseInterfaceSound_(void);

// Ambient mixer: completes a channel of SM_AMBIENT_CLASS (null when it cannot).
SoundChannel* smLoadStreamSound_(SoundChannel* channel);
void mxStart_(SoundMixer* mixer);
void mxStop_(SoundMixer* mixer);
void mxPoll_(SoundMixer* mixer);
void mxDestroy_(SoundMixer* mixer);

// The game view's camera: its 3D library camera object and its cockpit-view
// flag, which is all the sound manager reads of it.
pelObject* smCameraObject_(const Camera* camera);
int32_t smCameraInCockpit_(const Camera* camera);

}  // extern "C"

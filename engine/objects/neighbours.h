// The services the object manager calls in the modules above it: the ground
// shadows, the sound channels, the player aircraft and the lockstep layer
// (engine/objects/om_services.h).
//
// The object system includes nothing above it. Those modules define these
// functions, and each defining file includes this header beside its own, so
// that the compiler holds the two declarations together.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"
#include "engine/objects/om_services.h"

extern "C" {

// Ground shadows.
void ClearShadows_(void);

// Sound manager: stops every sound and forgets the channels' objects.
void smResetSounds_(void);

// Player aircraft: the view record inside a player aircraft's instance data.
pelObject* p_PlayerCommon_ViewObject_(void* playerData);

}  // extern "C"

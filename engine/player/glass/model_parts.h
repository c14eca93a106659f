// The jet's moving model parts: control surfaces, speed brakes, the pilot's
// head, the three landing gears, the nozzle with its glow and afterburner
// flame, and the muzzle flash at the gun port. The parts are found once when
// the jet is created and posed from its state after every tick.
#pragma once

#include "engine/player/player_data.h"
#include "pel/pel_api.h"

extern "C" {

PEL_API void QorPlayer_FindModelParts_(PlayerData* d);
PEL_API void QorPlayer_AnimateModel_(PlayerData* d);

}  // extern "C"

// Flying the player's jet: loading its flight model and putting it into its
// initial state, and the controls handler through which the lockstep layer
// hands the jet each tick's controls.
#pragma once

#include <cstdint>

#include "engine/player/player_data.h"
#include "pel/pel_api.h"

extern "C" {

// Loads the flight model of the type and prepares the jet: both model blocks,
// the view object with the aircraft shape, contrails, cockpit point and
// touchdown sounds.
PEL_API void PlayerCommon_LoadFlightModel_(PlayerData* data, uint32_t owner, int32_t type, const char* shape);
// Puts the jet at a position (y corrected in place on a ground start) with
// angles and an initial speed in knots (0 or less: on the ground).
PEL_API void PlayerCommon_ResetFlightModel_(PlayerData* data, int32_t* position, const int16_t* angles, float speed);

// The handler of game-message type 35: one tick of a jet's controls.
PEL_API void QorPlayer_ControlHandler_(void* data, int32_t tickLengthMs, const uint8_t* record, int32_t length);

}  // extern "C"

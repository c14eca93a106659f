// The jet's system failures: 34 flags in its PlayerData, 0 working and 1
// failed, by system number. Hits that do not destroy the jet knock systems
// out at random. A failure that the jet's tick must apply at a tick boundary
// is not set here but requested through the local pilot's controls record,
// so that every machine of a game sets it on the same tick when that record
// is played; the others are set at once on every machine.
#pragma once

#include <cstdint>

#include "engine/player/player_data.h"
#include "pel/pel_api.h"

// Systems with a meaning of their own.
enum : int32_t {
  FAIL_ENGINE = 0,
  FAIL_FUEL = 1,
  FAIL_GUN = 2,
  FAIL_CHAFF = 3,
  FAIL_FLARES = 4,
  FAIL_THREAT_WARNING = 5,
  FAIL_RADAR = 6,
  FAIL_SPEED_BRAKE = 7,
  FAIL_CONTROL_SURFACES = 8,  // 8 to 10
  FAIL_OXYGEN = 11,
  FAIL_GEAR = 12,  // 12 to 14
  FAIL_FLY_BY_WIRE = 24,
  FAIL_TARGETING = 25,
  FAIL_AUTOPILOT = 26,
  FAIL_ILS = 27,
  FAIL_IFF = 28,
  FAIL_ECM = 29,
  FAIL_ALL = 32,  // 32 and 33: every system; the damage handler sends the jet down on 32
};

// The message "ALL SYSTEMS DAMAGED, AIRCRAFT GOING DOWN!".
constexpr int32_t FAIL_ALL_MESSAGE = 138;

extern "C" {

PEL_API void QorPlayer_ClearFailures_(uint32_t* failures);
PEL_API void QorPlayer_FailSystem_(int32_t system, uint32_t* failures, PlayerData* d);
PEL_API void QorPlayer_FailAllSystems_(uint32_t* failures, PlayerData* d);
// One surviving hit of the given damage; -999 fails everything.
PEL_API void QorPlayer_DamageSystems_(uint32_t* failures, int32_t amount, PlayerData* d);

}  // extern "C"

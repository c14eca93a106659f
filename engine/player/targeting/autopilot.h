// The jet's autopilot: straight and level flight, an automatic landing on
// the runway of an ILS beacon, a return to the mission area and a fixed
// command. While it is on, the jet's tick calls apStep_ once per tick; the
// step writes the tick's controls record: its first word as an autopilot
// command (throttle, roll, pitch and yaw bytes), action bits in the second
// (0x20 gear, 0x40 wheel brakes, 0x80 airbrake) and the landing's stop bit
// 0x80000 in the third. Control steps run every 250 ms; between them the
// pitch command is held.
#pragma once

#include <cstdint>

#include "engine/player/flightmodel/flightmodel.h"
#include "pel/pel_api.h"

struct Autopilot {
  int32_t marker0;
  int32_t apThrottle;  // percent; -999 not yet set
  int32_t marker1;
  float apPitchCommand;  // below -900: not set
  float apLastSpeed;
  float apLastClimb;
  float marker2;
  float apTurnPitch;  // degrees of bank behind the turn's pitch command; -999 none
  float apTrim;       // radians, learned by the climb-rate law
  int32_t marker3, marker4;
  int32_t apStepTimer;
  int32_t apNavReady;
  int32_t apRollout;
  int32_t apAirbrake;
  int32_t apBrakes;
  int32_t apGearDown;
  int32_t apEngaged;
  uint8_t apMode;   // 0 off, 1 level, 2 landing, 3 back to the mission area, 4 fixed command
  uint8_t apStage;  // landing stage 0 to 5
  uint32_t apBeacon;
};

enum : uint8_t { AP_OFF = 0, AP_LEVEL = 1, AP_LANDING = 2, AP_RETURN = 3, AP_FIXED = 4 };

// Bits of the controls record's words.
enum : uint32_t { AP_GEAR_TOGGLE = 0x20, AP_WHEEL_BRAKES = 0x40, AP_AIRBRAKE_TOGGLE = 0x80, AP_STOPPED = 0x80000 };

extern "C" {

PEL_API void apReset_(Autopilot* a);
PEL_API int32_t apIsOn_(const Autopilot* a);
PEL_API void apStartReturn_(Autopilot* a);
PEL_API void apStopReturn_(Autopilot* a);
PEL_API int32_t apMayStartReturn_(const Autopilot* a);
PEL_API void apOff_(Autopilot* a, const AircraftState* s, const FlightInputs* in, uint32_t* record);
// position: the jet's world position; brakes: the jet's wheel-brake state.
PEL_API void apStep_(Autopilot* a, int32_t tick, const AircraftState* s, const FlightInputs* in,
                     const int32_t* position, uint32_t beacon, int32_t brakes, uint32_t side, uint32_t* record);
PEL_API void apStepTimerUpdate_(Autopilot* a, int32_t tick);
// A beacon the mission placed whose side, as placed, is not an enemy of the
// jet's (the autopilot reads nothing that the world's ticks write).
PEL_API int32_t apBeaconUsable_(uint32_t beacon, uint32_t side);

// The laws, for the modes and the tests.
PEL_API void apThrottleLaw_(Autopilot* a, const AircraftState* s, uint32_t* record, float targetKnots);
PEL_API void apPitchHold_(Autopilot* a, const AircraftState* s, uint32_t* record, float targetPitch);
PEL_API void apClimbHold_(Autopilot* a, const AircraftState* s, uint32_t* record, float targetClimb);
PEL_API void apTurnClimbHold_(Autopilot* a, const AircraftState* s, uint32_t* record, float bank, float targetClimb);
PEL_API void apRollLaw_(const AircraftState* s, uint32_t* record, float targetBank);
PEL_API void apHeadingLaw_(Autopilot* a, const AircraftState* s, uint32_t* record, float targetHeading,
                           float targetClimb);
PEL_API double apClimbAngle_(double climb, double airspeed);
PEL_API double apGlideClimbRate_(double height, double distance, double airspeed);
PEL_API int32_t apStabilised_(const AircraftState* s);

}  // extern "C"

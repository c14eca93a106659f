// Flying the player's jet: the aircraft types, the glue between the flight
// model and the object world (load, reset, the tick's model steps, the terrain
// under the wheels, g effects, contrails), the fuel tanks, brakes, gear and
// landing judgement, and the jet's controls handler.
//
// The flight model works in feet, radians and seconds with a position split
// into north, east and altitude; the world in centimetres with y down. The
// conversions below truncate toward zero and use 10430.06004 units per radian
// for the view object's angles, as every machine of a game must.
#pragma once

#include <cstdint>

#include "engine/player/targeting/autopilot.h"
#include "engine/player/glass/failures.h"
#include "engine/player/player_data.h"
#include "pel/pel_api.h"

// One aircraft type the player can fly. Row 0 is the jet.
struct FlightModelType {
  uint32_t loaded;            // set by the first reset that loads the model
  uint32_t autoBrakeMinimum;  // copied to the jet
  uint32_t autoBrakeSpan;
  float levelTolerance;  // degrees
  float tankFills[6];    // initial fill fractions of tanks 0 to 5
  float spare;
  float gPositiveLimit;
  float gNegativeLimit;
  uint32_t gDivisor;     // accumulator value at which red-out or black-out reaches 256
  char basePath[64];     // description files without extension
  uint32_t wheelHeight;  // world units between the reference point and the terrain when standing
  int32_t restHeight;    // the model's initial altitude in world units, set at load
  FlightModelRecord record;
};
constexpr int FLIGHT_MODEL_TYPES = 5;

constexpr double FM_FEET_PER_UNIT = 0.0328083989;
constexpr double FM_UNITS_PER_FOOT = 30.48;
constexpr double FM_ANGLE_UNITS_PER_RADIAN = 10430.06004;
constexpr double FM_RADIANS_PER_ANGLE_UNIT = 9.587672517e-05;

// Control-word bits the controls handler keeps.
enum : uint32_t {
  PCW_AIRBRAKE = 1u << 5,
  PCW_SWITCHED = 1u << 6,
  PCW_EJECT_ARMED = 1u << 7,
  PCW_EJECT_COMMITTED = 1u << 9,
  PCW_WAYPOINT_CHANGED = 1u << 25,  // the pilot stepped the current waypoint
  PCW_AFTERBURNER_LIGHT = 1u << 23,
};
// Failure words the controls reach, besides those of failures.h.
enum : int {
  FAIL_FUEL_LEAK = 1,
  FAIL_AIRBRAKES = 7,
  FAIL_RUDDER = 8,
  FAIL_AILERONS = 9,
  FAIL_ELEVATORS = 10,
  FAIL_NOSE_GEAR = 12,
  FAIL_GEAR_LEG1 = 13,
  FAIL_GEAR_LEG2 = 14,
};


// A live object id; 0xFFFF names none.
inline bool PlayerCommon_IsLiveId(uint32_t id) { return id != OM_NO_OBJECT && OM_IsLive(id); }

extern "C" {

extern FlightModelType flightModelTypes[FLIGHT_MODEL_TYPES];

// Aircraft types and the flight-model glue.
PEL_API int32_t PlayerCommon_AltitudeAboveGround_(const PlayerData* d, int32_t x, int32_t z);
PEL_API void PlayerCommon_LoadFlightModel_(PlayerData* d, uint32_t owner, int8_t type, const char* shape);
PEL_API void PlayerCommon_ResetFlightModel_(PlayerData* d, int32_t* position, const int16_t* angles, float speed);
PEL_API void PlayerCommon_StepFlightModel_(PlayerData* d, int32_t tick);
PEL_API void PlayerCommon_AfterFlightStep_(PlayerData* d);
PEL_API void PlayerCommon_TerrainNormal_(const int32_t* position, double* normal);
PEL_API void PlayerCommon_GEffects_(PlayerData* d, int32_t tick, float altitudeFactor);
PEL_API void PlayerCommon_UpdateContrails_(PlayerData* d);

// Fuel tanks, brakes, gear and landing judgement.
PEL_API void PlayerCommon_UpdateFuelWeight_(PlayerData* d);
PEL_API void PlayerCommon_SetTankFill_(PlayerData* d, int8_t tank, float percent);
PEL_API void PlayerCommon_RefillFeedTank_(PlayerData* d);
PEL_API void PlayerCommon_AutoBrakes_(PlayerData* d);
PEL_API void PlayerCommon_LandingCheck_(PlayerData* d);
PEL_API void PlayerCommon_ToggleWheelBrakes_(PlayerData* d);
PEL_API void PlayerCommon_ToggleGearNose_(PlayerData* d);
PEL_API void PlayerCommon_ToggleGearLeg1_(PlayerData* d);
PEL_API void PlayerCommon_ToggleGearLeg2_(PlayerData* d);

// The jet's controls handler (in-game message 35) and its afterburner flame.
PEL_API void QorPlayer_ControlHandler_(void* playerData, int32_t tick, uint8_t* record, int32_t length);
PEL_API void QorPlayer_AfterburnerFlame_(PlayerData* d);

}  // extern "C"

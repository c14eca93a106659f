// What the player pages of the overlay's debug pages show of a jet. The
// player aircraft fills the record (engine/player/player_debug.cpp).
#pragma once

#include <cstdint>

struct PlayerData;

extern "C" {

// What the debug pages show of a jet: its death and ground-contact states,
// the nearest beacon, the fuel, the flight model's controls and its status.
struct PlayerDebugValues {
  int32_t deathState;                 // 0 alive .. 3 very dead
  int32_t groundStates[7];            // landed, parked, cratered, four slides
  int32_t beacon[2];                  // the nearest beacon's slot and serial
  int32_t beaconValid, beaconDetect, beaconDistance;
  const char* fuelSelector;
  float tanks[7];                     // contents 0..1
  int32_t ailerons, elevators, rudder;
  int32_t engineMagnetos[4];
  float engineThrottles[4];
  int32_t engineRpm[4], engineAfterburner[4];
  int32_t gear[3];
  int32_t airbrakes;
  float wheelBrakes[2];
  int32_t flaps, noseWheelSteering;
  int32_t trims[3];
  float verticalSpeed, trueAirspeed, indicatedAirspeed, calibratedAirspeed, airspeed, mach;
  float pitch, bank, heading;         // degrees
  int32_t groundContact[3];
  float gearExtension[3];
  float windSpeed, windDirection;
};
// Fills the values from a jet; 0 for a null one.
int32_t bPlayerCommon_DebugValues_(PlayerData* player, PlayerDebugValues* out);

}  // extern "C"

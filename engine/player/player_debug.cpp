// What the game view's debug pages show of a jet, read from its PlayerData
// and the flight model's inputs and state.
#include <cstring>

#include "engine/objects/objects.h"
#include "engine/player/player_common.h"

namespace {

constexpr float kDegrees = 57.29578f;

// The tanks by the fuel selector's number, as the player status page names
// them.
constexpr const char* kTankNames[FM_TANKS] = {"Forward Fuselage", "Rear Fuselage", "Left Wing", "Right Wing",
                                              "Right Drop",       "Left Drop",     "Centre Drop"};

}  // namespace

extern "C" {

// Copies from the live flight state and inputs, not the published tick, so the values may run
// ahead of what the world's objects see.
int32_t bPlayerCommon_DebugValues_(PlayerData* d, PlayerDebugValues* out) {
  // On a null pointer nothing is written: the caller's block keeps its old contents and only the 0
  // tells.
  if (!d || !out) return 0;
  *out = {};
  PlayerDebugValues& v = *out;
  const FlightInputs& in = d->inputs;
  const AircraftState& s = d->state;

  // Both bits can be set: a jet destroyed in flight has 2, and 3 once it hits the ground.
  v.deathState = d->deathBits & 3;
  static constexpr uint16_t kGroundBits[7] = {PSB_ON_GROUND, PSB_PARKED, PSB_CRASHED, 0x20, 0x40, 0x80, 0x100};
  for (int i = 0; i < 7; ++i) v.groundStates[i] = (d->stateBits & kGroundBits[i]) ? 1 : 0;

  const ObjectId beacon = d->nearestBeacon;
  v.beacon[0] = static_cast<int32_t>(beacon & 0xFFFF);
  v.beacon[1] = static_cast<int32_t>(beacon >> 16);
  v.beaconValid = OM_IsLive(beacon) ? 1 : 0;
  // Loading sets the distance equal to the range, which passes this comparison, so the live beacon
  // is needed too.
  v.beaconDetect = v.beaconValid && d->beaconDistance <= d->beaconRange ? 1 : 0;
  v.beaconDistance = static_cast<int32_t>(d->beaconDistance);

  const int32_t tank = in.tankSelect[0];
  // A selector outside the table, negative included, reads as "Off" instead of indexing past the
  // names.
  v.fuelSelector = tank >= 0 && tank < FM_TANKS ? kTankNames[tank] : "Off";
  for (int i = 0; i < FM_TANKS; ++i) v.tanks[i] = d->tankFill[i];

  // The pilot's demand: each model step puts it back after the roll law has overwritten it with
  // the aileron command.
  v.ailerons = in.rollInput;
  v.elevators = in.pitchInput;
  v.rudder = in.rudderInput;
  for (int e = 0; e < FM_MAX_ENGINES; ++e) {
    v.engineMagnetos[e] = in.ignition[e];
    v.engineThrottles[e] = in.throttle[e];
    v.engineRpm[e] = static_cast<int32_t>(s.engineSpeed[e]);
    v.engineAfterburner[e] = in.boostStage[e];
  }
  for (int l = 0; l < FM_LEGS; ++l) {
    v.gear[l] = in.gearLever[l];
    v.groundContact[l] = s.wheelOnGround[l];
    v.gearExtension[l] = s.gearPosition[l];
  }
  v.airbrakes = in.speedBrake;
  v.wheelBrakes[0] = in.brakeLeg1;
  v.wheelBrakes[1] = in.brakeLeg2;
  v.flaps = in.flapNotch;
  v.noseWheelSteering = in.steeringMode;
  v.trims[0] = in.pitchTrim;
  v.trims[1] = in.rollTrim;
  v.trims[2] = in.yawTrim;

  v.verticalSpeed = s.verticalSpeed;
  v.trueAirspeed = s.trueAirspeedKnots;
  v.indicatedAirspeed = s.indicatedAirspeedKnots;
  v.calibratedAirspeed = s.equivalentAirspeedKnots;
  v.airspeed = s.trueAirspeed;
  v.mach = s.mach;
  // Model angles are in radians, so 0.5 shows as about 28.6; pitch has the opposite sign to the
  // view object's.
  v.pitch = s.pitch * kDegrees;
  v.bank = s.bank * kDegrees;
  v.heading = s.heading * kDegrees;
  v.windSpeed = s.windSpeed;
  v.windDirection = s.windDirection;
  return 1;
}

}  // extern "C"

// Stand-in for the jet's autopilot until its module lands: it keeps the mode
// byte and, in the no-pilot mode, writes the fixed command into the controls
// record; the other modes fly nothing.
#include "engine/player/player_flight.h"

extern "C" {

int32_t apIsOn_(const AutopilotRecord* autopilot) { return autopilot->mode != AP_OFF ? 1 : 0; }

int32_t apMayStartReturn_(const AutopilotRecord* autopilot) {
  return autopilot->mode == AP_RETURN || autopilot->mode == AP_FIXED ? 0 : 1;
}

void apStartReturn_(AutopilotRecord* autopilot) { autopilot->mode = AP_RETURN; }

void apStopReturn_(AutopilotRecord* autopilot) {
  if (autopilot->mode == AP_RETURN) autopilot->mode = AP_OFF;
}

void apOff_(AutopilotRecord* autopilot, const AircraftState*, const FlightInputs*, uint32_t*) {
  autopilot->mode = AP_OFF;
}

// The fixed command: throttle 0, roll 30, pitch -100, yaw 50, least
// significant byte first.
void apStep_(AutopilotRecord* autopilot, int32_t, const AircraftState*, const FlightInputs*, const int32_t*, uint32_t,
             int32_t, uint32_t, uint32_t* record) {
  if (autopilot->mode != AP_FIXED) return;
  record[0] = 0u | 30u << 8 | static_cast<uint32_t>(static_cast<uint8_t>(-100)) << 16 | 50u << 24;
}

int32_t apBeaconUsable_(uint32_t beacon, uint32_t) { return PlayerCommon_IsLiveId(beacon) ? 1 : 0; }

}  // extern "C"

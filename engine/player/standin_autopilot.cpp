// Stand-in for the jet's autopilot until its module lands: it keeps the mode
// byte and, in the no-pilot mode, writes the fixed command into the controls
// record; the other modes fly nothing.
#include "engine/player/player_flight.h"

extern "C" {

int32_t apIsOn_(const AutopilotRecord* autopilot) { return autopilot->mode != AP_OFF ? 1 : 0; }

int32_t apMayStartReturn_(const AutopilotRecord* autopilot) {
  return autopilot->mode == AP_RETURN_TO_AREA || autopilot->mode == AP_NO_PILOT ? 0 : 1;
}

void apStartReturn_(AutopilotRecord* autopilot) { autopilot->mode = AP_RETURN_TO_AREA; }

void apStopReturn_(AutopilotRecord* autopilot) {
  if (autopilot->mode == AP_RETURN_TO_AREA) autopilot->mode = AP_OFF;
}

void apOff_(AutopilotRecord* autopilot, AircraftState*, FlightInputs*, uint8_t*) { autopilot->mode = AP_OFF; }

void apStep_(AutopilotRecord* autopilot, int32_t, AircraftState*, FlightInputs*, const int32_t*, uint32_t, int32_t,
             int32_t, uint8_t* record) {
  if (autopilot->mode != AP_NO_PILOT) return;
  record[0] = 0;
  record[1] = 30;
  record[2] = static_cast<uint8_t>(-100);
  record[3] = 50;
}

int32_t apBeaconUsable_(uint32_t beacon, int32_t) { return PlayerCommon_IsLiveId(beacon) ? 1 : 0; }

}  // extern "C"

// The debug pages of the overlay: controls, player status, and the flight
// model's controls and status.
//
// Each page is built as lines of text from the values it shows, then printed
// with the library's 7 x 7 font; the values are read from the controls record
// and the player aircraft through the records below.
#pragma once

#include <string>
#include <vector>

#include "engine/controls/controls.h"
#include "engine/view/game_view.h"

extern "C" {

// What the controls page shows of the controls record (ControlsDebugValues)
// is read by bControls_DebugValues_, in engine/controls/controls.h.

// What the player pages show of a player aircraft.
struct PlayerDebugValues {
  int32_t deathState;                 // 0 alive .. 3 very dead
  int32_t groundStates[7];            // landed, parked, cratered, four slides
  int32_t beacon[2];                  // the nearest ILS beacon's two numbers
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
  float pitch, bank, heading;
  int32_t groundContact[3];
  float gearExtension[3];
  float windSpeed, windDirection;
};
// Fills the values from a player aircraft; 0 for a null one.
int32_t bPlayerCommon_DebugValues_(PlayerData* player, PlayerDebugValues* out);

}  // extern "C"

namespace gamedebug {

struct Line {
  int32_t x, y;
  std::string text;
};

// The lines of the view's page (2 to 5); none for other pages or when the
// page has nothing to show.
std::vector<Line> PageLines(const GameView* view);

// Draws the view's debug page, when it shows one of the four.
void DrawPage(const GameView* view, pelSurface* surface);

}  // namespace gamedebug

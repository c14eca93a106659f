// Flying an aircraft with the flight model in the game's ticks: the model runs
// in steps of 1/64 s (a remainder between 1/64 and 1/32 s as one longer step),
// and after every step the terrain under the wheels is sampled and the
// aircraft is kept from sinking below its standing height.
//
// The terrain is reached through `fmTerrain`, two functions in the game's own
// world units (centimetres, y down): the height query `HeightAt` and the
// terrain's normal. The player's aircraft connects the 3D library's; tests and
// the headless tool use `fmFlatGround`.
#pragma once

#include <cstdint>

#include "engine/player/flightmodel/flightmodel.h"

struct fmTerrain {
  // World y of the ground at world (x, z); terrain heights are stored
  // negated, so higher ground has a smaller y; 0 outside the map.
  int32_t (*heightAt)(int32_t x, int32_t z);
  // Unit normal of the terrain at a world point, as (x, up, z).
  void (*normalAt)(const int32_t position[3], double normal[3]);
};

// Level ground at world y 0 everywhere.
extern const fmTerrain fmFlatGround;

// One aircraft flown by the model: the two blocks the model owns (the state
// directly behind the inputs), its type's record, and what the stepping keeps
// from tick to tick.
struct fmFlight {
  FlightInputs inputs;
  AircraftState state;
  FlightModelRecord* record;
  fmTerrain terrain;
  int32_t wheelHeight;        // world units between the reference point and the terrain when standing
  int32_t stepAccumulator;    // time owed to the model, 1/1024 s
  int32_t steppedRollInput;   // `rollInput` as the last completed step left it
  int32_t heightAboveGround;  // world units, 0 when standing
  float heightAboveGroundFt;
};

// Clears both blocks and loads the description at base (aircraftPhysics_ in
// its load mode with a step of 0.016 s); the model's result.
int32_t fmLoadFlight_(fmFlight* flight, const char* base);
// Re-trims the aircraft where it stands (reset mode, 0.016 s), then samples
// the terrain.
int32_t fmResetFlight_(fmFlight* flight);
// Runs the model for one game tick; tick counts as 1/1024 s units (the game
// passes milliseconds). Ends at the first step whose result is not 0 and
// returns it.
int32_t fmStepTick_(fmFlight* flight, int32_t tick);
// After a step: height above the terrain, the standing clamp, the terrain
// under each wheel, and the model's after-step mode.
void fmAfterStep_(fmFlight* flight);

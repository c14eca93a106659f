// The services the weapon stations, guns and flight helpers call in the
// modules around them: the store tables of bombs and missiles, and two
// effects.
//
// Until those modules land, the bodies are small stand-ins, one file per
// module (standin_*.cpp); each declaration moves to its module's own header
// when the module replaces its stand-in.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"
#include "engine/objects/startup.h"
#include "engine/sound/sound.h"

extern "C" {

// The shape file of a bomb or missile type's store, or null for a type the
// tables do not have.
const char* bombTypeShapeFile_(uint8_t bombType);
const char* missileTypeShapeFile_(uint8_t missileType);

// Effects: an explosion of a kind at a position, caused by source; a small
// burst of fragments flying off with a velocity.
void explosion2Spawn_(const int32_t* position, ObjectId source, int32_t kind);
void fragmentBurstSmall_(const int32_t* position, const int32_t* velocity);

}  // extern "C"

// What the effect stand-ins were asked for since the last reset, so that
// tests can see the calls. Goes with the last effect stand-in.
struct UnitEffectCalls {
  uint32_t explosions, fragmentBursts;
  int32_t explosionPosition[3];
  ObjectId explosionSource;
  int32_t explosionKind;
  int32_t burstPosition[3];
  int32_t burstVelocity[3];
};
extern UnitEffectCalls unitEffectCalls;

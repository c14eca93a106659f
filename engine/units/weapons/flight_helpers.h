// Flight-physics, perception and aiming routines shared by the AI aircraft,
// helicopters and bombers: the highest ground along a path, turn rate, load
// factor and turn radius, speed lost in a climb, the energy table lookup, a
// short track of a target with a prediction of where it is, a cone test, a
// few object tests and the wreck effect. They keep no state; the callers'
// records hold it.
//
// Angles are 16-bit angle units, sines and cosines scaled by 32767, y grows
// downward, speeds are the objects' MySpeed values, turn rates are in angle
// units per second and load factors in tenths of g.
#pragma once

#include "engine/units/weapons/weapon_records.h"

extern "C" {

// The highest ground (least y) met along the line from a to b in x and z,
// walked cell by cell up to maxDistance (below 0.1: no limit), into out; out
// stays (0, 1, 0) when every height met is 1 or more.
void terrainHeightAlongLine_(const int32_t* a, const int32_t* b, int32_t* out, float maxDistance);
// 1 for a live landing beacon.
int32_t bIsILS_(ObjectId id);
// 1 for a live aircraft (collision kinds 4 to 6) more than 1000 above the
// ground under it.
int32_t bObjectAirborne_(ObjectId id);

int32_t iflightTurnRadius_(int32_t speed, int32_t turnRate);
float fflightAltitudeSpeedChange_(float speed, int32_t climb);
// The turn rate that a load factor gives at a speed, pitch and pitch rate;
// the speed is 0 or at least 313, and the load factor exceeds the gravity term.
int32_t iflightTurnRate_(int32_t speed, int32_t loadFactor, int32_t pitch, int32_t pitchRate);
uint16_t iflightG_(int32_t speed, int32_t turnRate, int32_t pitch, int32_t pitchRate);
// (a - c) / ((b - c) / 64), |b - c| >= 64; a / (b / 64), |b| >= 64.
int32_t iflightRatio_(int32_t a, int32_t b, int32_t c);
int32_t iflightDivide64_(int32_t a, int32_t b);
// The load factor where the energy table (nine layers of 64 x 64 signed
// bytes) first reaches the value at (a, c), searching from layer 9 down.
int32_t iflightEnergyLookup_(int32_t a, const int8_t* table, int32_t value, int32_t c);
constexpr int ENERGY_TABLE_BYTES = 9 * 64 * 64;

// Target tracks.
void aiTargetClear_(TargetTrack* track);
void aiShiftTimers_(TargetTrack* track, int32_t ms);
void aiTargetTakeFix_(TargetTrack* track, ObjectId target);
void aiTargetPredict_(const TargetTrack* track, int32_t* position, int32_t* direction);

// An explosion and a fragment burst where an aircraft died; the fragments fly
// off with the current object's velocity.
void effectsSpawnWreck_(const int32_t* position, ObjectId source);
// 1 when pitch and yaw lie within half the angle of (c, d) of the pitch and
// yaw of the object the class handler works on (classCurrentObject).
int32_t bAnglesWithinMyCone_(uint16_t pitch, uint16_t yaw, int32_t c, int32_t d);
// A random number from 0 to n; n is below 0xFFFFFFFF.
uint32_t iRandomUpTo_(uint32_t n);

}  // extern "C"

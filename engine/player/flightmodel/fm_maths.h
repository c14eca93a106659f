// The flight model's numerical kit: standard atmosphere, attitude matrix and
// its per-step update, the integrators and lag, the table lookups, and the
// three-vector and 3×3-matrix operations. Everything is single precision; the
// runtime's transcendental functions are called in double precision and their
// results rounded to float where they are stored.
#pragma once

#include <cstdint>

#include "engine/player/flightmodel/flightmodel.h"

constexpr double FM_DEG_TO_RAD = 0.01745329251994;
constexpr double FM_RAD_TO_DEG = 57.29577951308;

// Atmosphere at the altitude of `state->position`, from the sea-level values
// of the initial conditions.
void fmAtmosphere_(AircraftState* state);

// Builds `attitude` from `heading`, `pitch` and `bank`.
void fmBuildAttitude_(AircraftState* state);
// Fills a matrix from heading, pitch and bank (the attitude convention).
void fmAttitudeMatrix_(float heading, float pitch, float bank, float out[9]);
// Rotates the attitude by one step of the body rates and takes the angles back.
void fmStepAttitude_(AircraftState* state);

// Angle of (x, y) in [0, 2π).
float fmAngle2Pi_(float y, float x);
// asin(x) computed as atan2(x, √(1 − x²)); beyond ±1 it gives ±π/2.
float fmAsin_(float x);

// One axis of the step integrator: axis = {previous acceleration, rate, value}.
void fmIntegrateAxis_(float axis[3], float inertia, float moment);
// Three axes at once: accelerations, velocities and positions.
void fmIntegrate3_(float acceleration[3], float velocity[3], float position[3], float mass, const float force[3]);

// Acceleration 0; position from the initial conditions; ground velocity =
// airspeed + wind.
void fmResetPosition_(AircraftState* state);

// First-order lag over one step: value += (target − value) × step / tau.
void fmLag_(float* value, float target, float tau);

// Angle table (entry i at i − 180 degrees), linear between whole degrees,
// first and last entry beyond ±180.
float fmAngleTable_(float degrees, const float* table);
// Flap table (entry k at 10·k degrees), for 0..50 degrees.
float fmFlapTable_(float degrees, const float* table);
// Angle of attack in degrees at which table A gives the coefficient, searched
// at whole degrees from first up to end and interpolated.
float fmTrimSearch_(int32_t first, int32_t end, float coefficient, const FlightModelRecord* record);
// Bilinear interpolation (along rows, then columns) in a table whose cell
// (i, j) is table[i × rowStride + j × columnStride], of which rows × columns
// are filled. An index at or beyond the last row or column reads that row or
// column, so a lookup at the table's top stays inside it.
float fmBilinear_(float row, float column, const float* table, int32_t rowStride, int32_t columnStride,
                  int32_t rows, int32_t columns);
// 1, 0 or −1 (−0 counts as 0).
int32_t fmSign_(float x);
// Float to integer by truncation; NaN and values out of range give INT32_MIN,
// as the processor's own conversion does.
int32_t fmTrunc_(double x);

// Three-vectors and row-major 3×3 matrices.
void vecCross_(float out[3], const float a[3], const float b[3]);
void vecAdd_(const float a[3], const float b[3], float out[3]);
void vecSub_(const float a[3], const float b[3], float out[3]);
void vecScale_(const float a[3], float s, float out[3]);
float vecDot_(const float a[3], const float b[3]);
float vecLength_(const float a[3]);
float vecLengthSquared_(const float a[3]);
// a / |a|; a vector shorter than 0.000001 becomes (0, 0, 0).
void vecNormalise_(float a[3]);
void matMul_(const float a[9], const float b[9], float out[9]);
void matApply_(const float m[9], const float v[3], float out[3]);
void matApplyTransposed_(const float m[9], const float v[3], float out[3]);
// Rodrigues rotation of s about the unit axis by angle radians.
void vecRotate_(const float s[3], const float axis[3], float angle, float out[3]);

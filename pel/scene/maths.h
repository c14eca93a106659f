// Fixed-point and angle maths: the units of the whole library and of the
// simulation, and the operations every other module builds on.
//
// Positions are three signed 32-bit words x, y, z (y up). Angles are unsigned
// 16-bit (65536 to a turn); only bits 4-15 matter, so any integer is a valid
// angle. An angle triple is pitch, yaw, roll. Sines and cosines have the
// amplitude 32767, and a matrix is 3 x 3 signed 32-bit words in row-major
// order with 32767 as its unit: world vector = matrix x local vector, and the
// third column is the forward direction.
//
// Every result here must be bit-identical on every machine: the lockstep
// multiplayer replays the same arithmetic on each peer.
#pragma once

#include "pel/pel_api.h"

extern "C" {

// Table size: 4096 steps to a turn, plus a quarter turn repeated so that the
// cosine is the sine 1024 entries further on.
constexpr int PEL_SIN_STEPS = 4096;
constexpr int PEL_SIN_TABLE_SIZE = PEL_SIN_STEPS + PEL_SIN_STEPS / 4;
constexpr int32_t PEL_UNIT = 32767;

// Entry i = 32767 x sin(2 pi i / 4096), truncated toward zero.
PEL_API const int16_t* const pelSinTable;

// The table index of an angle.
inline int32_t pelAngleIndex(int32_t angle) { return (angle >> 4) & (PEL_SIN_STEPS - 1); }

PEL_API int32_t _pelSin(int32_t angle);
PEL_API int32_t PELSIN(int32_t angle);
PEL_API int32_t _pelCos(int32_t angle);
PEL_API int32_t PELCOS(int32_t angle);

// Angle of the vector (x, y), rounded to the nearest angle unit; half a turn
// comes back as -32768.
PEL_API int32_t _pelAtan(int32_t y, int32_t x);
PEL_API int32_t PELATAN(int32_t y, int32_t x);
// The same, not narrowed to 16 bits: half a turn is +32768.
int32_t pelAtan2(int32_t y, int32_t x);

// Pitch and yaw of the direction from `from` to `to` (null = the origin) into
// out[0] and out[1]; null out writes a static record. The roll is not written.
PEL_API uint16_t* _pelAlign(uint16_t* out, const int32_t* from, const int32_t* to);
PEL_API uint16_t* PELALIGN(uint16_t* out, const int32_t* from, const int32_t* to);

// floor(sqrt(n)), exact for every 32-bit n.
PEL_API uint32_t _pelSqrt(uint32_t n);
PEL_API uint32_t PELSQRT(uint32_t n);

// The pseudo-random generator. Its state is not part of the library state and
// a restore leaves it alone.
constexpr uint32_t PEL_RND_SEED_AT_LOAD = 0x59263141u;
PEL_API uint32_t _pelRnd(void);
PEL_API uint32_t PELRND(void);
// One step of the generator's recurrence on a state of the caller's own:
// drawing takes its numbers from such a state, so that what is drawn never
// moves the simulation's sequence.
uint32_t pelNextRandom(uint32_t* state);
PEL_API void _pelInitRnd(uint32_t seed);
PEL_API void PELINITRND(uint32_t seed);
PEL_API uint32_t _pelGetRndSeed(void);
PEL_API uint32_t PELGETRNDSEED(void);

// Moves the position `distance` units along the pitch and yaw of the angle
// triple; the roll is ignored.
PEL_API void _pelProjectPoint(int32_t* position, const uint16_t* angles, int32_t distance);
PEL_API void PELPROJECTPOINT(int32_t* position, const uint16_t* angles, int32_t distance);

// The head of a scene object: position, then the angle triple. The record
// passed to _pelPositionAt starts with this layout.
constexpr size_t PEL_PLACEMENT_ANGLES_OFFSET = 3 * sizeof(int32_t);

// Copies position and angles into the record, then moves the record's
// position `distance` units backwards along them. Returns 0.
PEL_API int32_t _pelPositionAt(void* record, const int32_t* position, const uint16_t* angles,
                               int32_t distance);
PEL_API int32_t PELPOSITIONAT(void* record, const int32_t* position, const uint16_t* angles,
                              int32_t distance);

// Rotation matrix of an angle triple: roll about the forward axis, then pitch,
// then yaw. The C form is the same operation.
PEL_API int32_t* _pelGenerate3DMatrix(int32_t* matrix, const uint16_t* angles);
PEL_API int32_t* PELGENERATE3DMATRIX(int32_t* matrix, const uint16_t* angles);
PEL_API int32_t* _pelGenerate3DMatrixC(int32_t* matrix, const uint16_t* angles);
PEL_API int32_t* PELGENERATE3DMATRIXC(int32_t* matrix, const uint16_t* angles);
// The second angle order: yaw first, then roll, then pitch.
PEL_API int32_t* _pelGenerate3DMatrixB(int32_t* matrix, const uint16_t* angles);
PEL_API int32_t* PELGENERATE3DMATRIXB(int32_t* matrix, const uint16_t* angles);

// vector := (matrix x vector) >> 15; null matrix = the current camera matrix.
// Returns a static record of the three unshifted 64-bit sums.
PEL_API int64_t* _pelRotateVector(int32_t* vector, const int32_t* matrix);
PEL_API int64_t* PELROTATEVECTOR(int32_t* vector, const int32_t* matrix);

// destination := (first x second) >> 15 in 32-bit words; a null operand is the
// current camera matrix. The destination may be the first operand, not the
// second.
PEL_API int32_t* _pelMatrixMultiply(int32_t* destination, const int32_t* first, const int32_t* second);
PEL_API int32_t* PELMATRIXMULTIPLY(int32_t* destination, const int32_t* first, const int32_t* second);

// The angle triple of a matrix built by _pelGenerate3DMatrix; null out writes
// a static record.
uint16_t* pelMatrixToAngles(const int32_t* matrix, uint16_t* out);

// The processor's cycle counter (a monotonic nanosecond clock where there is
// none). For profiling only: the simulation never reads it.
PEL_API uint64_t _pelReadTimeStamp(void);
PEL_API uint64_t PELREADTIMESTAMP(void);

}  // extern "C"

namespace pel {

// Sine and cosine of a table index of any sign (sums and differences of
// indices wrap around the turn).
inline int32_t S(int32_t k) { return pelSinTable[k & (PEL_SIN_STEPS - 1)]; }
inline int32_t C(int32_t k) { return pelSinTable[(k & (PEL_SIN_STEPS - 1)) + PEL_SIN_STEPS / 4]; }

}  // namespace pel

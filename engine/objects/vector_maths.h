// Integer vector, angle and aiming helpers shared by the object classes,
// cameras and weapon stations.
//
// They work on the engine's integer quantities: world points and offsets
// (three i32, y growing downward), directions in 1.15 fixed point (a unit
// vector has length 32767 or 32768), 3 x 3 rotation matrices scaled by 32768
// (row-major, the 3D library's form) and angle triples (pitch, heading, roll;
// 65536 to a turn). Where a result is said to be computed in floating point,
// the integers are converted to double and the result is truncated toward
// zero. None of them keeps state.
#pragma once

#include "engine/objects/objects.h"

extern "C" {

// Distances and ranges; a and b are world points, out an i32[3].
PEL_API int32_t vectorDistance_(const int32_t* a, const int32_t* b);
PEL_API int32_t vectorDistanceXZ_(const int32_t* a, const int32_t* b);
// out = a - b; the result is its length (or horizontal length).
PEL_API int32_t vectorDeltaLength_(const int32_t* a, const int32_t* b, int32_t* out);
PEL_API int32_t vectorDeltaLengthXZ_(const int32_t* a, const int32_t* b, int32_t* out);
// out = a - b; *lengthXZ its horizontal length; the result its length.
PEL_API int32_t vectorDeltaLengths_(const int32_t* a, const int32_t* b, int32_t* lengthXZ, int32_t* out);
// 1 when every axis difference is below range and the distance is too.
PEL_API int32_t bVectorWithinRange_(const int32_t* a, const int32_t* b, int32_t range);
// out = a + (b - a) * k / n; n = 0 gives b.
PEL_API void vectorInterpolate_(const int32_t* a, const int32_t* b, int32_t n, int32_t k, int32_t* out);

// Direction tests; every comparison is strict.
PEL_API int32_t bVectorInFront_(const int32_t* a, const int32_t* b);
// v lies within the cone about the 1.15 direction dir whose half-angle has
// the squared cosine cosSquared.
PEL_API int32_t bVectorInCone_(const int32_t* dir, const int32_t* v, float cosSquared);
PEL_API int32_t bVectorInCone45_(const int32_t* dir, const int32_t* v);
PEL_API int32_t bVectorInCone30_(const int32_t* dir, const int32_t* v);

// a += b scaled by the 1.15 factor s.
PEL_API void vectorAddScaled_(int32_t* a, const int32_t* b, int32_t s);
// The forward axis (1.15) of a 3D object in the world.
PEL_API void objectForwardVector_(int32_t* out, pelObject* object);
// The velocity of an object from its MySpeed and MyDirection handlers; the
// zero vector and 0 for a dead id.
PEL_API int32_t objectGetVelocity_(int32_t* out, ObjectId id);

// Matrices and angles.
PEL_API void matrixTranspose_(const int32_t* m, int32_t* out);
PEL_API void matrixToAngles_(const int32_t* m, uint16_t* out);
// The angles of M(first) x M(second).
PEL_API void matrixCombineAngles_(uint16_t* out, const uint16_t* second, const uint16_t* first);
// The angles of a frame whose forward axis is fwd, its roll taken from ref.
PEL_API void vectorAnglesTo_(const int32_t* ref, const int32_t* fwd, uint16_t* out);
// The x and z of the horizontal offset (x, z) seen from a frame turned by
// heading; the z comes in steps of 256.
PEL_API int32_t vectorRotatedX_(int32_t x, int32_t z, int32_t heading);
PEL_API int32_t vectorRotatedZ_(int32_t x, int32_t z, int32_t heading);
// The angle in radians between two non-zero vectors.
PEL_API double vectorAngleBetween_(const int32_t* a, const int32_t* b);

// a x b / c, saturated to the i32 range.
PEL_API int32_t iMulDivSaturate_(double a, double b, double c);
// base + spread x a random fraction in [0, 1); spread 0 draws no number.
PEL_API float fRandomSpread_(float base, float spread);

// The point to aim at so that a projectile flying straight at
// projectileSpeed meets a target moving along targetVelocity at targetSpeed.
// Accuracy 1 judges the range exactly, lower values misjudge it at random.
// 0 when the projectile cannot catch the target.
PEL_API int32_t vectorLeadAim_(const int32_t* shooter, const int32_t* target, int32_t projectileSpeed,
                               int32_t targetSpeed, const int32_t* targetVelocity, float accuracy, int32_t* out);

}  // extern "C"

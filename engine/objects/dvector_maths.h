// Double-precision vectors and 3 x 3 matrices, for the places where integer
// fixed point is not precise enough: the player aircraft's flight and
// cockpit, the external cameras, weapon aiming, rotations by angle triples.
//
// World vectors have y growing downward; their double form has y growing
// upward: (x, y, z) becomes (x, -y, z), and the way back truncates each
// component toward zero and negates y again. Angle triples are pitch
// (about x), heading (about y) and roll (about z) as three i16, 65536 to a
// turn. Outputs may alias inputs: results are formed in temporaries first.
#pragma once

#include <cstdint>

#include "pel/pel_api.h"

extern "C" {

struct dVector {
  double x, y, z;
};

// Row-major: element (i, j) at m[3i + j].
struct dMatrix {
  double m[9];
};

// Order codes of dMatrixRotation_: three 2-bit axis numbers, lowest first
// (0 x, 1 y, 2 z, 3 none); each factor multiplies on the right.
constexpr uint32_t DMATRIX_ZXY = 0x12;  // Rz(roll) Rx(pitch) Ry(heading)
constexpr uint32_t DMATRIX_YXZ = 0x21;  // Ry Rx Rz
constexpr uint32_t DMATRIX_X = 0x3C;
constexpr uint32_t DMATRIX_Y = 0x3D;

// The angle of the vector (x, y) in radians, 0 <= angle < 2 pi, measured from
// +x towards +y; (0, 0) gives 0.
PEL_API double dAtan2_(double x, double y);

// Distances between integer world points.
PEL_API double dVectorDistance_(const int32_t* a, const int32_t* b);
PEL_API double dVectorDistanceXZ_(const int32_t* a, const int32_t* b);
PEL_API double dVectorDistanceSq_(const int32_t* a, const int32_t* b);
PEL_API double dVectorDistanceSqXZ_(const int32_t* a, const int32_t* b);

PEL_API double dVectorLength_(const dVector* v);
// A vector of length 0 normalises to the zero vector.
PEL_API void dVectorNormalise_(const dVector* v, dVector* out);
PEL_API double dVectorDot_(const dVector* a, const dVector* b);
// The cosine of the angle between a and b; 1 when either is the zero vector.
PEL_API double dVectorCosAngle_(const dVector* a, const dVector* b);
PEL_API void dVectorAdd_(const dVector* a, const dVector* b, dVector* out);
PEL_API void dVectorSubtract_(const dVector* a, const dVector* b, dVector* out);
PEL_API void dVectorScale_(const dVector* v, double s, dVector* out);
PEL_API void dVectorCross_(const dVector* a, const dVector* b, dVector* out);

PEL_API void dMatrixIdentity_(dMatrix* out);
// out = a x b.
PEL_API void dMatrixMultiply_(const dMatrix* a, const dMatrix* b, dMatrix* out);
// out = m x v.
PEL_API void dMatrixMulVector_(const dVector* v, const dMatrix* m, dVector* out);
// The product of the rotations the order code names, each by its own angle
// (angles[0] about x, [1] about y, [2] about z, in radians); an angle of
// exactly 0 is passed over.
PEL_API void dMatrixRotation_(dMatrix* out, const double* angles, uint32_t orderCode);
PEL_API void dAnglesToRadians_(const int16_t* angles, double* out);
// Rz(roll) Rx(pitch) Ry(heading), and its inverse Ry(-heading) Rx(-pitch) Rz(-roll).
PEL_API void dMatrixFromAngles_(const int16_t* angles, dMatrix* out);
PEL_API void dMatrixFromAnglesInverse_(const int16_t* angles, dMatrix* out);
// The angle triple (p, h, r) of a matrix Ry(h) Rx(p) Rz(r).
PEL_API void dMatrixToAngles_(const dMatrix* m, int16_t* out);

// Between world vectors and their double form.
PEL_API void dVectorFromWorld_(const int32_t* v, dVector* out);
PEL_API void dVectorToWorld_(const dVector* v, int32_t* out);
// out = the world vector of m x (the double form of v).
PEL_API void vectorTransform_(const int32_t* v, const dMatrix* m, int32_t* out);
// v turned in place by dMatrixFromAngles_, and back by its inverse.
PEL_API void vectorRotateByAngles_(int32_t* v, const int16_t* angles);
PEL_API void vectorUnrotateByAngles_(int32_t* v, const int16_t* angles);
// The heading of the forward axis of an angle triple, 0 <= h < 2 pi,
// measured from +z towards +x.
PEL_API double dHeadingFromAngles_(const int16_t* angles);

}  // extern "C"

// The orientation at which the 3D library draws an object with this angle
// triple, in the double frame: heading, then pitch, then roll (Ry Rx Rz), the
// order dMatrixToAngles_ reads back. It differs from dMatrixFromAngles_
// whenever two of the angles are not 0; points carried with a drawn model
// (the pilot's eye, the cannon's muzzle) turn with this one.
void dMatrixOfObjectAngles(const int16_t* angles, dMatrix* out);
// v turned in place by dMatrixOfObjectAngles.
void vectorTurnAsDrawn(int32_t* v, const int16_t* angles);

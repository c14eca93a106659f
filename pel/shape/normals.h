// Face and vertex normals of located shapes: unit vectors with 9 fraction
// bits (512 = 1.0), computed once when a shape is located.
#pragma once

#include <cstdint>

#include "pel/shape/shape.h"

namespace pel {

// Scales the vector to length 512: the components are first halved together
// until the largest magnitude is below 4096, then each becomes
// component x 512 / length, truncated toward zero. False, with the vector
// left zero, when its length is 0.
bool UnitVector(int32_t v[3]);

// The unit normal of the triangle a, b, c (model coordinates, three words
// each in the image) as the cross product (b - a) x (c - a); false and a zero
// vector for a triangle without area.
bool FaceNormal(const uint8_t* a, const uint8_t* b, const uint8_t* c, int32_t out[3]);

// The vertex normal from a non-empty accumulator: the sums averaged (an
// arithmetic shift by 2 for a count of 4, else a division truncating toward
// zero), then scaled as UnitVector does. False when the average is zero.
bool VertexNormal(const pelNormalSum& sum, int32_t out[3]);

// Stores the three components of a unit vector in a normal entry, leaving its
// intensity as it is.
void StoreNormal(pelNormal* entry, const int32_t v[3]);

}  // namespace pel

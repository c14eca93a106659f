// What the interception and steering scripts ask of the objects they watch:
// whether an id still names an object, where it is, and how far apart two
// positions lie.
#pragma once

#include <cstdint>

#include "theatres/mission_script.h"

// An id names an object while its serial matches the id table and its heap
// entry is not the Null_Object's.
bool scriptObjectExists(ObjectId id);

// The first three words (x, y, z) of the 3D object that an object returns
// for Get3DObject; all 0 when it returns none.
struct ScriptPosition {
  int32_t x, y, z;
};
ScriptPosition scriptPositionOf(ObjectId id);

// Distances worked from 32-bit differences in extended precision and cut to
// an integer: in three dimensions, and over the ground (x and z alone).
int32_t scriptDistance3D(const ScriptPosition& a, const ScriptPosition& b);
int32_t scriptGroundDistance(const ScriptPosition& a, const ScriptPosition& b);

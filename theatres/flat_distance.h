// The horizontal distance between two world positions, as the airfield and
// escort scripts measure it.
#pragma once

#include <cstdint>

// sqrt(dx^2 + dz^2) of two positions {x, y, z}, truncated to an integer;
// the height is left out.
int32_t Trainer_Escort_FlatDistance(const int32_t* a, const int32_t* b);

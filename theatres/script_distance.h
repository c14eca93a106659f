// Distances between two world positions (x, y, z), shared by the script
// classes that measure how far apart two objects are over the ground.
#pragma once

#include <cstdint>

// sqrt(dx² + dz²) of the two positions, truncated to an integer: y is
// ignored. Worked in double, so no difference or square overflows.
int32_t Trainer_Escort_FlatDistance(const int32_t* a, const int32_t* b);

#include "theatres/flat_distance.h"

#include <cmath>

int32_t Trainer_Escort_FlatDistance(const int32_t* a, const int32_t* b) {
  // Worked in double: the squares of world distances overflow 32 bits (and
  // their sum 64 bits at the map's extremes).
  const double dx = static_cast<double>(int64_t{a[0]} - b[0]);
  const double dz = static_cast<double>(int64_t{a[2]} - b[2]);
  const double d = std::sqrt(dx * dx + dz * dz);
  return d >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(d);
}

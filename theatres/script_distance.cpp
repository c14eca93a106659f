#include "theatres/script_distance.h"

#include <cmath>

int32_t Trainer_Escort_FlatDistance(const int32_t* a, const int32_t* b) {
  const double dx = static_cast<double>(b[0]) - a[0];
  const double dz = static_cast<double>(b[2]) - a[2];
  const double d = std::sqrt(dx * dx + dz * dz);
  // Two points of the 32-bit world lie at most about 2^32.5 apart.
  return d >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(d);
}

// The jet's place on the leg of its route: its position relative to the
// previous waypoint, in the frame of the leg towards the current one.
#include <cmath>

#include "engine/player/cockpit/cockpit.h"

extern "C" {

// The frame is level: "along" points horizontally from the previous waypoint
// to the current one, "across" to its right (a leg north has east across),
// "up" is height above the previous waypoint (world y grows downwards). A leg
// without horizontal length has no direction of its own; it is taken as
// pointing north so that the values stay finite.
void courseDeviation_(const int32_t* from, const int32_t* to, const int32_t* position, double* out) {
  const double legX = static_cast<double>(to[0]) - from[0];
  const double legZ = static_cast<double>(to[2]) - from[2];
  const double length = std::hypot(legX, legZ);
  const double alongX = length > 0.0 ? legX / length : 0.0;
  const double alongZ = length > 0.0 ? legZ / length : 1.0;
  const double dx = static_cast<double>(position[0]) - from[0];
  const double dy = static_cast<double>(position[1]) - from[1];
  const double dz = static_cast<double>(position[2]) - from[2];
  out[0] = dx * alongZ - dz * alongX;
  out[1] = -dy;
  out[2] = dx * alongX + dz * alongZ;
}

}  // extern "C"

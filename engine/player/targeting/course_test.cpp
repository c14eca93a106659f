/*
 * Runs courseDeviation_ over a table of legs and positions and compares its three outputs with
 * hand-worked values, including a leg without length and coordinates as large as 1 << 25.
 */
#include <gtest/gtest.h>

#include "engine/player/cockpit/cockpit.h"

namespace {

TEST(CourseDeviation, ThePositionInTheLegsFrame) {
  struct Case {
    const char* name;
    int32_t from[3], to[3], position[3];
    double across, up, along;
  };
  // World y grows downwards; x is east, z north.
  const Case cases[] = {
      {"leg north, east of it", {1000, 0, 1000}, {1000, 0, 9000}, {1300, -500, 5000}, 300, 500, 4000},
      {"leg east, north of it", {0, -200, 0}, {8000, -200, 0}, {2000, -200, 700}, -700, 0, 2000},
      {"leg south-west, behind its start", {0, 0, 0}, {-3000, 0, -4000}, {600, 100, 800}, 0, -100, -1000},
      {"leg without length: taken as north", {500, 0, 500}, {500, -900, 500}, {800, 0, 100}, 300, 0, -400},
      {"far ends of the map", {0, 0, 0}, {1 << 25, 0, 0}, {1 << 25, 0, -(1 << 25)}, 1 << 25, 0, 1 << 25},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Starts at -1, a value that no case expects, so an output left unwritten fails its
    // comparison.
    double out[3] = {-1, -1, -1};
    courseDeviation_(k.from, k.to, k.position, out);
    EXPECT_NEAR(out[0], k.across, 1e-6);
    EXPECT_NEAR(out[1], k.up, 1e-6);
    EXPECT_NEAR(out[2], k.along, 1e-6);
  }
}

}  // namespace

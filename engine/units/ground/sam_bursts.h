// The fragment bursts of the `sam` module: a burst of tumbling fragments
// thrown out of a point, and the two fixed bursts on the ground that
// destroyed aircraft and large aircraft leave. The random numbers are drawn
// in a fixed order: every machine of a multiplayer game runs the same
// simulation and must draw the same numbers.
#pragma once

#include <cstdint>

extern "C" {

// Pieces take the shapes in turn, piece i the entry i mod 14.
constexpr int FRAGMENT_SHAPE_COUNT = 14;
extern const char* const fragmentShapeNames[FRAGMENT_SHAPE_COUNT];

// count fragments around the position (x, y, z), the horizontal offsets
// within spread, flying off with an eighth of the velocity added; nothing,
// and no random number drawn, when count <= 0.
void fragmentBurst_(int32_t count, int32_t spread, const int32_t* position, const int32_t* velocity);
// Put the position on the terrain (the caller's y changes), then throw 20
// fragments over 1000 (large aircraft) or 14 over 100 (aircraft and wrecks).
void fragmentBurstLarge_(int32_t* position, const int32_t* velocity);
void fragmentBurstSmall_(int32_t* position, const int32_t* velocity);

}  // extern "C"

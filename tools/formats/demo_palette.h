// The demo content's palette and its colour gradients: 16 ramps of 16 levels,
// the sky, the colours of the demo shapes and the ground, each ramp from dark
// to its full colour, and a shading table that darkens every colour within
// its own ramp.
#pragma once

#include <cstdint>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

inline const char kDemoPaletteFile[] = "DEMO.COL";
inline const char kDemoGradientFile[] = "DEMO.CG";

constexpr uint32_t kDemoRampLevels = 16;
// Palette index of the sky colour (the first ramp, three quarters bright).
constexpr uint32_t kDemoSkyIndex = 0 * kDemoRampLevels + 12;

// The .COL file: ramp r at indices 16r to 16r + 15, level l the ramp's colour
// x (l + 1) / 16. The system colours at both ends are never chosen for a
// shape; the ramps between them hold the demo shapes' colours at their top
// level, so that remapping the shapes finds each colour exactly.
Bytes DemoPalette();
// The .CG file: two rows, then row 2 + L maps every colour to its shade at
// light level L within its ramp.
Bytes DemoGradients();
// The 8-bit shade table that a mission made with the demo palette carries
// (65536 bytes, row by colour): column s + 64 p + 128 r is the colour's shade
// at light level s (0-63) within its ramp, in the dither cell of pixel phase
// p and row phase r of a 2 x 2 ordered dither.
Bytes DemoShadeTable();

}  // namespace qorfmt

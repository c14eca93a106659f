// Test doubles of what the 3D library needs of the Glide back end, and the
// mission tables that a theatre library's mission loader and the terrain
// renderer fill before the landscape is drawn. They stand in for those
// subsystems until they exist; the scene renderer's start-up and sampling
// switch are the real ones (engine/view/render/renderer.h).
#pragma once

#include <cstdint>

namespace qortest {

// The Glide back end's texture hook: an image whose type word is 0 or 16 gets
// the handle of a texture loaded for it (handles count up from 1) in its type
// word, which is also the result; any other image is left alone and the
// result is 0.
uint32_t _glideLoadTexture(void* image);
// The next handle _glideLoadTexture gives.
inline uint32_t glideNextHandle = 1;

// The mission tables, for a palette of eight hues of 32 levels each (index
// hue x 32 + level): the 8-bit shade table (64 levels of every colour in four
// dither ramps), the 8-bit depth-cue table (levels darken a colour within its
// hue), the mix table (the first colour's hue at the average level), the
// level blend table (33 rows from the channel value up to white), a
// gradient dither table of ramps, the product table, and ripple offsets for
// a screen of the given pitch.
void BuildMissionTables(uint32_t pitch);

}  // namespace qortest

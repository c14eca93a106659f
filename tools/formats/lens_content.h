// The lens-flare textures: "lenses.tm" (494 rows of 256 levels, 0-255) for
// 8-bit screens, and "lenses0.t32" and "lenses1.t32" (256 x 256 true colour)
// for true-colour screens. Each holds, at the texel rectangles the renderer's
// flare tables name, a sun disc, rings, soft halos and the four streaks that
// cross the screen centre, drawn procedurally and deterministically.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

constexpr int32_t kLensRows8 = 494;

std::vector<uint8_t> LensTexels8();
// Texture 0 or 1 of the true-colour pair, pixels 0xAARRGGBB.
std::vector<uint32_t> LensPixels32(int texture);

std::vector<std::pair<std::string, Bytes>> LensContentFiles();

}  // namespace qorfmt

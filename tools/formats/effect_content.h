// Content of the weapons and effects: the fire-frame textures of explosions,
// the puff, crater and ripple picture, the trail strip, and a shape for every
// missile type's shape file, each with its "VAPOR" point at the tail (the
// runway bomb's, which it shares with the bomb table, is a store shape).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

// "Exp1@.tm" to "Exp4@.tm": texture n holds fire frames 4(n-1) to 4(n-1)+3,
// frame f in the 128-texel quadrant ((f & 1) x 128, ((f >> 1) & 1) x 128):
// a bright ball that grows and darkens as the frame number rises. Texels are
// levels 0-15 of the fire colour table.
std::vector<uint8_t> FireFrameTexels(int texture);
// "alpha@.tm": the soft puff in the 101-texel square at (153, 153), the
// crater square over texels 51-109 x 194-252 and the ripple ring over
// 74-105 x 118-149. Texels are levels 0-15.
std::vector<uint8_t> EffectAlphaTexels();
// Writes the ground-shadow blob into the top-left 128 x 128 texels of a
// 256 x 256 texture: light-map levels rising from 0 outside a disc to 15 at
// its centre.
void DrawShadowBlob(std::vector<uint8_t>& texels);
// Writes the trail strip (columns 128-159: opaque in the middle, fading to
// the edges) into a 256 x 256 texture.
void DrawTrailStrip(std::vector<uint8_t>& texels);

// The missile shapes: a slim body along z with fins, "VAPOR" at the tail,
// "PGRIP" on top.
Bytes MissileShape(int32_t length, int32_t radius, uint8_t colour);

// Every effect texture and missile shape with its file name.
std::vector<std::pair<std::string, Bytes>> EffectContentFiles();

}  // namespace qorfmt

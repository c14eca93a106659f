// Content of the dropped and fired stores: the bomb table's shapes (the
// runway bomb with its folded chute as the child "CHUTE"), the rocket pod's
// round, the rocket salvo's carrier (with its "contrail" point) and its
// rockets, and the tracer texture.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

// A bomb: a round body along z with an ogive nose, a tail cone and four fins.
Bytes BombShape(int32_t length, int32_t radius, uint8_t red, uint8_t green, uint8_t blue);
// The runway bomb: a bomb body with "VAPOR" at the tail (its rocket motor) and
// the chute shape attached at the tail as "CHUTE".
Bytes DurandalShape();
// The chute: a canopy behind its attachment point, drawn only while the
// object's data word (the opening stage) is above 0.
Bytes ChuteShape();
// The salvo's carrier: a small launch sleeve with the "contrail" point behind
// it; the rockets are attached to it by the game.
Bytes RocketCarrierShape();
// The tracer streak: a 256 x 256 true-colour image whose columns 128-159 hold
// a bright core fading to the edges, and fading from the head (top row) to
// the tail.
Bytes TracerImage();
// Its pixels, 0xAARRGGBB.
std::vector<uint32_t> TracerPixels();

// Every store shape and the tracer texture with its file name.
std::vector<std::pair<std::string, Bytes>> WeaponContentFiles();

}  // namespace qorfmt

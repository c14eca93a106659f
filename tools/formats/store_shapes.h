// Shapes of the stores the player's jet carries: bombs, pods and fuel pods
// held by their "PGRIP" point, the triple ejector rack with its three
// stations, the motor exhaust of a released missile, and the flare and chaff
// decoys. The missile shapes are the weapons' own (effect_content.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

// A store body along z (length, radius) with tail fins and "PGRIP" on top.
Bytes StoreShape(int32_t length, int32_t radius, uint8_t colour);
// "TER.3dw": "PGRIP" on top, "MLOAD" under the middle, "LLOAD" and "RLOAD"
// on the lower flanks, rolled outward.
Bytes RackShape();
// The rack stations' places, for tests.
constexpr int32_t kRackHalfWidth = 30;
constexpr int32_t kRackDepth = 25;
constexpr int32_t kRackSideRoll = 0x1000;

// Every store shape that no weapon table writes, the rack, the exhaust and
// the decoys, with their file names.
std::vector<std::pair<std::string, Bytes>> StoreContentFiles();

}  // namespace qorfmt

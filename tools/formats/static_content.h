// The static scenery's shapes and the pieces that fly off wrecks: three
// airfield buildings under the names of the static damage table (a hangar,
// a control tower, a warehouse), a low wall for the inert statics, and the
// fourteen fragment pieces ("junk01.3dw" to "junk06.3dw", "debris_0.3dw" to
// "debris_7.3dw"). Each building's information block is one box around the
// whole building from its foot (y = 0) up: its half height, word 5 of the
// block, is half the building's height.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

inline const char kHangarFile[] = "HANGAR1.3DW";
inline const char kTowerFile[] = "ATCT-1.3DW";
inline const char kWarehouseFile[] = "WARE-D3.3DW";
inline const char kWallFile[] = "WALL1.3DW";

Bytes HangarShape();
Bytes TowerShape();
Bytes WarehouseShape();
Bytes WallShape();
// Fragment piece n: 0-5 the junk pieces, 6-13 the debris pieces.
Bytes FragmentPieceShape(int n);
std::string FragmentPieceName(int n);

// Every file above with its name.
std::vector<std::pair<std::string, Bytes>> StaticContentFiles();

}  // namespace qorfmt

// Stand-in for the bomb and missile tables: the store shape of each type.
#include <iterator>

#include "engine/units/unit_neighbours.h"

namespace {

const char* const kBombShapes[] = {"MK82.3DW", "MK84.3DW", "CBU87.3DW", "GBU12.3DW"};
const char* const kMissileShapes[] = {"AIM9.3DW", "AIM120.3DW", "AGM65.3DW"};

}  // namespace

extern "C" {

const char* bombTypeShapeFile_(uint8_t bombType) {
  return bombType < std::size(kBombShapes) ? kBombShapes[bombType] : nullptr;
}

const char* missileTypeShapeFile_(uint8_t missileType) {
  return missileType < std::size(kMissileShapes) ? kMissileShapes[missileType] : nullptr;
}

}  // extern "C"

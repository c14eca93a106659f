// Stand-in for the bomb table: the store shape of each type.
#include <iterator>

#include "engine/units/unit_neighbours.h"

namespace {

const char* const kBombShapes[] = {"MK82.3DW", "MK84.3DW", "CBU87.3DW", "GBU12.3DW"};

}  // namespace

extern "C" {

const char* bombTypeShapeFile_(uint8_t bombType) {
  return bombType < std::size(kBombShapes) ? kBombShapes[bombType] : nullptr;
}

}  // extern "C"

// Stand-in for the player armament's table of released stores: a handle is
// the record's place in a small table plus one.
#include "engine/units/unit_neighbours.h"

namespace {

ReleasedStore* table[64];

}  // namespace

extern "C" {

ReleasedStore* releasedStoreFromHandle_(uint32_t handle) {
  return handle >= 1 && handle <= 64 ? table[handle - 1] : nullptr;
}

uint32_t releasedStoreHandle_(ReleasedStore* store) {
  if (!store) return 0;
  for (uint32_t i = 0; i < 64; ++i)
    if (table[i] == store) return i + 1;
  for (uint32_t i = 0; i < 64; ++i)
    if (!table[i]) {
      table[i] = store;
      return i + 1;
    }
  return 0;
}

}  // extern "C"

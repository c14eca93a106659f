// Stand-in for the player armament's tables of released missile and bomb
// stores: a handle is the record's place in a small table plus one.
#include "engine/units/unit_neighbours.h"

namespace {

ReleasedStore* table[64];
ReleasedBomb* bombTable[64];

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

ReleasedBomb* releasedBombFromHandle_(uint32_t handle) {
  return handle >= 1 && handle <= 64 ? bombTable[handle - 1] : nullptr;
}

uint32_t releasedBombHandle_(ReleasedBomb* store) {
  if (!store) return 0;
  for (uint32_t i = 0; i < 64; ++i)
    if (bombTable[i] == store) return i + 1;
  for (uint32_t i = 0; i < 64; ++i)
    if (!bombTable[i]) {
      bombTable[i] = store;
      return i + 1;
    }
  return 0;
}

}  // extern "C"

// The coarse and fine spatial grids over one shared entry pool.
#include "engine/objects/spatial_grid.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kCoarseCells = GRID_COARSE_SIDE * GRID_COARSE_SIDE;
constexpr int32_t kFineCells = GRID_FINE_SIDE * GRID_FINE_SIDE;

uint16_t coarseHeads[kCoarseCells];
uint16_t fineHeads[kFineCells];
GridEntry pool[GRID_POOL_SIZE];
// Entries of the pool the coarse grid uses; the fine grid takes those after.
int32_t poolUsed;
// Cells that became non-empty since they were last emptied, so that emptying
// costs only what was filled.
uint16_t usedCoarse[kCoarseCells];
int32_t usedCoarseCount;
uint16_t usedFine[kFineCells];
int32_t usedFineCount;

int32_t ClampToMap(int32_t v) { return std::clamp(v, 0, GRID_MAP_LIMIT); }

// Truncating toward zero, as the window test expects for objects that reach
// past the map's low edge.
int32_t TileOf(int64_t v) { return static_cast<int32_t>(v / 65536); }

}  // namespace

extern "C" {

void gridInit_(void) {
  std::fill(std::begin(coarseHeads), std::end(coarseHeads), GRID_NONE);
  std::fill(std::begin(fineHeads), std::end(fineHeads), GRID_NONE);
  usedCoarseCount = 0;
  usedFineCount = 0;
  poolUsed = 0;
}

void gridClearCoarse_(void) {
  for (int32_t i = 0; i < usedCoarseCount; ++i) coarseHeads[usedCoarse[i]] = GRID_NONE;
  usedCoarseCount = 0;
  poolUsed = 0;
}

void gridUpdateObject_(pelObject* object) {
  if (poolUsed >= GRID_POOL_SIZE) return;
  const int32_t x = ClampToMap(object->x), z = ClampToMap(object->z);
  const int32_t cell = (z >> GRID_COARSE_SHIFT) * GRID_COARSE_SIDE + (x >> GRID_COARSE_SHIFT);
  if (coarseHeads[cell] == GRID_NONE) usedCoarse[usedCoarseCount++] = static_cast<uint16_t>(cell);
  GridEntry& e = pool[poolUsed];
  e.object = object;
  e.next = coarseHeads[cell];
  coarseHeads[cell] = static_cast<uint16_t>(poolUsed);
  ++poolUsed;
}

void gridFillFine_(int32_t x0, int32_t z0) {
  for (int32_t i = 0; i < usedFineCount; ++i) fineHeads[usedFine[i]] = GRID_NONE;
  usedFineCount = 0;

  // The fine entries follow the coarse ones without taking them for good:
  // they last until the next coarse entry, and the next fill reuses them.
  int32_t next = poolUsed;
  const int32_t rowFirst = std::max(0, z0 / 8), rowLast = std::clamp((z0 + GRID_FINE_SIDE) / 8, -1, 63);
  const int32_t columnFirst = std::max(0, x0 / 8), columnLast = std::clamp((x0 + GRID_FINE_SIDE) / 8, -1, 63);
  for (int32_t row = rowFirst; row <= rowLast; ++row) {
    for (int32_t column = columnFirst; column <= columnLast; ++column) {
      for (uint16_t c = coarseHeads[row * GRID_COARSE_SIDE + column]; c != GRID_NONE; c = pool[c].next) {
        pelObject* object = pool[c].object;
        const int64_t extent = PELGETMAXEXTENT(object);
        const int32_t fx0 = TileOf(object->x - extent), fx1 = TileOf(object->x + extent);
        const int32_t fz0 = TileOf(object->z - extent), fz1 = TileOf(object->z + extent);
        if (!(fx0 > x0 && fx1 < x0 + GRID_FINE_SIDE && fz0 > z0 && fz1 < z0 + GRID_FINE_SIDE)) continue;
        for (int32_t fz = fz0; fz <= fz1; ++fz) {
          for (int32_t fx = fx0; fx <= fx1; ++fx) {
            // A pool used up leaves the rest of the objects out of this frame.
            if (next >= GRID_POOL_SIZE) return;
            const int32_t cell = (fz - z0) * GRID_FINE_SIDE + (fx - x0);
            if (fineHeads[cell] == GRID_NONE) usedFine[usedFineCount++] = static_cast<uint16_t>(cell);
            pool[next].object = object;
            pool[next].next = fineHeads[cell];
            fineHeads[cell] = static_cast<uint16_t>(next);
            ++next;
          }
        }
      }
    }
  }
}

uint16_t gridCoarseHead(int32_t cell) { return coarseHeads[cell]; }
uint16_t gridFineHead(int32_t cell) { return fineHeads[cell]; }
const GridEntry& gridEntry(uint16_t index) { return pool[index]; }
void gridSetFineHead(int32_t cell, uint16_t index) { fineHeads[cell] = index; }
void gridSetEntryNext(uint16_t index, uint16_t next) { pool[index].next = next; }
int32_t gridEntryCount(void) { return poolUsed; }

}  // extern "C"

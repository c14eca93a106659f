// Ground height under a position, interpolated over the two triangles of its
// grid cell.
#include "pel/fill/terrain.h"
#include "pel/scene/fixed_point.h"

extern "C" {

uint8_t* _HeightData;
int32_t* _HeightTable;

int32_t HeightAt(int32_t x, int32_t z) {
  if (x < 0 || z < 0 || x >= PEL_HEIGHT_LIMIT || z >= PEL_HEIGHT_LIMIT) return 0;
  if (!_HeightData || !_HeightTable) return 0;
  const int32_t column = x >> 16, row = z >> 16;
  const int32_t fx = x & 0xFFFF, fz = z & 0xFFFF;
  // The map has no row or column 512: cells of the last row or column repeat
  // its samples, so the ground there is flat towards the map's edge.
  const int32_t nextColumn = column + 1 < PEL_HEIGHT_GRID ? column + 1 : column;
  const int32_t nextRow = row + 1 < PEL_HEIGHT_GRID ? row + 1 : row;
  const uint8_t* here = _HeightData + row * PEL_HEIGHT_GRID;
  const uint8_t* below = _HeightData + nextRow * PEL_HEIGHT_GRID;
  const int32_t h00 = _HeightTable[here[column]];
  const int32_t h10 = _HeightTable[here[nextColumn]];
  const int32_t h01 = _HeightTable[below[column]];
  const int32_t h11 = _HeightTable[below[nextColumn]];

  // Differences and sums are 32-bit words, products 64-bit shifted
  // arithmetically; points on the diagonal belong to the second triangle.
  if (fx > fz) {
    return pel::Add32(pel::Add32(h10, pel::MulShift64(pel::Sub32(h00, h10), 0x10000 - fx, 16)),
                      pel::MulShift64(pel::Sub32(h11, h10), fz, 16));
  }
  return pel::Add32(pel::Add32(h01, pel::MulShift64(pel::Sub32(h11, h01), fx, 16)),
                    pel::MulShift64(pel::Sub32(h00, h01), 0x10000 - fz, 16));
}

int32_t _HeightAt(int32_t x, int32_t z) { return HeightAt(x, z); }

}  // extern "C"

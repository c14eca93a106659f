// The ground height under a position, and the edge scan and dot product of the
// terrain renderer.
//
// The ground is a 512 x 512 grid of samples, 65536 world units apart: bits
// 16-24 of x and z give the cell, bits 0-15 the place within it. Each cell is
// split along its diagonal from (C, R) to (C + 1, R + 1) into two triangles
// over which the height is linear.
#pragma once

#include "pel/pel_api.h"

extern "C" {

constexpr int32_t PEL_HEIGHT_GRID = 512;
constexpr int32_t PEL_HEIGHT_LEVELS = 256;
// Positions from here on, and negative ones, lie outside the grid.
constexpr int32_t PEL_HEIGHT_LIMIT = 0x1FFFE00;

// The grid data belongs to the theatre library: it allocates both blocks in
// the mission area, reads them from the mission file and sets these two
// references, whose addresses the engine hands it. _HeightData is the
// 512 x 512 map of height-table indices, row z by column x; _HeightTable the
// 256 heights on the world's vertical axis. Both are null until a mission is
// loaded.
PEL_API uint8_t* _HeightData;
PEL_API int32_t* _HeightTable;

// Ground height at (x, z); 0 outside the grid (and before a mission is loaded).
PEL_API int32_t HeightAt(int32_t x, int32_t z);
int32_t _HeightAt(int32_t x, int32_t z);

// Edge scan of a small convex polygon given as integer (x, y) points: per-row
// left and right edges in 16.16 from row _ZScanStart down. _ZHeight counts the
// rows of the left side, the last of them the x where the side turns back up.
// At most PEL_SCAN_MAX_POINTS points and PEL_SCAN_ROWS entries a side; input
// beyond that, or with one y for all points, is refused with _ZHeight 0.
constexpr int32_t PEL_SCAN_ROWS = 512;
constexpr int32_t PEL_SCAN_SCRATCH = 256;
constexpr int32_t PEL_SCAN_MAX_POINTS = PEL_SCAN_SCRATCH / 3;

PEL_API int32_t _LeftScanEdge[PEL_SCAN_ROWS];
PEL_API int32_t _RightScanEdge[PEL_SCAN_ROWS];
PEL_API uint32_t _ZScanStart;
PEL_API uint32_t _ZHeight;

void pelScanPolygonEdges(const int32_t* points, int32_t count);

// The terrain renderer's camera-space offsets of each of the 256 heights, in
// three rows; it fills and reads them, the library only keeps them beside the
// edge-scan state.
PEL_API int32_t _YPrecalcTable[3][PEL_HEIGHT_LEVELS];

// (ax bx >> 16) + (ay by >> 16) + (az bz >> 16): 64-bit products, 32-bit sum.
int32_t _pelDot16(int32_t ax, int32_t ay, int32_t az, int32_t bx, int32_t by, int32_t bz);

}  // extern "C"

// Edge scan of the terrain renderer's polygons, and its 16.16 dot product.
#include <cstring>

#include "pel/fill/terrain.h"
#include "pel/scene/fixed_point.h"

namespace {

// The polygon's points copied three times in a row, so that a walk around it
// from a point of the middle copy reads its neighbours as index -1 and +1.
int32_t g_scanPoints[PEL_SCAN_SCRATCH][2];

int32_t X(int32_t i) { return g_scanPoints[i][0]; }
// Rows are compared as unsigned words.
uint32_t Y(int32_t i) { return static_cast<uint32_t>(g_scanPoints[i][1]); }
int32_t Shl16(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 16); }

// Walks one side from the top point (direction -1 towards earlier points, +1
// towards later ones), one entry per row of each descending edge from its
// upper end, and closes the side with the x of the point where it turns back
// up. Returns the entries written, or -1 when the side would pass the end of
// the edge table or the walk goes all the way round on one row.
int32_t WalkSide(int32_t top, int32_t direction, int32_t count, int32_t* edge) {
  int32_t k = 0, current = top;
  for (int32_t edges = 0; edges < count; ++edges) {
    const int32_t next = current + direction;
    if (Y(next) < Y(current)) {
      edge[k] = Shl16(X(current));
      return k + 1;
    }
    if (Y(next) > Y(current)) {
      const uint32_t dy = Y(next) - Y(current);
      if (dy >= static_cast<uint32_t>(PEL_SCAN_ROWS - k)) return -1;  // its rows and the closing entry
      const int32_t rows = static_cast<int32_t>(dy);
      const int32_t step = pel::Add32(Shl16(pel::Sub32(X(next), X(current))), 32768) / rows;
      int32_t v = pel::Add32(Shl16(X(current)), 32768);
      for (int32_t r = 0; r < rows; ++r) {
        edge[k++] = v;
        v = pel::Add32(v, step);
      }
    }
    current = next;
  }
  return -1;
}

}  // namespace

extern "C" {

int32_t _LeftScanEdge[PEL_SCAN_ROWS];
int32_t _RightScanEdge[PEL_SCAN_ROWS];
uint32_t _ZScanStart;
uint32_t _ZHeight;
int32_t _YPrecalcTable[3][PEL_HEIGHT_LEVELS];

void pelScanPolygonEdges(const int32_t* points, int32_t count) {
  _ZHeight = 0;  // what a refused polygon leaves: no rows to draw
  if (!points || count < 1 || count > PEL_SCAN_MAX_POINTS) return;
  for (int32_t copy = 0; copy < 3; ++copy)
    std::memcpy(g_scanPoints[copy * count], points, static_cast<size_t>(count) * sizeof g_scanPoints[0]);

  // The top point: least y; of equal y the later point.
  int32_t top = count;
  for (int32_t i = count + 1; i < 2 * count; ++i)
    if (Y(i) <= Y(top)) top = i;
  _ZScanStart = Y(top);

  const int32_t leftRows = WalkSide(top, -1, count, _LeftScanEdge);
  if (leftRows < 0) return;
  if (WalkSide(top, +1, count, _RightScanEdge) < 0) return;
  _ZHeight = static_cast<uint32_t>(leftRows);
}

int32_t _pelDot16(int32_t ax, int32_t ay, int32_t az, int32_t bx, int32_t by, int32_t bz) {
  return pel::Add32(pel::Add32(pel::MulShift64(ax, bx, 16), pel::MulShift64(ay, by, 16)),
                    pel::MulShift64(az, bz, 16));
}

}  // extern "C"

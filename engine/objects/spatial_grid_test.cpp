#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <vector>

#include "engine/objects/spatial_grid.h"
#include "testing/pel_fixture.h"

namespace {

class SpatialGridTest : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    gridInit_();
  }

  // A dummy object at (x, z), or one of the given extent (an internal shape
  // whose node list starts with the extent).
  pelObject* At(int32_t x, int32_t z, int32_t extent = 0) {
    pelObject& o = objects_.emplace_back();
    if (extent) {
      nodes_.push_back({extent, 0, 0, 0});
      _pelCreateObject(&o, PEL_KIND_INTERNAL_SHAPE, nodes_.back().data());
    } else {
      _pelCreateObject(&o, PEL_KIND_DUMMY);
    }
    _pelMoveTo(&o, x, 0, z);
    return &o;
  }

  static std::vector<pelObject*> Chain(uint16_t head) {
    std::vector<pelObject*> found;
    for (uint16_t e = head; e != GRID_NONE; e = gridEntry(e).next) found.push_back(gridEntry(e).object);
    return found;
  }
  static std::vector<pelObject*> Coarse(int32_t column, int32_t row) {
    return Chain(gridCoarseHead(row * GRID_COARSE_SIDE + column));
  }
  static std::vector<pelObject*> Fine(int32_t column, int32_t row) {
    return Chain(gridFineHead(row * GRID_FINE_SIDE + column));
  }

  std::deque<pelObject> objects_;
  std::deque<std::array<int32_t, 4>> nodes_;
};

using Objects = std::vector<pelObject*>;

TEST_F(SpatialGridTest, ObjectsGoToTheCoarseCellOfTheirClampedPosition) {
  const struct {
    int32_t x, z, column, row;
  } cases[] = {
      {-5, 0, 0, 0},           {(1 << 25) + 7, 0, 63, 0}, {524287, 0, 0, 0},
      {524288, 0, 1, 0},       {0, 524288 * 5 + 3, 0, 5}, {-0x7FFFFFFF - 1, 0x7FFFFFFF, 0, 63},
      {33554431, 33554431, 63, 63},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.z);
    gridClearCoarse_();
    pelObject* o = At(c.x, c.z);
    gridUpdateObject_(o);
    EXPECT_EQ(Coarse(c.column, c.row), Objects{o});
  }

  // Entered twice in a tick, an object is found twice, newest first; the tick
  // start empties every cell.
  gridClearCoarse_();
  pelObject* a = At(10, 10);
  pelObject* b = At(20, 20);
  gridUpdateObject_(a);
  gridUpdateObject_(b);
  gridUpdateObject_(a);
  gridUpdateObject_(At(3 << 19, 7 << 19));
  EXPECT_EQ(Coarse(0, 0), (Objects{a, b, a}));
  EXPECT_EQ(gridEntryCount(), 4);
  gridClearCoarse_();
  EXPECT_EQ(gridEntryCount(), 0);
  for (int32_t cell = 0; cell < GRID_COARSE_SIDE * GRID_COARSE_SIDE; ++cell)
    ASSERT_EQ(gridCoarseHead(cell), GRID_NONE) << cell;
}

TEST_F(SpatialGridTest, TheFineGridHoldsObjectsWhollyInsideTheWindow) {
  // Window origin (8, 16) in tiles: it covers coarse columns 1 to 2 and rows
  // 2 to 3, and fine cells from tile 8 and 16 on.
  const int32_t x0 = 8, z0 = 16;
  const int32_t tile = 65536;
  // A 3 x 3 tile object: extent 65536 about the middle of tile (20, 30).
  pelObject* large = At(20 * tile + tile / 2, 30 * tile + tile / 2, tile);
  // One whose square starts in the window's first column, and one that ends
  // in its last column plus one: both left out.
  pelObject* onFirstColumn = At(x0 * tile + 100, 40 * tile, 50);
  pelObject* pastLast = At((x0 + 128) * tile - 10, 40 * tile, 50);
  // One tile inside the first column: kept.
  pelObject* second = At((x0 + 1) * tile + 100, 40 * tile, 50);
  // Outside the coarse cells the window visits.
  pelObject* away = At(500 * tile, 500 * tile, 50);
  for (pelObject* o : {large, onFirstColumn, pastLast, second, away}) gridUpdateObject_(o);
  const int32_t coarseEntries = gridEntryCount();

  gridFillFine_(x0, z0);
  for (int32_t dz = -1; dz <= 1; ++dz)
    for (int32_t dx = -1; dx <= 1; ++dx) EXPECT_EQ(Fine(20 + dx - x0, 30 + dz - z0), Objects{large}) << dx << dz;
  EXPECT_TRUE(Fine(20 + 2 - x0, 30 - z0).empty());
  EXPECT_EQ(Fine(x0 + 1 - x0, 40 - z0), Objects{second});
  EXPECT_TRUE(Fine(0, 40 - z0).empty());
  EXPECT_TRUE(Fine(127, 40 - z0).empty());
  // The fill borrows entries after the coarse ones without taking them.
  EXPECT_EQ(gridEntryCount(), coarseEntries);

  // A second fill starts from an empty fine grid; an object entered twice in
  // the coarse grid is entered twice.
  gridUpdateObject_(second);
  gridFillFine_(x0, z0);
  EXPECT_TRUE(Fine(20 - x0, 30 - z0).size() == 1);
  EXPECT_EQ(Fine(x0 + 1 - x0, 40 - z0), (Objects{second, second}));
  gridFillFine_(x0 + 64, z0);
  EXPECT_TRUE(Fine(20 - x0, 30 - z0).empty());
}

TEST_F(SpatialGridTest, AFullPoolLeavesFurtherObjectsOut) {
  pelObject* filler = At(1000, 1000);
  for (int32_t i = 0; i < GRID_POOL_SIZE - 2; ++i) gridUpdateObject_(filler);
  // Two entries remain; the large object takes one. Its nine fine entries
  // find one left: one is made, nothing is written past the pool, and the
  // coarse grid keeps its own entries.
  pelObject* large = At(20 * 65536 + 32768, 30 * 65536 + 32768, 65536);
  gridUpdateObject_(large);
  EXPECT_EQ(gridEntryCount(), GRID_POOL_SIZE - 1);
  gridFillFine_(8, 16);
  int32_t fineEntries = 0;
  for (int32_t cell = 0; cell < GRID_FINE_SIDE * GRID_FINE_SIDE; ++cell)
    fineEntries += static_cast<int32_t>(Chain(gridFineHead(cell)).size());
  EXPECT_EQ(fineEntries, 1);
  EXPECT_EQ(Coarse(2, 3), Objects{large});

  pelObject* last = At(5 << 19, 5 << 19);
  gridUpdateObject_(last);
  EXPECT_EQ(gridEntryCount(), GRID_POOL_SIZE);
  gridUpdateObject_(At(6 << 19, 6 << 19));  // no room: left out
  EXPECT_EQ(gridEntryCount(), GRID_POOL_SIZE);
  EXPECT_TRUE(Coarse(6, 6).empty());
  EXPECT_EQ(Coarse(5, 5), Objects{last});
  gridFillFine_(8, 16);
  EXPECT_TRUE(Fine(20 - 8, 30 - 16).empty());
  EXPECT_EQ(Coarse(2, 3), Objects{large});
}

}  // namespace

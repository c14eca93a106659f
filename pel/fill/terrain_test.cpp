#include <gtest/gtest.h>

#include <vector>

#include "pel/pel.h"

namespace {

// A map of exactly 512 x 512 bytes, so that any read past it is caught.
class HeightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _HeightData = map_.data();
    _HeightTable = table_.data();
  }
  void TearDown() override {
    _HeightData = nullptr;
    _HeightTable = nullptr;
  }
  // Gives the sample at (column, row) its own table entry with this height.
  void Set(int column, int row, int32_t height) {
    map_[row * 512 + column] = static_cast<uint8_t>(next_);
    table_[next_++] = height;
  }

  std::vector<uint8_t> map_ = std::vector<uint8_t>(512 * 512, 0);
  std::vector<int32_t> table_ = std::vector<int32_t>(256, 777);
  int next_ = 1;
};

TEST_F(HeightTest, OutsideTheGridIsZero) {
  EXPECT_EQ(HeightAt(0, 0), 777);
  EXPECT_EQ(HeightAt(0x1FFFDFF, 0x1FFFDFF), 777);
  const int32_t outside[][2] = {{-1, 0},        {0, -1},         {0x1FFFE00, 0}, {0, 0x1FFFE00},
                                {INT32_MIN, 0}, {0x7FFFFFFF, 5}, {5, 0x2000000}};
  for (const auto& p : outside) EXPECT_EQ(HeightAt(p[0], p[1]), 0) << p[0] << ", " << p[1];
}

TEST_F(HeightTest, NoMapLoadedGivesZero) {
  _HeightData = nullptr;
  EXPECT_EQ(HeightAt(100, 100), 0);
}

TEST_F(HeightTest, InterpolatesOverTheCellsTriangles) {
  const struct {
    int32_t h00, h10, h01, h11;
    int32_t fx, fz;
    int32_t height;
  } cases[] = {
      {0, 100, 100, 200, 0x8000, 0x8000, 100},
      {1000, -600, 200, 40, 0, 0, 1000},           // corners
      {1000, -600, 200, 40, 0, 0xFFFF, 200},       // towards (C, R + 1)
      {1000, -600, 200, 40, 0xFFFF, 0, -600},      // towards (C + 1, R)
      {1000, -600, 200, 40, 0xC000, 0x4000, -40},  // fx > fz: first triangle
      {1000, -600, 200, 40, 0x4000, 0xC000, 360},  // fx < fz: second triangle
      {1000, -600, 200, 39, 0x4000, 0xC000, 359},  // -161/4 rounds down
      {1000, -600, 200, 40, 1, 1, 998},            // the diagonal is the second triangle's (999 in the first)
  };
  int column = 3;
  for (const auto& c : cases) {
    const int row = column + 2;
    Set(column, row, c.h00);
    Set(column + 1, row, c.h10);
    Set(column, row + 1, c.h01);
    Set(column + 1, row + 1, c.h11);
    EXPECT_EQ(HeightAt(column * 65536 + c.fx, row * 65536 + c.fz), c.height)
        << "fx " << c.fx << " fz " << c.fz;
    column += 3;
  }
}

TEST_F(HeightTest, LastRowAndColumnRepeatTheEdgeSamples) {
  Set(511, 10, 500);
  Set(511, 11, 300);
  Set(0, 11, -9999);  // what the byte after column 511 holds; never read
  EXPECT_EQ(HeightAt(0x1FF8000, 10 << 16), 500);
  EXPECT_EQ(HeightAt(0x1FFFDFF, (10 << 16) + 0x8000), 400);

  Set(20, 511, 100);
  Set(21, 511, 300);
  EXPECT_EQ(HeightAt((20 << 16) + 0x8000, 0x1FFFDFF), 200);

  Set(511, 511, -250);
  EXPECT_EQ(HeightAt(0x1FFFDFF, 0x1FFFDFF), -250);
  EXPECT_EQ(HeightAt(0x1FF0000, 0x1FFFDFF), -250);
}

void Scan(const std::vector<int32_t>& points) {
  pelScanPolygonEdges(points.data(), static_cast<int32_t>(points.size() / 2));
}

TEST(EdgeScanTest, TriangleWithAHorizontalBottom) {
  Scan({0, 0, 10, 10, -10, 10});
  EXPECT_EQ(_ZScanStart, 0u);
  ASSERT_EQ(_ZHeight, 11u);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(_LeftScanEdge[k], 0x8000 - 62259 * k) << k;
    EXPECT_EQ(_RightScanEdge[k], 0x8000 + 68812 * k) << k;
  }
  // The far end of the bottom edge closes each side.
  EXPECT_EQ(_LeftScanEdge[10], 10 * 65536);
  EXPECT_EQ(_RightScanEdge[10], -10 * 65536);
}

TEST(EdgeScanTest, HorizontalTopStartsAtTheLaterPoint) {
  Scan({0, 20, 10, 20, 5, 30});
  EXPECT_EQ(_ZScanStart, 20u);
  ASSERT_EQ(_ZHeight, 11u);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(_LeftScanEdge[k], 0x8000 + 36044 * k) << k;                // from (0, 20)
    EXPECT_EQ(_RightScanEdge[k], 10 * 65536 + 0x8000 - 29491 * k) << k;  // from (10, 20)
  }
  EXPECT_EQ(_LeftScanEdge[10], 5 * 65536);
  EXPECT_EQ(_RightScanEdge[10], 5 * 65536);
}

TEST(EdgeScanTest, LimitsOfPointsAndRows) {
  // 85 points: a line down from (0, 0) to (84, 84) and back up.
  std::vector<int32_t> line;
  for (int i = 0; i < 85; ++i) line.insert(line.end(), {i, i});
  Scan(line);
  EXPECT_EQ(_ZHeight, 85u);
  EXPECT_EQ(_LeftScanEdge[84], 84 * 65536);
  EXPECT_EQ(_RightScanEdge[84], 84 * 65536);

  // 511 rows and the closing entry fill a side exactly.
  Scan({0, 0, 0, 511, -5, 511});
  EXPECT_EQ(_ZHeight, 512u);
  EXPECT_EQ(_LeftScanEdge[511], 0);

  const struct {
    const char* what;
    std::vector<int32_t> points;
  } refused[] = {
      {"no points", {}},
      {"86 points", std::vector<int32_t>(172, 0)},
      {"one row", {0, 7, 10, 7, 20, 7}},
      {"one point", {3, 3}},
      {"513 rows on the left", {0, 0, 5, 512, 0, 512}},
      {"513 rows on the right", {0, 0, 5, 512, -3, 3, -5, 10}},
      {"rows beyond the words", {0, 0, 0, static_cast<int32_t>(0xFFFFFFFF), 1, 5}},
  };
  for (const auto& r : refused) {
    Scan({0, 0, 10, 10, -10, 10});
    ASSERT_EQ(_ZHeight, 11u);
    Scan(r.points);
    EXPECT_EQ(_ZHeight, 0u) << r.what;
  }
  pelScanPolygonEdges(nullptr, 3);
  EXPECT_EQ(_ZHeight, 0u);
}

TEST(Dot16Test, ProductsShiftedThenSummed) {
  const struct {
    int32_t a[3], b[3];
    int32_t dot;
  } cases[] = {
      {{65536, 0, 0}, {5, 0, 0}, 5},
      {{-1, 0, 0}, {1, 0, 0}, -1},  // each product rounds down by itself
      {{-1, -1, -1}, {1, 1, 1}, -3},
      {{0x10000, 0x20000, 0x8000}, {3, 4, 6}, 3 + 8 + 3},
      {{0x7FFFFFFF, 0, 0}, {0x7FFFFFFF, 0, 0}, -65536},  // low 32 bits of 0x3FFFFFFF0000
      {{0x40000000, 0x40000000, 0}, {0x10000, 0x10000, 0}, INT32_MIN},  // the 32-bit sum wraps
  };
  for (const auto& c : cases) EXPECT_EQ(_pelDot16(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]), c.dot);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <utility>
#include <vector>

#include "pel/pel.h"
#include "testing/pel_fixture.h"

namespace {

struct Span {
  int32_t y, x, width;
  std::vector<int32_t> steps;
  pelEdge left;
};
std::vector<Span> g_spans;
int g_stepCount;

// Marks the span's pixels and keeps what the stepper handed over.
void Record(uint8_t* destination, int32_t width, const int32_t* steps, const pelEdge* left, const pelEdge*) {
  std::vector<int32_t> kept;
  if (steps) kept.assign(steps, steps + g_stepCount);
  g_spans.push_back({pelScanline, pelSpanLeft >> pelPixelDepthIndex, width, kept, *left});
  for (int32_t i = 0; i < width; ++i) destination[i << pelPixelDepthIndex] = '#';
}

pelVertex At(int32_t x, int32_t y, std::vector<int32_t> slots = {}) {
  pelVertex v{};
  v.screenX = x;
  v.screenY = y;
  for (size_t s = 0; s < slots.size(); ++s) (s == 0 ? v.reciprocalDepth : v.attributes[s - 1]) = slots[s];
  return v;
}

// Builds and walks rings on a 16 x 12 picture of 8-bit pixels.
class StepperTest : public qortest::PelTest {
 protected:
  static constexpr int32_t kWidth = 16, kRows = 12;

  void SetUp() override {
    PelTest::SetUp();
    pelPixelDepthIndex = 0;
    g_spans.clear();
  }

  // Links the ring in order, sets the extent the filler would and builds both
  // sides from the first vertex with the least y.
  pelVertex* Build(std::vector<pelVertex>& ring, uint32_t w) {
    const int32_t n = static_cast<int32_t>(ring.size());
    for (int32_t k = 0; k < n; ++k) {
      ring[k].next = &ring[(k + 1) % n];
      ring[(k + 1) % n].previous = &ring[k];
    }
    pelVertex* top = &ring[0];
    pelFillLeastX = INT32_MAX;
    pelFillGreatestX = INT32_MIN;
    for (pelVertex& v : ring) {
      if (v.screenY < top->screenY) top = &v;
      pelFillLeastX = std::min(pelFillLeastX, v.screenX);
      pelFillGreatestX = std::max(pelFillGreatestX, v.screenX);
    }
    leftTotal_ = pelLeftEdgeBuilders[w](top, left_, 6);
    rightTotal_ = pelRightEdgeBuilders[w](top, right_, 6);
    return top;
  }

  // The picture of the walk, one string per row; empty when a builder failed.
  std::vector<std::string> Walk(std::vector<pelVertex> ring, uint32_t w = 0) {
    const pelVertex* top = Build(ring, w);
    if (!leftTotal_ || !rightTotal_) return {};
    g_stepCount = static_cast<int>(w & 7) + ((w & 8) ? 1 : 0);
    const int32_t pixelBytes = 1 << pelPixelDepthIndex;
    std::vector<uint8_t> pixels(size_t{kWidth} * pixelBytes * kRows, '.');
    pelFillRowPitch = kWidth * pixelBytes;
    pelScanline = top->screenY;
    pelSpanSteppers[w](left_, right_, std::min(leftTotal_, rightTotal_), &pixels[top->screenY * pelFillRowPitch],
                       Record);
    std::vector<std::string> rows;
    for (int32_t y = 0; y < kRows; ++y) {
      std::string row;
      for (int32_t x = 0; x < kWidth; ++x) row += static_cast<char>(pixels[y * pelFillRowPitch + x * pixelBytes]);
      rows.push_back(row);
    }
    return rows;
  }

  pelEdge left_[6]{}, right_[6]{};
  int32_t leftTotal_ = 0, rightTotal_ = 0;
};

TEST_F(StepperTest, TheTwoTrianglesFillTheirRowsExactly) {
  // The right edge of the first steps 32767 a scanline, not 32768: on row 1 it
  // lies just short of 6, so rows 0 and 1 stay empty.
  EXPECT_EQ(Walk({At(5, 0), At(10, 10), At(0, 10)}), (std::vector<std::string>{
                                                         "................",
                                                         "................",
                                                         "....##..........",
                                                         "....##..........",
                                                         "...####.........",
                                                         "...####.........",
                                                         "..######........",
                                                         "..######........",
                                                         ".########.......",
                                                         ".########.......",
                                                         "................",
                                                         "................",
                                                     }));
  EXPECT_EQ(leftTotal_, 10);
  EXPECT_EQ(rightTotal_, 10);
  EXPECT_EQ(Walk({At(10, 0), At(5, 10), At(0, 0)}), (std::vector<std::string>{
                                                        "##########......",
                                                        "##########......",
                                                        ".########.......",
                                                        ".########.......",
                                                        "..######........",
                                                        "..######........",
                                                        "...####.........",
                                                        "...####.........",
                                                        "....##..........",
                                                        "....##..........",
                                                        "................",
                                                        "................",
                                                    }));
  EXPECT_EQ(pelScanline, 10) << "the top y plus the scanlines walked";

  // An irregular ring: the right side ends at (8, 6), where the next edge
  // rises, the left one at (0, 9); only the smaller total is walked.
  const auto rows = Walk({At(2, 0), At(8, 6), At(6, 3), At(0, 9)});
  EXPECT_EQ(rightTotal_, 6);
  EXPECT_EQ(leftTotal_, 9);
  EXPECT_EQ(pelScanline, 6);
  EXPECT_NE(rows[5], std::string(kWidth, '.'));
  for (int y = 6; y < kRows; ++y) EXPECT_EQ(rows[y], std::string(kWidth, '.')) << y;
}

TEST_F(StepperTest, HorizontalEdgesAtTheTopAndBottomAreSkipped) {
  const std::vector<std::string> topEdge{
      "..######........", "...####.........", "...####.........", "....##..........",
      "....##..........", "................", "................", "................",
      "................", "................", "................", "................",
  };
  // Either end of the top edge may be the ring's first vertex.
  EXPECT_EQ(Walk({At(2, 0), At(8, 0), At(5, 5)}), topEdge);
  EXPECT_EQ(Walk({At(8, 0), At(5, 5), At(2, 0)}), topEdge);
  EXPECT_EQ(leftTotal_, 5);
  EXPECT_EQ(rightTotal_, 5);
  // A flat bottom ends both sides on the bottom row, which is not drawn.
  const auto rows = Walk({At(4, 0), At(8, 4), At(0, 4)});
  EXPECT_EQ(rows[3], ".######.........");
  EXPECT_EQ(rows[4], "................");
}

TEST_F(StepperTest, ARingOnOneScanlineFillsFromItsLeftmostToItsRightmostVertex) {
  // Slot 1 holds each vertex's own value; the single span starts with the
  // leftmost vertex's and ends with the rightmost's.
  for (auto ring :
       {std::vector<pelVertex>{At(4, 3, {0, 40}), At(9, 3, {0, 90}), At(1, 3, {0, 10})},
        std::vector<pelVertex>{At(4, 3, {0, 40}), At(6, 3, {0, 60}), At(9, 3, {0, 90}), At(1, 3, {0, 10})}}) {
    g_spans.clear();
    const auto rows = Walk(ring, 1);
    EXPECT_EQ(rows[3], ".########.......");
    ASSERT_EQ(g_spans.size(), 1u);
    EXPECT_EQ(g_spans[0].left.slots[1], 10);
    EXPECT_EQ(right_[0].slots[1], 90);
  }
  g_spans.clear();
  Walk({At(4, 3), At(4, 3), At(4, 3)});
  EXPECT_TRUE(g_spans.empty()) << "leftmost and rightmost x equal";
}

TEST_F(StepperTest, ABuilderStartedBelowTheTopFails) {
  std::vector<pelVertex> ring{At(5, 0), At(10, 10), At(0, 10)};
  Build(ring, 0);
  EXPECT_EQ(pelLeftEdgeBuilders[0](&ring[1], left_, 6), 0);
  EXPECT_EQ(pelRightEdgeBuilders[0](&ring[2], right_, 6), 0);
}

TEST_F(StepperTest, ASideWithMoreEdgesThanTheListHoldsFails) {
  // The right side descends through four vertices: three edges.
  std::vector<pelVertex> ring{At(0, 0), At(2, 1), At(3, 3), At(3, 6), At(0, 6)};
  Build(ring, 0);
  EXPECT_EQ(pelRightEdgeBuilders[0](&ring[0], right_, 3), 6);
  EXPECT_EQ(pelRightEdgeBuilders[0](&ring[0], right_, 2), 0);
}

TEST_F(StepperTest, EdgeStepsRoundTowardsMinusInfinity) {
  // An edge of 3000 scanlines takes its reciprocal by division, exactly as if
  // the table went that far; a slot rising by 3 over 3 scanlines steps 0.
  std::vector<pelVertex> tall{At(0, 0), At(7, 3000), At(-1, 3000)};
  Build(tall, 0);
  const int64_t r3000 = (int64_t{1} << 32) / 3000;
  EXPECT_EQ(right_[0].xStep, static_cast<int32_t>((int64_t{7} * 65536 * r3000) >> 32));
  EXPECT_EQ(left_[0].xStep, static_cast<int32_t>((int64_t{-1} * 65536 * r3000) >> 32));

  std::vector<pelVertex> rising{At(0, 0, {0, 0}), At(3, 3, {0, 3}), At(-3, 3, {0, -3})};
  Build(rising, 1);
  EXPECT_EQ(right_[0].slotSteps[1], 0);
  EXPECT_EQ(left_[0].slotSteps[1], -1);
  EXPECT_EQ(right_[0].x, 32768) << "half a pixel right of the vertex";
}

TEST_F(StepperTest, SpanStepsComeFromTheSpansOwnWidth) {
  // Rows of widths 2 and 8: slot 1 runs from 0 to 0x10000 across each, slot 0
  // from 0 to 8 (integer kinds hand slot 0 first).
  const int32_t v = 0x10000;
  Walk({At(0, 0, {0, 0}), At(2, 0, {8, v}), At(2, 1, {8, v}), At(0, 1, {0, 0})}, 9);
  ASSERT_EQ(g_spans.size(), 1u);
  EXPECT_EQ(g_spans[0].steps, (std::vector<int32_t>{3, v / 2 - 1})) << "R(2) is 2^31 - 1";
  g_spans.clear();
  Walk({At(0, 0, {0, 0}), At(8, 0, {8, v}), At(8, 1, {8, v}), At(0, 1, {0, 0})}, 9);
  ASSERT_EQ(g_spans.size(), 1u);
  EXPECT_EQ(g_spans[0].steps, (std::vector<int32_t>{1, v / 8}));
  EXPECT_EQ(g_spans[0].width, 8);
  // A span one pixel wide takes the left edge's values; its steps, from R(1),
  // are never applied within it.
  g_spans.clear();
  Walk({At(0, 0, {5, 7}), At(1, 0, {8, v}), At(1, 1, {8, v}), At(0, 1, {5, 7})}, 9);
  ASSERT_EQ(g_spans.size(), 1u);
  EXPECT_EQ(g_spans[0].width, 1);
  EXPECT_EQ(g_spans[0].left.slots[0], 5);
  EXPECT_EQ(g_spans[0].left.slots[1], 7);
  EXPECT_EQ(g_spans[0].steps, (std::vector<int32_t>{1, 32764}));
}

TEST_F(StepperTest, FloatSpansHandTheirStepsOverInTheGradients) {
  auto bits = [](float f) { return std::bit_cast<int32_t>(f); };
  std::fill(std::begin(pelSpanGradients), std::end(pelSpanGradients), -7.0f);
  Walk({At(0, 0, {bits(1.0f), bits(0.0f), bits(10.0f)}), At(4, 0, {bits(3.0f), bits(8.0f), bits(10.0f)}),
        At(4, 2, {bits(3.0f), bits(8.0f), bits(10.0f)}), At(0, 2, {bits(1.0f), bits(0.0f), bits(10.0f)})},
       26);
  ASSERT_EQ(g_spans.size(), 2u);
  EXPECT_TRUE(g_spans[0].steps.empty());
  EXPECT_EQ(pelSpanGradients[0], 0.5f);
  EXPECT_EQ(pelSpanGradients[1], 2.0f);
  EXPECT_EQ(pelSpanGradients[2], 0.0f);
  for (int s = 3; s < 8; ++s) EXPECT_EQ(pelSpanGradients[s], -7.0f) << "slot " << s << " is not the span's";
}

TEST_F(StepperTest, ThirtyTwoBitPixelsOffsetTheSpanByFourBytesAPixel) {
  pelPixelDepthIndex = 2;
  const auto rows = Walk({At(3, 0), At(7, 0), At(7, 2), At(3, 2)});
  EXPECT_EQ(rows[1], "...####.........");
  EXPECT_EQ(pelSpanLeft, 12);
}

TEST_F(StepperTest, KindTwoHasNoMembers) {
  for (uint32_t w = 16; w < 24; ++w) {
    EXPECT_EQ(pelSpanSteppers[w], nullptr);
    EXPECT_EQ(pelLeftEdgeBuilders[w], nullptr);
  }
  EXPECT_EQ(pelSpanSteppers[27], pelWalkSpansFloat3);
  EXPECT_EQ(pelRightEdgeBuilders[9], pelBuildRightEdgesDepth1);
}

}  // namespace

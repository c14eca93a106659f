/*
 * Draws one square over a pick point and checks which polygon's id and object arrive at the
 * destinations. Without the depth test a covering span stores them at once; with it, the store
 * depends on a change in the depth entry under the point. The fixture sets the pick point for each
 * test, while the plain tests start without one to cover picking that is off and the hooks by
 * themselves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "testing/screen_fixture.h"

namespace {

using qortest::DrawRing;
using qortest::ScreenRing;
using PickingTest = qortest::ScreenTest;

// A square over the pick point (5, 3) at a reciprocal depth.
std::vector<pelVertex> Square(int32_t reciprocalDepth) {
  auto ring = ScreenRing({{0, 0}, {10, 0}, {10, 8}, {0, 8}});
  for (auto& v : ring) v.reciprocalDepth = reciprocalDepth;
  return ring;
}

class PickingFixture : public qortest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    _pelSetPickPoint(&picked_, &id_, 5, 3);
  }
  // Draws the square with a pick id and an object of its own.
  void Draw(uint32_t flags, int32_t id, pelObject* object, int32_t reciprocalDepth) {
    // The id and object are global drawing state, so both must be set before the polygon is drawn.
    _pelSetPickId(id);
    pelCurrentObject = object;
    auto ring = Square(reciprocalDepth);
    DrawRing(flags, 1, ring);
  }

  pelObject* picked_ = nullptr;
  int32_t id_ = 0;
  pelObject a_{}, b_{};
};

TEST_F(PickingFixture, WithoutDepthTestTheLastPolygonOverThePointWins) {
  Draw(0, 11, &a_, 0x20000000);
  EXPECT_EQ(id_, 11);
  EXPECT_EQ(picked_, &a_);
  Draw(0, 12, &b_, 0x10000000);  // farther, drawn later
  EXPECT_EQ(id_, 12);
  EXPECT_EQ(picked_, &b_);
}

TEST_F(PickingFixture, WithDepthTestOnlyAPolygonThatWritesTheDepthUnderThePointIsPicked) {
  Draw(0x20, 11, &a_, 0x20000000);
  EXPECT_EQ(id_, 11);
  Draw(0x20, 12, &b_, 0x10000000);  // behind: fails the depth test there
  EXPECT_EQ(id_, 11);
  EXPECT_EQ(picked_, &a_);
  // Drawing is not enough: the check compares the entry before and after the span, and an equal
  // value counts as no change.
  Draw(0x20, 13, &b_, 0x20000000);  // draws, but writes the value already stored
  EXPECT_EQ(id_, 11);
  Draw(0x20, 14, &b_, 0x30000000);  // nearer
  EXPECT_EQ(id_, 14);
  EXPECT_EQ(picked_, &b_);
}

TEST_F(PickingFixture, NothingIsPickedAwayFromThePointOrWithoutAnActivePickId) {
  // Column 20 lies outside the square's columns 0 to 9.
  _pelSetPickPoint(&picked_, &id_, 20, 3);
  Draw(0, 11, &a_, 0x20000000);
  EXPECT_EQ(id_, 0);
  _pelSetPickPoint(&picked_, &id_, 5, 3);
  Draw(0, -1, &a_, 0x20000000);
  EXPECT_EQ(id_, 0) << "a pick id of -1 leaves _pelDrawPoly polygons unpicked";
  EXPECT_EQ(picked_, nullptr);
  EXPECT_EQ(pelState.modeFlags, 4u) << "and picking stays on";
}

TEST_F(PickingTest, EitherDestinationMissingLeavesPickingOff) {
  int32_t id = 0;
  pelObject* object = nullptr;
  _pelSetPickPoint(nullptr, &id, 5, 3);
  EXPECT_EQ(pelState.modeFlags, 0u);
  EXPECT_EQ(pelState.pickX, 5);
  EXPECT_EQ(pelState.pickIdDest, &id);
  _pelSetPickPoint(&object, nullptr, 5, 3);
  EXPECT_EQ(pelState.modeFlags, 0u);
  // An active id, so the missing destination alone keeps the square from being picked.
  _pelSetPickId(3);
  auto ring = Square(0x20000000);
  DrawRing(0, 1, ring);
  EXPECT_EQ(id, 0);
  // 10 * 8 pixels: the square is still drawn in full, without its right and bottom edges.
  EXPECT_EQ(Count(1), 80);
}

TEST_F(PickingTest, PickHooksGiveTheByteOffsetOfThePixelSize) {
  EXPECT_EQ(pelSpanOffsetHooks[0](5, 1), 5);
  EXPECT_EQ(pelSpanOffsetHooks[1](5, 1), 10);
  EXPECT_EQ(pelSpanOffsetHooks[2](5, 1), 20);
  // No row of the 16-row screen is 99, so the pick test below misses and returns just the offset,
  // 5 * 4.
  pelState.pickY = 99;
  EXPECT_EQ(pelSpanOffsetHooks[6](5, 1), 20);
}

}  // namespace

#include "engine/player/glass/display_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "pel/pel.h"
#include "testing/reference_image.h"
#include "pel/fill/filler_fixture.h"

namespace {

// One record of a draw list as read back.
struct Record {
  uint8_t kind;
  std::vector<int32_t> words;  // the words after the head
};

std::vector<Record> Records(const DisplayContext& c) {
  std::vector<Record> out;
  const uint8_t* at = c.listBuffer;
  while (at < c.listWrite) {
    Record r{at[0], {}};
    size_t words = 0;
    if (r.kind == DL_COLOUR) words = 1;
    else if (r.kind == DL_LINE) words = 4;
    else if (r.kind == DL_POLYGON) {
      int32_t n;
      std::memcpy(&n, at + 4, 4);
      words = 1 + 2 * static_cast<size_t>(n);
    } else {
      ADD_FAILURE() << "unexpected record kind " << int{r.kind};
      break;
    }
    for (size_t i = 0; i < words; ++i) {
      int32_t w;
      std::memcpy(&w, at + 4 + 4 * i, 4);
      r.words.push_back(w);
    }
    out.push_back(r);
    at += 4 + 4 * words;
  }
  return out;
}

// A display twice as wide as high, 10 units in front of a camera at the
// origin looking along +z; one display unit is one scene unit, and the
// screen is 160 x 120 with 700 pixels per unit of view tangent, so display
// point (x, y) lands at pixel (80 + 70x, 60 - 70y).
class DisplayContextTest : public filltest::FillerTest {
 protected:
  void SetUp() override {
    FillerTest::SetUp();
    dispInit_(&c_);
    const dVector origin{0, 0, 0};
    dispSetEye_(&c_, &origin, 0, 0, 0);
    dispSetViewpoint_(&c_, &origin);
    const dVector corner{-1, -0.5, 10}, u{2, 0, 0}, v{0, 1, 0};
    dispSetPlane_(&c_, &corner, &u, &v, 10.0);
    dispSetScreen_(&c_, 80, 60, 700, 700);
    ASSERT_TRUE(bDispAllocList_(&c_, 8192));
  }
  void TearDown() override {
    dispFreeList_(&c_);
    FillerTest::TearDown();
  }
  static int32_t ScreenX(double x) { return static_cast<int32_t>(std::lround((80 + 70 * x) * 256)); }
  static int32_t ScreenY(double y) { return static_cast<int32_t>(std::lround((60 - 70 * y) * 256)); }

  DisplayContext c_{};
};

TEST_F(DisplayContextTest, PlacingAWideDisplayGivesItsWindowAndScreenMapping) {
  EXPECT_DOUBLE_EQ(c_.windowXMin, -1.0);
  EXPECT_DOUBLE_EQ(c_.windowXMax, 1.0);
  EXPECT_DOUBLE_EQ(c_.windowYMin, -0.5);
  EXPECT_DOUBLE_EQ(c_.windowYMax, 0.5);
  EXPECT_DOUBLE_EQ(c_.unitScale, 1.0);
  EXPECT_DOUBLE_EQ(c_.projectNear, 5.0);
  EXPECT_TRUE(bDispVisible_(&c_));

  // A scene point straight ahead projects through the design eye onto the
  // display plane; one behind the eye does not project and leaves the output.
  DispPoint2 p{7, 7};
  const dVector ahead{1, 0.25, 20};
  ASSERT_TRUE(bDispProjectPoint_(&c_, &ahead, &p));
  EXPECT_NEAR(p.x, 0.5, 1e-12);
  EXPECT_NEAR(p.y, 0.125, 1e-12);
  const dVector behind{0, 0, -5};
  p = {7, 7};
  EXPECT_FALSE(bDispProjectPoint_(&c_, &behind, &p));
  EXPECT_EQ(p.x, 7);

  // Turning the camera half a turn away hides the display.
  const dVector origin{0, 0, 0};
  dispSetEye_(&c_, &origin, 0, 3.14159265359, 0);
  const dVector corner{-1, -0.5, 10}, u{2, 0, 0}, v{0, 1, 0};
  dispSetPlane_(&c_, &corner, &u, &v, 10.0);
  EXPECT_FALSE(bDispVisible_(&c_));
}

TEST_F(DisplayContextTest, LinesAreClippedToTheWindowAndChargedWhenDropped) {
  const DispPoint2 a{-2, 0}, b{2, 0};
  dispLine_(&c_, 1, &a, &b);
  auto records = Records(c_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].kind, DL_LINE);
  EXPECT_EQ(records[0].words, (std::vector<int32_t>{ScreenX(-1), ScreenY(0), ScreenX(1), ScreenY(0)}));
  EXPECT_EQ(c_.listUsed, 20u);

  // Wholly left of the window: no record, but the 20 bytes are spent.
  const DispPoint2 l1{-1.1, 0}, l2{-1.05, 0.2};
  dispLine_(&c_, 1, &l1, &l2);
  EXPECT_EQ(Records(c_).size(), 1u);
  EXPECT_EQ(c_.listUsed, 40u);

  // Without clipping the same line is drawn: its ends are within the view.
  dispLine_(&c_, 0, &l1, &l2);
  records = Records(c_);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].words[0], ScreenX(-1.1));

  // A colour record counts 8; a full list takes nothing more.
  dispSetColour_(&c_, 0x123456);
  EXPECT_EQ(c_.listUsed, 68u);
  c_.listCapacity = c_.listUsed + 19;
  dispLine_(&c_, 1, &a, &b);
  dispSetColour_(&c_, 1);
  EXPECT_EQ(c_.listUsed, 68u + 8u);
  EXPECT_EQ(Records(c_).size(), 4u);
}

TEST_F(DisplayContextTest, OutlinesAndArcs) {
  const DispPoint2 centre{0, 0};
  dispEllipse_(&c_, &centre, 0.4, 0.4, 2);
  EXPECT_EQ(c_.listUsed, 0u);

  // n = 4: a diamond from the top, clockwise: right, bottom, left.
  dispEllipse_(&c_, &centre, 0.4, 0.4, 4);
  const auto records = Records(c_);
  ASSERT_EQ(records.size(), 4u);
  const int32_t top[2] = {ScreenX(0), ScreenY(0.4)}, right[2] = {ScreenX(0.4), ScreenY(0)};
  const int32_t bottom[2] = {ScreenX(0), ScreenY(-0.4)}, left[2] = {ScreenX(-0.4), ScreenY(0)};
  const int32_t* corners[5] = {top, right, bottom, left, top};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(records[i].words[0], corners[i][0], 1);
    EXPECT_NEAR(records[i].words[1], corners[i][1], 1);
    EXPECT_NEAR(records[i].words[2], corners[i + 1][0], 1);
    EXPECT_NEAR(records[i].words[3], corners[i + 1][1], 1);
  }

  // An end angle past a whole turn is reduced once: 0 to 7.0 sweeps to
  // 7.0 - 2 pi in one step.
  ASSERT_TRUE(bDispAllocList_(&c_, 8192));
  dispArc_(&c_, &centre, 0.4, 0.4, 0.0, 7.0, 1);
  const auto arc = Records(c_);
  ASSERT_EQ(arc.size(), 1u);
  const double end = 7.0 - 6.28318530718;
  EXPECT_NEAR(arc[0].words[2], ScreenX(std::sin(end) * 0.4), 1);
  EXPECT_NEAR(arc[0].words[3], ScreenY(std::cos(end) * 0.4), 1);
}

TEST_F(DisplayContextTest, StrokeTextWidthsAndAlignment) {
  EXPECT_NEAR(dDispTextWidth_(&c_, "AB"), 0.044, 1e-12);
  EXPECT_NEAR(dDispTextWidth_(&c_, "MW"), 0.0584, 1e-12);
  EXPECT_EQ(dDispTextWidth_(&c_, ""), 0.0);

  // "AB" from x = 0: A's strokes start at its left edge; B's left stem is at
  // 0.026. Centred on 0, the text starts 0.022 to the left.
  dispText_(&c_, 0, 0, 0, "AB");
  auto records = Records(c_);
  ASSERT_EQ(records.size(), 9u);  // A: 3 strokes, B: 6
  EXPECT_EQ(records[0].words[0], ScreenX(0));           // A: point 2, bottom left
  EXPECT_NEAR(records[3].words[0], ScreenX(0.026), 1);  // B: point 0
  ASSERT_TRUE(bDispAllocList_(&c_, 8192));
  dispText_(&c_, 2, 0, 0, "AB");
  records = Records(c_);
  EXPECT_NEAR(records[0].words[0], ScreenX(-0.022), 1);
  ASSERT_TRUE(bDispAllocList_(&c_, 8192));
  dispText_(&c_, 1, 0, 0, "AB");
  EXPECT_NEAR(Records(c_)[0].words[0], ScreenX(-0.044), 1);

  // Lower case draws nothing but moves the pen: "aA" draws A one place on.
  ASSERT_TRUE(bDispAllocList_(&c_, 8192));
  dispText_(&c_, 0, 0, 0, "aA");
  records = Records(c_);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_NEAR(records[0].words[0], ScreenX(0.026), 1);
  dispText_(&c_, 0, 0, 0, nullptr);
  EXPECT_EQ(Records(c_).size(), 3u);
}

TEST_F(DisplayContextTest, PolygonsAreClippedDedupedAndNeverOutgrowTheList) {
  // Wholly outside the window: nothing is committed.
  const DispPoint2 o1{1.2, 0}, o2{1.5, 0}, o3{1.5, 0.3};
  dispPolyBegin_(&c_, &o1);
  dispPolyVertex_(&c_, &o2);
  dispPolyVertex_(&c_, &o3);
  dispPolyEnd_(&c_);
  EXPECT_EQ(c_.listUsed, 0u);
  EXPECT_TRUE(Records(c_).empty());

  // A square: the closing edge ends on the first vertex, which is not kept twice.
  const DispPoint2 sq[4] = {{-0.2, 0.2}, {0.2, 0.2}, {0.2, -0.2}, {-0.2, -0.2}};
  dispPolyBegin_(&c_, &sq[0]);
  for (int i = 1; i < 4; ++i) dispPolyVertex_(&c_, &sq[i]);
  dispPolyEnd_(&c_);
  auto records = Records(c_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].words[0], 4);
  EXPECT_EQ(c_.listUsed, 8u + 4u * 8u);

  // Cut by the window's right edge: the corners beyond it are lost.
  ASSERT_TRUE(bDispAllocList_(&c_, 8192));
  const DispPoint2 wide[4] = {{0.5, 0.2}, {1.5, 0.2}, {1.5, -0.2}, {0.5, -0.2}};
  dispPolyBegin_(&c_, &wide[0]);
  for (int i = 1; i < 4; ++i) dispPolyVertex_(&c_, &wide[i]);
  dispPolyEnd_(&c_);
  records = Records(c_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].words[0], 4);
  EXPECT_EQ(records[0].words[3], ScreenX(1.0));

  // Capacity for the head and three vertices only: the square is dropped,
  // and nothing is written past the block (the sanitizer watches).
  ASSERT_TRUE(bDispAllocList_(&c_, 8 + 3 * 8));
  dispPolyBegin_(&c_, &sq[0]);
  for (int i = 1; i < 4; ++i) dispPolyVertex_(&c_, &sq[i]);
  dispPolyEnd_(&c_);
  EXPECT_EQ(c_.listUsed, 0u);
  EXPECT_TRUE(Records(c_).empty());
  // Too little room for even the head.
  ASSERT_TRUE(bDispAllocList_(&c_, 4));
  dispPolyBegin_(&c_, &sq[0]);
  dispPolyVertex_(&c_, &sq[1]);
  dispPolyEnd_(&c_);
  EXPECT_EQ(c_.listUsed, 0u);

  // A many-sided polygon stops taking vertices at ten.
  ASSERT_TRUE(bDispAllocList_(&c_, 8192));
  const DispPoint2 top{0, 0.4};
  dispPolyBegin_(&c_, &top);
  for (int k = 1; k < 16; ++k) {
    const DispPoint2 p{0.4 * std::sin(k * 0.39), 0.4 * std::cos(k * 0.39)};
    dispPolyVertex_(&c_, &p);
  }
  dispPolyEnd_(&c_);
  records = Records(c_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_LE(records[0].words[0], 11);
  EXPECT_GE(records[0].words[0], 10);
}

TEST(DisplayGeometry, LineAndCircleQueries) {
  const DispLine line{0, 0, 2, 0};
  LineQuery q{7, {}, 0, 0};
  const DispPoint2 above{1, 1}, below{3, -2};
  EXPECT_DOUBLE_EQ(dPointLineDistance_(&above, &line, &q), 1.0);
  EXPECT_DOUBLE_EQ(q.foot[0], 1.0);
  EXPECT_DOUBLE_EQ(q.parameter, 0.5);
  const int32_t sideAbove = q.side;
  EXPECT_DOUBLE_EQ(dPointLineDistance_(&below, &line, &q), 2.0);
  EXPECT_DOUBLE_EQ(q.parameter, 1.5);
  EXPECT_EQ(q.side, -sideAbove);
  EXPECT_NE(q.side, 0);
  const DispLine point{1, 1, 1, 1};
  EXPECT_DOUBLE_EQ(dPointLineDistance_(&above, &point, nullptr), 0.0);

  const DispPoint2 centre{0, 0};
  CircleQuery cq{3, {}, {}, 0, 0};
  const DispLine across{-2, 0, 2, 0};
  EXPECT_EQ(iLineCircleIntersect_(&centre, 1.0, &across, &cq), 2);
  EXPECT_DOUBLE_EQ(cq.first[0], -1.0);
  EXPECT_DOUBLE_EQ(cq.second[0], 1.0);
  EXPECT_DOUBLE_EQ(cq.t1, 0.25);
  const DispLine tangent{-2, 1, 2, 1};
  EXPECT_EQ(iLineCircleIntersect_(&centre, 1.0, &tangent, &cq), 1);
  EXPECT_DOUBLE_EQ(cq.first[1], 1.0);
  const DispLine clear{-2, 1.5, 2, 1.5};
  EXPECT_EQ(iLineCircleIntersect_(&centre, 1.0, &clear, &cq), 0);
  EXPECT_EQ(iLineCircleIntersect_(&centre, 1.0, &point, &cq), 0);

  DispPoint2 p;
  dLinePoint_(&across, 0.75, &p);
  EXPECT_DOUBLE_EQ(p.x, 1.0);
}

TEST(DisplayGeometry, DirectionAnglesAndLookFrame) {
  // A display facing up (normal +y) with its edge along -x: the rotation
  // takes the normal onto +z and the edge onto +x.
  const dVector u{-3, 0, 0}, n{0, 2, 0};
  dMatrix m;
  dDirectionAngles_(&u, &n, &m);
  dVector r;
  dMatrixMulVector_(&n, &m, &r);
  EXPECT_NEAR(r.x, 0, 1e-9);
  EXPECT_NEAR(r.y, 0, 1e-9);
  EXPECT_NEAR(r.z, 2, 1e-9);
  dMatrixMulVector_(&u, &m, &r);
  EXPECT_NEAR(r.x, 3, 1e-9);
  EXPECT_NEAR(r.y, 0, 1e-9);

  // Looking from a along +x, a point further along +x lies ahead on z.
  const dVector a{1, 1, 1}, b{5, 1, 1}, c{3, 1, 1};
  dVectorToLookFrame_(&a, &b, &c, &r);
  EXPECT_NEAR(r.x, 0, 1e-9);
  EXPECT_NEAR(r.y, 0, 1e-9);
  EXPECT_NEAR(r.z, 2, 1e-9);
}

TEST_F(DisplayContextTest, NeedlesClampAndTurnTheirObject) {
  pelObject* needle = PELCREATECAMERA(256, 256, 100000);
  ASSERT_NE(needle, nullptr);
  NeedleRecord r{needle, -1.0f, 0.0f, 0x1000, 100.0f};
  needleSetAngle2_(&r, 50.0f);  // no upper clamp: 0x1000 + 5000
  EXPECT_EQ(needle->yaw, 0x1000 + 5000);
  needleSetAngle2_(&r, -10.0f);  // raised to the minimum
  EXPECT_EQ(needle->yaw, 0x1000);
  r.maxValue = 20.0f;
  needleSetAngle3_(&r, 50.0f);  // held to 20: roll -(0x1000 + 2000)
  EXPECT_EQ(needle->roll, static_cast<uint16_t>(-(0x1000 + 2000)));
  EXPECT_EQ(needle->pitch, 0);
}

// The glyph set (with codes 1 and 2), an ellipse, an arc and filled
// rectangles, rendered through the 3D library at both pixel depths.
TEST_F(DisplayContextTest, ReferenceImages) {
  for (int bytes : {1, 4}) {
    SCOPED_TRACE(bytes);
    UseScreen(160, 120, bytes);
    ASSERT_TRUE(bDispAllocList_(&c_, 16384));
    dispSetColour_(&c_, bytes == 1 ? 7 : 0x64FF64);
    static const StrokeFont large{0.08, 0.12, 0.025, 0.15};
    dispSetFont_(&c_, &large);
    dispText_(&c_, 0, -0.95, 0.4, "0123456789.-:*()");
    dispText_(&c_, 0, -0.95, 0.25, "ABCDEFGHIJKLM");
    dispText_(&c_, 0, -0.95, 0.1, "NOPQRSTUVWXYZ");
    const char codes[] = {1, ' ', 2, ' ', 'a', 'b', 'c', 'X', 0};
    dispText_(&c_, 0, -0.95, -0.05, codes);
    dispTextRotated_(&c_, 2, 0.35, -0.3, "ROLL", 0.5);
    dispSetFont_(&c_, nullptr);
    dispText_(&c_, 2, 0.5, -0.05, "SMALL");
    const DispPoint2 centre{-0.6, -0.3};
    dispEllipse_(&c_, &centre, 0.2, 0.15, 12);
    dispArc_(&c_, &centre, 0.1, 0.1, 0.0, 3.14159265359, 6);
    dispSetColour_(&c_, bytes == 1 ? 9 : 0xB4B4FF);
    const DispPoint2 a{-0.25, -0.45}, b{0.0, -0.2};  // bottom left, top right: clockwise on the screen
    dispFillRect_(&c_, &a, &b);
    const DispPoint2 rc{0.85, -0.35};
    dispFillRectCentred_(&c_, &rc, 0.5, 0.15);  // cut by the window's right edge
    dispRectCentred_(&c_, 1, &rc, 0.6, 0.25);
    dispRenderList_(&c_);
    if (bytes == 1) {
      qortest::Palette palette{};
      palette[7] = {100, 255, 100};
      palette[9] = {180, 180, 255};
      EXPECT_TRUE(qortest::MatchesReference(qortest::CaptureScreen(palette), "engine/player/glass/testdata/glass8.png"));
    } else {
      EXPECT_TRUE(qortest::MatchesReference(qortest::CaptureScreen32(), "engine/player/glass/testdata/glass32.png"));
    }
    dispFreeList_(&c_);
  }
}

}  // namespace

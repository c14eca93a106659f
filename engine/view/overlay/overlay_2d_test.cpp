#include "engine/view/overlay/overlay_2d.h"

#include <gtest/gtest.h>

#include "engine/view/overlay/overlay_fixture.h"
#include "engine/view/overlay/overlay_neighbours.h"
#include "engine/view/render/renderer_links.h"

namespace {

using overlaytest::Extent;

constexpr uint32_t kBackground8 = 0x77, kBackground32 = 0x777777;

class Overlay2D : public overlaytest::OverlayTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    gvcursor::Reset();
    rendererBitsPerPixel = static_cast<int32_t>(GetParam());
  }
  void TearDown() override {
    gvcursor::Reset();
    renderer_palette = nullptr;
    rendererBitsPerPixel = 32;
    OverlayTest::TearDown();
  }
  uint32_t Background() const { return GetParam() == 8 ? kBackground8 : kBackground32; }
  // A surface filled with the background.
  pelSurface* Canvas(uint32_t width, uint32_t height) {
    pelSurface* s = Surface(width, height, GetParam());
    Fill(s, Background());
    return s;
  }
  // Black and white as the device converts them (palette entries at 8 bits).
  uint32_t Black() { return Convert(0xFF000000); }
  uint32_t White() { return Convert(0xFFFFFFFF); }
  uint32_t Convert(uint32_t colour) {
    pelSurface* s = Surface(16, 1, GetParam());
    return s->surfColourToPixel(s, colour);
  }
};

TEST(OverlayCursor, PositionIsClampedSoTheArrowStaysInside) {
  gvcursor::Reset();
  EXPECT_EQ(gvcursor::Current().x, 40);
  EXPECT_EQ(gvcursor::Current().visible, 0);
  GVCursor_SetClamp_(0, 0, 640, 480);
  struct Case {
    int32_t x, y, storedX, storedY;
  };
  const Case cases[] = {{-5, -5, 0, 0}, {700, 500, 630, 462}, {100, 200, 100, 200}, {630, 462, 630, 462},
                        {631, -1, 630, 0}};
  for (const Case& c : cases) {
    GVCursor_SetPosition_(c.x, c.y);
    EXPECT_EQ(gvcursor::Current().x, c.storedX) << c.x;
    EXPECT_EQ(gvcursor::Current().y, c.storedY) << c.y;
  }
  gvcursor::Reset();
}

TEST_P(Overlay2D, CursorIsTheArrowAndLosesOnlyWhatLiesOffTheSurface) {
  // The cursor's colours at 8 bits come from the renderer's palette lookup:
  // a mission palette of greys.
  std::vector<uint8_t> palette(1028, 0);
  for (size_t i = 0; i < 256; ++i)
    for (size_t k = 0; k < 3; ++k) palette[4 + 4 * i + k] = static_cast<uint8_t>(i);
  renderer_palette = palette.data();
  const uint32_t white = GetParam() == 8 ? rendererColourToPixel_(255, 255, 255) : 0xFFFFFF;
  const uint32_t black = GetParam() == 8 ? rendererColourToPixel_(0, 0, 0) : 0;
  GVCursor_SetClamp_(0, 0, 640, 480);
  GVCursor_SetPosition_(4, 2);
  pelSurface* hidden = Canvas(32, 32);
  GVCursor_Draw_(hidden);
  EXPECT_EQ(Ink(hidden, Background()).count, 32 * 32);

  GVCursor_SetVisible_(1);
  pelSurface* whole = Canvas(32, 32);
  ASSERT_NE(white, black);
  GVCursor_Draw_(whole);
  EXPECT_EQ(Pixel(whole, 4, 2), black);       // the tip at the hot spot
  EXPECT_EQ(Pixel(whole, 5, 5), white);
  EXPECT_EQ(Pixel(whole, 11, 19), black);      // the bottom of the tail
  EXPECT_EQ(Ink(whole, white).count, 45);
  EXPECT_EQ(Ink(whole, black).count, 44);

  // On a surface smaller than the clamp rectangle the arrow near its corner
  // is cut at the surface's edges, with nothing wrapped onto other rows.
  GVCursor_SetPosition_(155, 90);
  pelSurface* big = Canvas(176, 112);
  pelSurface* small = Canvas(160, 96);
  GVCursor_Draw_(big);
  GVCursor_Draw_(small);
  for (int32_t y = 0; y < 96; ++y)
    for (int32_t x = 0; x < 160; ++x) ASSERT_EQ(Pixel(small, x, y), Pixel(big, x, y)) << x << "," << y;
  EXPECT_GT(Ink(small, white).count, 0);
}

TEST_P(Overlay2D, OutlinesFramesAndFills) {
  pelSurface* s = Canvas(32, 32);
  const RECT dot{10, 10, 10, 10};
  GV2D_Outline_(s, &dot, 0xFFFFFFFF);
  const Extent one = Ink(s, White());
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(one.left, 10);
  EXPECT_EQ(one.top, 10);

  pelSurface* f = Canvas(32, 32);
  const RECT box{2, 3, 8, 7};
  GV2D_FilledFrame_(f, &box, 0xFF000000, 0xFF000000, 0xFFFFFFFF);  // raised: black bottom right, white top left
  const std::vector<std::string> white = {"#######", "#......", "#......", "#......", "#......"};
  // Black: the inside {3, 4, 8, 7}, the bottom row and the right column; the
  // top row and the left column are drawn last, in white.
  const std::vector<std::string> black = {".......", ".######", ".######", ".######", ".######"};
  EXPECT_EQ(Picture(f, White(), 2, 3, 8, 7), white);
  EXPECT_EQ(Picture(f, Black(), 2, 3, 8, 7), black);

  // The fill hands its rectangle over as it is: right and bottom excluded.
  pelSurface* r = Canvas(32, 32);
  const RECT fill{4, 4, 8, 6};
  GV2D_FillRect_(r, &fill, 0xFFFFFFFF);
  const Extent e = Ink(r, White());
  EXPECT_EQ(e.count, 8);
  EXPECT_EQ(e.right, 7);
  EXPECT_EQ(e.bottom, 5);
}

TEST_P(Overlay2D, RoundCorners) {
  pelSurface* one = Canvas(112, 64);
  const RECT display{0, 0, 99, 49};
  GV2D_RoundCorners_(one, &display, 1);
  GV2D_RoundCorners_(one, &display, 0);
  EXPECT_EQ(Ink(one, Black()).count, 0);

  pelSurface* three = Canvas(112, 64);
  GV2D_RoundCorners_(three, &display, 3);
  EXPECT_EQ(Ink(three, Black()).count, 8);
  for (int32_t row : {0, 1, 48, 49}) {
    EXPECT_EQ(Pixel(three, 0, row), Black()) << row;
    EXPECT_EQ(Pixel(three, 99, row), Black()) << row;
  }
  // A larger radius cuts deeper near the corner than further along it.
  pelSurface* eight = Canvas(112, 64);
  GV2D_RoundCorners_(eight, &display, 8);
    // Row 0: k = 7, w = 3, so 5 pixels at each end.
  EXPECT_EQ(Picture(eight, Black(), 0, 0, 6, 0), std::vector<std::string>{"#####.."});
  EXPECT_EQ(Picture(eight, Black(), 93, 49, 99, 49), std::vector<std::string>{"..#####"});
}

TEST_P(Overlay2D, SurfaceLevelScalesTheCopy) {
  struct Case {
    uint32_t width;
    bool levelled;
    int32_t level;
  };
  const Case cases[] = {{256, true, 0}, {512, true, 0}, {128, true, 1}, {64, true, 2}, {96, true, 2},
                        {64, false, 0}};
  for (const Case& c : cases) {
    pelSurface* s = Surface(c.width, 4, GetParam());
    if (c.levelled) s->header.flags |= 0x04;
    EXPECT_EQ(GV2D_SurfaceLevel_(s), c.level) << c.width;
    s->header.flags &= ~0x04u;
  }
  EXPECT_EQ(GV2D_SurfaceLevel_(nullptr), 0);

  // A level-2 source 64 wide: {128, 128, 256, 256} is its block {32, 32, 64, 64};
  // a level-1 destination 128 wide: {0, 0, 64, 64} is its block {0, 0, 32, 32}.
  pelSurface* source = Canvas(64, 64);
  source->header.flags |= 0x04;
  const RECT block{32, 32, 64, 64};
  source->surfClearRect(source, &block, 0xFFFFFFFF);
  pelSurface* destination = Canvas(128, 128);
  destination->header.flags |= 0x04;
  const RECT from{128, 128, 256, 256}, to{0, 0, 64, 64};
  CopySurfaceRectScaled_(destination, &to, source, &from);
  const Extent e = Ink(destination, White());
  EXPECT_EQ(e.count, 32 * 32);
  EXPECT_EQ(e.right, 31);
  EXPECT_EQ(e.bottom, 31);
  CopySurfaceRectScaled_(nullptr, &to, source, &from);
  CopySurfaceRectScaled_(destination, &to, source, nullptr);
  // The level flag shares its bit with the device's texture kind: cleared
  // again so that the device releases these as the memory surfaces they are.
  for (pelSurface* s = device_->surfaces; s; s = s->next) s->header.flags &= ~0x04u;
}

INSTANTIATE_TEST_SUITE_P(Depths, Overlay2D, ::testing::Values(8u, 32u));

}  // namespace

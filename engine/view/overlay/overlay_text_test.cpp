#include "engine/view/overlay/overlay_text.h"

#include <gtest/gtest.h>

#include "engine/view/overlay/overlay_fixture.h"

namespace {

using overlaytest::Extent;
using overlaytest::InkFor;

TEST(OverlayFonts, MetricsAndWidths) {
  EXPECT_EQ(GVFont_Small.height, 9);
  EXPECT_EQ(GVFont_Large.height, 14);
  for (const GVFont* font : {&GVFont_Small, &GVFont_Large}) {
    EXPECT_EQ(font->gap, 1);
    EXPECT_EQ(font->space, 5);
    for (int code = 0; code < 256; ++code)
      EXPECT_EQ(font->glyphs[code] != nullptr, code >= 33) << "code " << code;
  }
  struct Case {
    const GVFont* font;
    const char* text;
    int32_t width;
  };
  const Case cases[] = {
      {&GVFont_Small, "i", 1},  {&GVFont_Small, "A", 4},     {&GVFont_Small, "W", 5},
      {&GVFont_Large, "i", 2},  {&GVFont_Large, "A", 7},     {&GVFont_Large, "W", 12},
      {&GVFont_Small, " ", 5},  {&GVFont_Small, "", 0},      {&GVFont_Small, "  ", 11},
      {&GVFont_Small, "iA", 6},  // one gap between two glyphs, none after the last
      {&GVFont_Small, "A\x01\tB", GVText_Width_(&GVFont_Small, "AB")},  // no glyph, no room
      {&GVFont_Small, "WWWWHi", 30},
      {nullptr, "A", 0},        {&GVFont_Small, nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GVText_Width_(c.font, c.text), c.width) << (c.text ? c.text : "(null)");
}

class TextDrawing : public overlaytest::OverlayTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(TextDrawing, AlignmentPlacesTheBox) {
  const uint32_t ink = InkFor(GetParam());
  struct Case {
    const GVFont* font;
    uint32_t flags;
    int32_t x, y;
    const char* text;
    Extent expected;  // left, top, right, bottom
  };
  // "WWWWHi" is 30 wide with ink in its first and last columns; "\xC9j" (E
  // acute, j) has ink in the first and last rows of the large font.
  const Case cases[] = {
      {&GVFont_Small, GVTEXT_RIGHT, 100, 5, "WWWWHi", {71, 6, 100, 10}},
      {&GVFont_Small, GVTEXT_RIGHT | GVTEXT_CENTRE, 100, 5, "WWWWHi", {71, 6, 100, 10}},
      {&GVFont_Small, GVTEXT_CENTRE, 100, 5, "WWWWHi", {85, 6, 114, 10}},
      {&GVFont_Small, 0, 100, 5, "WWWWHi", {100, 6, 129, 10}},
      {&GVFont_Large, GVTEXT_VCENTRE, 40, 20, "\xC9j", {40, 13, 50, 26}},
  };
  for (const Case& c : cases) {
    pelSurface* s = Surface(320, 64, GetParam());
    GVText_Draw_(s, nullptr, c.font, c.flags, c.x, c.y, ink, c.text);
    const Extent e = Ink(s, ink);
    EXPECT_EQ(e.left, c.expected.left) << c.text << " flags " << c.flags;
    EXPECT_EQ(e.top, c.expected.top) << c.text << " flags " << c.flags;
    EXPECT_EQ(e.right, c.expected.right) << c.text << " flags " << c.flags;
    EXPECT_EQ(e.bottom, c.expected.bottom) << c.text << " flags " << c.flags;
  }
}

TEST_P(TextDrawing, GlyphsAreDrawnAsTheirArt) {
  const uint32_t ink = InkFor(GetParam());
  pelSurface* s = Surface(64, 16, GetParam());
  // A at 2, its gap, a blank of 5 and its gap, then i at 13.
  GVText_Draw_(s, nullptr, &GVFont_Small, 0, 2, 3, ink, "A i");
  const std::vector<std::string> expected = {
      "...............",
      "...##........#.",  // row 1 of the font
      "..#..#.........",
      "..####.......#.",
      "..#..#.......#.",
      "..#..#.......#.",
      "...............",
  };
  EXPECT_EQ(Picture(s, ink, 0, 3, 14, 9), expected);
}

TEST_P(TextDrawing, TextLeftOfTheScreenLosesOnlyThoseColumns) {
  const uint32_t ink = InkFor(GetParam());
  pelSurface* whole = Surface(64, 16, GetParam());
  pelSurface* cut = Surface(64, 16, GetParam());
  GVText_Draw_(whole, nullptr, &GVFont_Small, 0, 10, 2, ink, "WWW");
  GVText_Draw_(cut, nullptr, &GVFont_Small, 0, -3, 2, ink, "WWW");
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const uint32_t want = x + 13 < 64 ? Pixel(whole, x + 13, y) : 0;
      ASSERT_EQ(Pixel(cut, x, y), want) << x << "," << y;  // nothing wraps onto the row above
    }
}

TEST_P(TextDrawing, ClipRectangle) {
  const uint32_t ink = InkFor(GetParam());
  // Reversed edges are put in order; only pixels inside the rectangle are drawn.
  pelSurface* s = Surface(64, 16, GetParam());
  const RECT clip{12, 8, 4, 4};
  GVText_Draw_(s, &clip, &GVFont_Small, 0, 2, 3, ink, "WWW");
  const Extent e = Ink(s, ink);
  EXPECT_GE(e.left, 4);
  EXPECT_LE(e.right, 12);
  EXPECT_GE(e.top, 4);
  EXPECT_LE(e.bottom, 8);
  EXPECT_GT(e.count, 0);

  // A rectangle wholly off the screen, or text wholly outside its rectangle, draws nothing.
  pelSurface* none = Surface(64, 16, GetParam());
  const RECT offScreen[] = {{-20, 0, -1, 15}, {0, 16, 63, 30}, {64, 0, 80, 15}};
  for (const RECT& r : offScreen) GVText_Draw_(none, &r, &GVFont_Small, 0, 0, 0, ink, "WWWWWWWWWWWW");
  const RECT aside{40, 0, 63, 15};
  GVText_Draw_(none, &aside, &GVFont_Small, 0, 0, 0, ink, "WW");
  GVText_Draw_(none, nullptr, &GVFont_Small, 0, 0, 0, ink, "");
  GVText_Draw_(none, nullptr, &GVFont_Small, 0, 0, 20, ink, "WW");
  EXPECT_EQ(Ink(none, ink).count, 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, TextDrawing, ::testing::Values(8u, 32u));

}  // namespace

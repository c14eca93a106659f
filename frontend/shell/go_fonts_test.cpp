#include "frontend/shell/go_fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/shell/shell_fixture.h"

namespace {

using shelltest::ShellTest;

class GoFontTest : public ShellTest {
 protected:
  // A glyph's advance in the plain measure: its width + 1.
  int32_t W(const char* s) { return goTextWidth(s, normal_); }

  // The rows of the work surface between top and bottom that hold ink in
  // columns left to right.
  std::vector<int> InkRows(int left, int right, int top, int bottom) {
    std::vector<int> rows;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (Pixel(goWorkSurface, x, y)) {
          rows.push_back(y);
          break;
        }
    return rows;
  }
  int InkColumns(int top, int bottom) {
    int last = -1;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 640; ++x)
        if (Pixel(goWorkSurface, x, y) && x > last) last = x;
    return last + 1;
  }
  void Clear() {
    DDBLTFX fx{sizeof fx, 0, 0};
    goWorkSurface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  }
};

TEST_F(GoFontTest, CellSizesComeFromTheMarkers) {
  struct Case {
    GoFont* font;
    int32_t width, height;
  } cases[] = {{large_, 20, 22}, {normal_, 16, 15}, {small_, 20, 13}, {tiny_, 14, 8}};
  for (const Case& c : cases) {
    int32_t w = 0, h = 0;
    ASSERT_EQ(goFontCellSize(c.font, &w, &h), 1);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
  EXPECT_EQ(W("!"), 4) << "a one-column glyph scaled twice with its soft edge, + 1";
  EXPECT_EQ(goFontCellSize(nullptr, nullptr, nullptr), 0);

  // A picture without the marker layout is no font: nothing is measured or
  // drawn, and nothing past its pixels is read.
  const uint32_t plain[4] = {0xFF000000, 0xFFFF0000, 0xFF000000, 0xFF000000};
  GoFont* bad = goMakeFont(plain, 4);
  EXPECT_EQ(goFontCellSize(bad, nullptr, nullptr), 0);
  EXPECT_EQ(goTextWidth("AB", bad), 0);
  const RECT r{0, 0, 100, 100};
  EXPECT_EQ(goDrawText("AB", &r, bad, 0xFFFFFFFF, 0), 0);
}

TEST_F(GoFontTest, MarkupChangesTheMeasure) {
  const int32_t a = W("A"), b = W("B"), x = W("x"), bracket = W("[[");
  const int32_t half = 15 / 2;
  struct Case {
    const char* text;
    int32_t width;
  } cases[] = {
      {"AB", a + b},
      {"[BAB[B", a + b + 2},
      {"[BAB", a + b + 2},
      {"[IA", half + a},
      {"[IA[I", half + a},
      {"[IA[R", half + a + half},
      {"[CFFFF0000A", a},
      {"[CFF", 0},
      {"[xA", x + a},
      {"A B", a + 4 + b},
      {"A\nBBBB", a},
      {"[[", bracket},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(W(c.text), c.width) << c.text;
  EXPECT_EQ(goMeasureText("A", normal_, GO_MARKUP_BOLD), 1 + a + 1);
  EXPECT_EQ(goMeasureText("A", normal_, GO_MARKUP_ITALIC), half + a);
  // A code without a glyph in the font adds nothing; the tiny font ends at 144.
  EXPECT_EQ(goTextWidth("\xC8", tiny_), 0);
  EXPECT_GT(goTextWidth("\xC8", normal_), 0);
}

TEST_F(GoFontTest, DrawingFollowsColourCodesAndAlpha) {
  const RECT r{10, 10, 300, 40};
  ASSERT_EQ(goDrawText("I[CFFFF0000I[RI", &r, normal_, 0xFF00FF00, 0), 1);
  // Each "I" is a solid column block; look at its middle row.
  const int y = 10 + 4;
  const int first = 10 + 2;  // inside the first glyph's ink (it starts after its blank column)
  auto inkAt = [&](int from) {
    for (int x = from; x < from + 16; ++x)
      if (Pixel(goWorkSurface, x, y) & 0xF800 || Pixel(goWorkSurface, x, y) & 0x07E0) return Pixel(goWorkSurface, x, y);
    return uint16_t{0};
  };
  const int32_t step = W("I");
  EXPECT_EQ(inkAt(first - 2), 0x07E0) << "the call's green";
  EXPECT_EQ(inkAt(first - 2 + step), 0xF800) << "red after the code";
  EXPECT_EQ(inkAt(first - 2 + 2 * step), 0x07E0) << "[R gives the call's colour back";

  Clear();
  ASSERT_EQ(goDrawText("I", &r, normal_, 0x00FFFFFF, 0), 1);
  EXPECT_TRUE(InkRows(0, 640, 0, 480).empty()) << "alpha 0 draws nothing";
  ASSERT_EQ(goDrawText("I", &r, normal_, 0x80FFFFFF, 0), 1);
  const uint16_t half = inkAt(10);
  EXPECT_EQ(half >> 11, (255 * 128 / 256 * 255 >> 8) >> 3) << "half blended over black";

  // "[[" draws one bracket, then the rest.
  Clear();
  goDrawText("[[", &r, normal_, 0xFFFFFFFF, 0);
  const int oneBracket = InkColumns(0, 480);
  Clear();
  goDrawText("[[I", &r, normal_, 0xFFFFFFFF, 0);
  EXPECT_GT(InkColumns(0, 480), oneBracket);
  EXPECT_LE(oneBracket - 10, W("[[") - 1);

  // Codes without a glyph draw nothing and move nothing.
  Clear();
  ASSERT_EQ(goDrawText("\xC8\xC8", &r, tiny_, 0xFFFFFFFF, 0), 1);
  EXPECT_TRUE(InkRows(0, 640, 0, 480).empty());
}

TEST_F(GoFontTest, AlignmentAndCutting) {
  const int32_t w = W("ABC");
  // Centred in a rectangle one pixel narrower: starts a pixel left of it.
  RECT r{100, 0, 100 + w - 1, 15};
  ASSERT_EQ(goDrawText("ABC", &r, normal_, 0xFFFFFFFF, GO_TEXT_CENTRE), 1);
  // Centred text wider than the display's left margin allows: not drawn.
  const std::string wide(60, 'W');
  const RECT narrow{0, 100, 20, 130};
  EXPECT_EQ(goDrawText(wide.c_str(), &narrow, normal_, 0xFFFFFFFF, GO_TEXT_CENTRE), 0);
  // Vertically centred in a rectangle lower than a cell: not drawn.
  const RECT low{0, 200, 200, 210};
  EXPECT_EQ(goDrawText("A", &low, normal_, 0xFFFFFFFF, GO_TEXT_MIDDLE), 0);
  const RECT bottom{0, 300, 200, 340};
  EXPECT_EQ(goDrawText("A", &bottom, normal_, 0xFFFFFFFF, GO_TEXT_BOTTOM), 1);
  EXPECT_EQ(InkRows(0, 200, 300, 340).back(), 340 - 15 + 13) << "a glyph row less than the cell above the bottom";

  // Without wrap the text is cut at the glyph that passes the right edge and
  // the lines after it are not drawn.
  Clear();
  const RECT cut{0, 0, 30, 60};
  ASSERT_EQ(goDrawText("WWWWWWWW\nW", &cut, normal_, 0xFFFFFFFF, 0), 1);
  EXPECT_LE(InkColumns(0, 60), 31);
  EXPECT_TRUE(InkRows(0, 640, 15, 60).empty());
}

TEST_F(GoFontTest, WrapHelpersAgreeWithDrawing) {
  const char* text = "The [Bquick[B brown fox jumps over the lazy dog and [Ikeeps[I running far away";
  for (int32_t width : {60, 120, 250, 600}) {
    Clear();
    const RECT r{0, 0, width, 480};
    ASSERT_EQ(goDrawText(text, &r, normal_, 0xFFFFFFFF, GO_TEXT_WRAP), 1);
    int drawnLines = 0;
    for (int line = 0; line < 32; ++line)
      if (!InkRows(0, 640, line * 15, line * 15 + 15).empty()) drawnLines = line + 1;
    EXPECT_EQ(goCountTextLines(text, normal_, width), drawnLines) << width;
    EXPECT_LE(InkColumns(0, 480), width + 15) << "only an overlong first word passes the edge";

    const char* last = goFindTextLine(text, normal_, width, drawnLines, nullptr, nullptr);
    ASSERT_NE(last, nullptr) << width;
    EXPECT_EQ(goFindTextLine(text, normal_, width, drawnLines + 1, nullptr, nullptr), nullptr);
  }
  EXPECT_EQ(goFindTextLine(text, normal_, 60, 1, nullptr, nullptr), text);

  // The state at a line carries the codes of the words before it.
  int32_t state = 0;
  uint32_t colour = 0;
  const char* line2 = goFindTextLine("[B[C11223344ab cd", normal_, 40, 2, &state, &colour);
  ASSERT_NE(line2, nullptr);
  EXPECT_STREQ(line2, "cd");
  EXPECT_EQ(state, GO_MARKUP_BOLD | GO_MARKUP_COLOUR);
  EXPECT_EQ(colour, 0x11223344u);
  state = GO_MARKUP_BOLD;
  EXPECT_EQ(goParseMarkup("[B[I[R[I", &state, nullptr), 1);
  EXPECT_EQ(state, GO_MARKUP_ITALIC);
}

TEST_F(GoFontTest, OverlongWordsAreMeasuredWhole) {
  const std::string word(400, 'W');
  const std::string text = "a " + word + " b";
  EXPECT_EQ(goCountTextLines(text.c_str(), normal_, 100), 3);
  const char* line2 = goFindTextLine(text.c_str(), normal_, 100, 2, nullptr, nullptr);
  ASSERT_NE(line2, nullptr);
  EXPECT_EQ(line2, text.c_str() + 2);
  const RECT r{0, 0, 640, 480};
  EXPECT_EQ(goDrawText(text.c_str(), &r, normal_, 0xFFFFFFFF, GO_TEXT_WRAP), 1);
}

}  // namespace

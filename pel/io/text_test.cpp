/*
 * Draws text into a memory screen and compares the result with pictures made of characters, then
 * checks the tables of the two library fonts. Select must run before anything is printed, since it
 * chooses the render functions and points the global pelScreen at the fixture's pixel buffer;
 * Picture and SparesUntouched then read that buffer through Pixel with the same width, height and
 * pitch. The font checks need no screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pel/io/io_test_fixture.h"

namespace {

// A memory screen for the text routine, with spare columns right of the
// drawing area and a spare row below it that must stay untouched.
class TextTest : public qortest::PelTest {
 protected:
  void Select(int bits, uint32_t width, uint32_t height) {
    _pelSetBitsPerPixel(bits);
    _pelSetRenderFunctions(bits == 32 ? 1 : 0);
    bytesPerPixel_ = bits / 8;
    // The pitch counts pixels, not bytes.
    pitch_ = width + 4;
    pixels_.assign(size_t{pitch_} * (height + 1) * bytesPerPixel_, 0);
    pelScreen.width = width;
    pelScreen.height = height;
    pelScreen.pitch = pitch_;
    // Taken after assign, which may move the buffer.
    pelScreen.pixels = pixels_.data();
  }
  void TearDown() override {
    // pelScreen is global and would otherwise keep pointing at a buffer that dies with the
    // fixture.
    pelScreen = {};
    PelTest::TearDown();
  }
  uint32_t Pixel(size_t offset) const {
    uint32_t v = 0;
    // Puts the pixel together from its lowest byte up: one byte on an 8-bit screen, four on a
    // 32-bit one.
    for (uint32_t b = 0; b < bytesPerPixel_; ++b) v |= uint32_t{pixels_[offset * bytesPerPixel_ + b]} << (8 * b);
    return v;
  }
  // The drawing area as text: '#' for the colour, '.' for 0, '?' otherwise.
  std::vector<std::string> Picture(uint32_t colour) const {
    std::vector<std::string> rows;
    for (uint32_t y = 0; y < pelScreen.height; ++y) {
      std::string row;
      for (uint32_t x = 0; x < pelScreen.width; ++x) {
        uint32_t p = Pixel(size_t{y} * pitch_ + x);
        row += p == colour ? '#' : p == 0 ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  bool SparesUntouched() const {
    for (size_t offset = 0; offset < pixels_.size() / bytesPerPixel_; ++offset) {
      // With width 17 and height 4 the pitch is 21: offsets 17 to 20 are the spare columns of the
      // first row, and offsets from 84 on are the spare row.
      bool spare = offset % pitch_ >= pelScreen.width || offset / pitch_ >= pelScreen.height;
      if (spare && Pixel(offset) != 0) return false;
    }
    return true;
  }

 private:
  std::vector<uint8_t> pixels_;
  uint32_t pitch_ = 0;
  uint32_t bytesPerPixel_ = 1;
};

TEST_F(TextTest, SmallFontClipsAtEveryEdgeAndLeavesHighCodesBlank) {
  // Cells are 8 wide, so from x = -3 the H covers columns -3 to 4, the blank cell 5 to 12 and the
  // i 13 to 20; the # would begin at 21, past the right edge.
  Select(32, 17, 4);
  // x = -3: the first character shows from its fourth column on; y = -2: its
  // first two rows are off the screen, and its last one below it. Code 0xC8
  // is a blank cell.
  _pelPrint(&_pelFont7x7, 0x00C0FFEE, -3, -2, "H\xC8i#");
  std::vector<std::string> expected = {
      "..#............##",
      "###.............#",
      "..#.............#",
      "..#.............#",
  };
  EXPECT_EQ(Picture(0x00C0FFEE), expected);
  EXPECT_TRUE(SparesUntouched());
}

TEST_F(TextTest, LargeFontDrawsItsDigitsAndCapitals) {
  Select(8, 24, 23);
  _pelPrint(&_pelFont12x24, 0x17, 0, 0, "A1");
  std::vector<std::string> expected = {
      "........................",
      "..######........##......",
      "..######........##......",
      "..######........##......",
      "##......##....####......",
      "##......##....####......",
      "##......##....####......",
      "##......##......##......",
      "##......##......##......",
      "##......##......##......",
      "##########......##......",
      "##########......##......",
      "##########......##......",
      "##......##......##......",
      "##......##......##......",
      "##......##......##......",
      "##......##......##......",
      "##......##......##......",
      "##......##......##......",
      "##......##....######....",
      "##......##....######....",
      "##......##....######....",
      "........................",
  };
  EXPECT_EQ(Picture(0x17), expected);
}

TEST_F(TextTest, NothingIsDrawnOffTheScreenOrWithoutAFont) {
  Select(32, 16, 8);
  _pelPrint(nullptr, 1, 0, 0, "A");
  _pelPrint(&_pelFont7x7, 1, 16, 0, "A");
  _pelPrint(&_pelFont7x7, 1, 0, 8, "A");
  // Two 8-column cells from -16 end at column -1; in the next call seven rows from -7 end at row
  // -1.
  _pelPrint(&_pelFont7x7, 1, -16, 0, "AB");
  _pelPrint(&_pelFont7x7, 1, 0, -7, "A");
  _pelPrint(&_pelFont12x24, 1, 0, 0, "az");  // the large font has no small letters
  EXPECT_EQ(Picture(1), std::vector<std::string>(8, std::string(16, '.')));
}

// Merges a code's rows into one mask, which is zero only if the whole cell is blank. The gap is a
// code inside the range that must be blank; -1 means there is none.
template <typename Font>
void ExpectFont(const Font& font, uint32_t width, uint32_t rows, uint32_t lineHint, int first, int last,
                int gap) {
  EXPECT_EQ(font.header.cellWidth, width);
  EXPECT_EQ(font.header.rows, rows);
  EXPECT_EQ(font.header.lineHint, lineHint);
  EXPECT_EQ(font.header.reserved, 0u);
  EXPECT_EQ(font.header.maskOffset, 20u);
  for (int c = 0; c < 128; ++c) {
    uint32_t bits = 0;
    for (uint32_t r = 0; r < rows; ++r) bits |= font.masks[r][c];
    bool defined = c >= first && c <= last && c != gap;
    EXPECT_EQ(bits != 0, defined) << "code " << c;
    // For width 8 the shift by 7 keeps the blank column and everything beyond it.
    EXPECT_EQ(bits >> (width - 1), 0u) << "code " << c << " reaches the cell's blank column";
  }
}

TEST(LibraryFonts, HeadersRangesAndTheBlankLastColumn) {
  ExpectFont(_pelFont7x7, 8, 7, 9, 0, 127, ' ');
  ExpectFont(_pelFont12x24, 12, 23, 12, '0', 'Z', -1);
}

}  // namespace

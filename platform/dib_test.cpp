/*
 * Draws small bitmaps into a test window and reads the client pixels back to check the two DIB
 * output functions. The bitmaps come from MakeHeader8 or a bare 32-bit header, and Colour8 gives
 * the colour an index should show as. The tests cover row order, source origin, scaling, clipping
 * and the calls that must return 0.
 */
#include "platform/dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi.h"
#include "platform/window.h"
#include "testing/test_window.h"

namespace {

using qortest::TestWindow;

// The colour table has to follow the header directly in memory, because the drawing code looks for
// it at the header's address plus its stated size of 40.
struct Header8 {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};

// A negative height makes the bitmap top-down. Green wraps at 256 and red falls as blue rises, so
// neighbouring indices differ in all three channels; Colour8 must repeat the same formula. Index 1
// is 0xFE0201.
Header8 MakeHeader8(int width, int height) {
  Header8 h{};
  h.header = BITMAPINFOHEADER{40, width, height, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  for (int i = 0; i < 256; ++i)
    h.colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(2 * i), static_cast<BYTE>(255 - i), 0};
  return h;
}
uint32_t Colour8(int index) {
  return (static_cast<uint32_t>(255 - index) << 16) | (static_cast<uint32_t>((2 * index) & 0xFF) << 8) |
         static_cast<uint32_t>(index);
}
// Also takes a bare header without a colour table, which suffices for 32-bit bitmaps.
const BITMAPINFO* Info(const void* header) { return static_cast<const BITMAPINFO*>(header); }

// The window's client pixels as a grid, -1 where nothing lies.
std::vector<int64_t> Row(HWND window, int y, int from, int to) {
  // Signed 64-bit values keep -1 apart from any colour.
  std::vector<int64_t> out;
  for (int x = from; x < to; ++x) out.push_back(plat::ReadWindowPixel(window, x, y));
  return out;
}

TEST(Dib, EightBitTopDownGoesThroughTheColourTable) {
  TestWindow w(16, 8);
  HDC dc = GetDC(w.handle());
  // 4 x 3, rows padded to 4 bytes; a top-down bitmap has row 0 first.
  Header8 h = MakeHeader8(4, -3);
  const uint8_t bits[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Columns 2 to 5 and rows 1 to 3 are covered, so index 12, the last byte, lands at (5, 3).
  EXPECT_EQ(SetDIBitsToDevice(dc, 2, 1, 4, 3, 0, 0, 0, 3, bits, Info(&h), DIB_RGB_COLORS), 3);
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 2, 1), Colour8(1));
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 5, 1), Colour8(4));
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 2, 3), Colour8(9));
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 5, 3), Colour8(12));
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 6, 1), 0) << "outside the destination";
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 16, 0), -1) << "outside the client area";
}

TEST(Dib, ThirtyTwoBitBottomUpAndSourceOrigin) {
  TestWindow w(8, 8);
  HDC dc = GetDC(w.handle());
  BITMAPINFOHEADER h{40, 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // Bottom-up: the first stored row is the bottom one. Pixels are blue, green, red, unused.
  const uint8_t bits[16] = {0x01, 0x02, 0x03, 0xFF, 0x11, 0x12, 0x13, 0xFF,   // bottom row
                            0x21, 0x22, 0x23, 0xFF, 0x31, 0x32, 0x33, 0xFF};  // top row
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 2, bits, Info(&h), DIB_RGB_COLORS), 2);
  EXPECT_EQ(Row(w.handle(), 0, 0, 2), (std::vector<int64_t>{0x232221, 0x333231}));
  EXPECT_EQ(Row(w.handle(), 1, 0, 2), (std::vector<int64_t>{0x030201, 0x131211}));

  // One pixel from source (1, 0): in a bottom-up bitmap y counts from the bottom.
  SetDIBitsToDevice(dc, 4, 4, 1, 1, 1, 0, 0, 2, bits, Info(&h), DIB_RGB_COLORS);
  // Row 0 from the bottom is the first stored row, and its second pixel has the bytes 11, 12, 13:
  // blue lowest, giving 0x131211.
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 4, 4), 0x131211);
}

TEST(Dib, StretchScalesAndClipsToTheClientArea) {
  TestWindow w(6, 4);
  HDC dc = GetDC(w.handle());
  Header8 h = MakeHeader8(2, -2);
  // Rows are two pixels and two bytes of padding; reading without the padding would take row 1 as
  // 0, 0.
  const uint8_t bits[8] = {1, 2, 0, 0, 3, 4, 0, 0};
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, Info(&h), DIB_RGB_COLORS, SRCCOPY), 2);
  // Destination column x takes source column x * 2 / 4, that is 0, 0, 1, 1.
  EXPECT_EQ(Row(w.handle(), 0, 0, 4), (std::vector<int64_t>{Colour8(1), Colour8(1), Colour8(2), Colour8(2)}));
  EXPECT_EQ(Row(w.handle(), 3, 0, 4), (std::vector<int64_t>{Colour8(3), Colour8(3), Colour8(4), Colour8(4)}));

  // Partly outside: the visible part is drawn and nothing beyond the client area.
  EXPECT_EQ(StretchDIBits(dc, 4, -2, 4, 4, 0, 0, 2, 2, bits, Info(&h), DIB_RGB_COLORS, SRCCOPY), 2);
  // The scale is kept when clipping: window row 0 is row 2 of the destination, and 2 * 2 / 4 = 1
  // selects the second source row. The two visible columns both fall on source column 0.
  EXPECT_EQ(Row(w.handle(), 0, 4, 6), (std::vector<int64_t>{Colour8(3), Colour8(3)}));
}

TEST(Dib, WhatCannotBeDrawnIsRefused) {
  TestWindow w(4, 4);
  HDC dc = GetDC(w.handle());
  Header8 h = MakeHeader8(2, -2);
  const uint8_t bits[8] = {1, 1, 0, 0, 1, 1, 0, 0};
  auto stretch = [&](const void* header, UINT usage, DWORD rop, int width) {
    return StretchDIBits(dc, 0, 0, width, 2, 0, 0, 2, 2, bits, Info(header), usage, rop);
  };
  EXPECT_EQ(stretch(&h, DIB_RGB_COLORS, 0x00EE0086, 2), 0) << "raster operation other than copy";
  EXPECT_EQ(stretch(&h, 1, SRCCOPY, 2), 0) << "palette indices in the colour table";
  EXPECT_EQ(stretch(&h, DIB_RGB_COLORS, SRCCOPY, -2), 0) << "mirrored";
  Header8 sixteen = h;
  sixteen.header.biBitCount = 16;
  EXPECT_EQ(stretch(&sixteen, DIB_RGB_COLORS, SRCCOPY, 2), 0);
  // None of the refused calls may have drawn; index 1 would have left a colour other than 0 here.
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 0, 0), 0);

  HDC screen = GetDC(nullptr);
  EXPECT_EQ(SetDIBitsToDevice(screen, 0, 0, 2, 2, 0, 0, 0, 2, bits, Info(&h), DIB_RGB_COLORS), 0)
      << "the screen has no pixels of ours";
}

}  // namespace

/*
 * Pins the exact bytes of the TGA, palette, 32-bit texture and font writers. The expected values
 * are spelled out by hand rather than read back through a parser, so a change in field order, byte
 * order or padding shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include "tools/formats/pel_formats.h"

namespace {

using qorfmt::Bytes;

TEST(PelFormats, TgaHeaderAndPixelsByteForByte) {
  qorfmt::TgaImage t;
  t.width = 2;
  t.height = 2;
  // Distinct bytes throughout, so that swapped rows or channels cannot cancel out.
  t.pixels = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};
  t.bitsPerPixel = 24;
  t.id.push_back('q');
  Bytes expected = {
      1, 0, 2,           // id length, no colour map, true colour
      0, 0, 0, 0, 0,     // colour-map first entry, length, entry size
      0, 0, 0, 0,        // x and y origin
      2, 0, 2, 0,        // width, height
      24, 0,             // bits per pixel, bottom-left origin
      'q',               // id
      0xCC, 0xBB, 0xAA, 0x00, 0xFF, 0xEE,  // bottom row first, blue green red
      0x44, 0x33, 0x22, 0x88, 0x77, 0x66,
  };
  EXPECT_EQ(qorfmt::WriteTga(t), expected);

  t.bitsPerPixel = 32;
  t.topLeft = true;
  t.id.clear();
  Bytes top = qorfmt::WriteTga(t);
  // An 18-byte header, no id, then 2 x 2 pixels of 4 bytes.
  ASSERT_EQ(top.size(), 18u + 16u);
  EXPECT_EQ(top[17], 0x20);
  EXPECT_EQ(Bytes(top.begin() + 18, top.begin() + 22), (Bytes{0x44, 0x33, 0x22, 0x11}));
}

TEST(PelFormats, PaletteTexturesAndFontLittleEndian) {
  std::array<qorfmt::Rgb6, 256> entries{};
  entries[0] = {1, 2, 3};
  entries[255] = {61, 62, 63};
  Bytes col = qorfmt::WriteCol(entries);
  ASSERT_EQ(col.size(), 768u);
  EXPECT_EQ(Bytes(col.begin(), col.begin() + 3), (Bytes{1, 2, 3}));
  EXPECT_EQ(Bytes(col.end() - 3, col.end()), (Bytes{61, 62, 63}));

  EXPECT_EQ(qorfmt::WriteT32({0x01020304}), (Bytes{4, 3, 2, 1}));

  qorfmt::FontImage f;
  f.cellWidth = 12;
  f.rows = 1;
  f.lineHint = 9;
  // Four bytes past the header's end, so the gap must be filled with zeros.
  f.maskOffset = 24;
  f.masks.resize(1);
  f.masks[0][1] = 0x80000001;
  Bytes fnt = qorfmt::WriteFnt(f);
  ASSERT_EQ(fnt.size(), 24u + 512u);
  EXPECT_EQ(Bytes(fnt.begin(), fnt.begin() + 24),
            (Bytes{12, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0}));
  // Code 1 is the second mask of the row, at 24 + 4 = 28; bits 0 and 31 land in its first and last
  // byte.
  EXPECT_EQ(Bytes(fnt.begin() + 28, fnt.begin() + 32), (Bytes{1, 0, 0, 0x80}));
}

}  // namespace

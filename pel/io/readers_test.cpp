/*
 * Checks how the loaders turn palette, texture, gradient and font files into blocks, and that they
 * refuse files whose sizes do not hold together. Each test builds its bytes, mostly with a qorfmt
 * writer, stores them with Put, loads them by name and then looks at the result, at the Blocks of
 * a memory area or at pelState. A loaded block stays under its key, so a test that reuses one name
 * depends on the earlier files of that name having been refused and freed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "pel/io/io_test_fixture.h"

namespace {

using iotest::Blocks;
using iotest::SizeOf;
using ReadersTest = iotest::IoTest;

TEST_F(ReadersTest, ColValuesAreSixBitsTimesFour) {
  std::array<qorfmt::Rgb6, 256> entries{};
  entries[0] = {63, 0, 32};
  entries[1] = {0xFF, 0x40, 0x81};  // only the low six bits count
  entries[255] = {1, 2, 3};
  Put("sky.col", qorfmt::WriteCol(entries));
  pelPalette* p = _pelPaletteLoad("sky");
  ASSERT_NE(p, nullptr);
  auto rgbf = [](const pelPaletteEntry& e) { return std::array<int, 4>{e.red, e.green, e.blue, e.flags}; };
  EXPECT_EQ(rgbf(p->entries[0]), (std::array<int, 4>{252, 0, 128, 0}));
  // 0xFF keeps 63, which gives 252; 0x40 keeps nothing; 0x81 keeps 1, which gives 4.
  EXPECT_EQ(rgbf(p->entries[1]), (std::array<int, 4>{252, 0, 4, 0}));
  EXPECT_EQ(rgbf(p->entries[255]), (std::array<int, 4>{4, 8, 12, 0}));
  EXPECT_EQ(Blocks(PEL_AREA_PALETTES), std::vector<void*>{p}) << "the file's block is gone";
}

TEST_F(ReadersTest, ShortColIsRefused) {
  // One byte short of the 768 that 256 entries of three bytes need.
  Put("cut.col", qorfmt::Bytes(767, 1));
  EXPECT_EQ(_pelPaletteLoad("cut"), nullptr);
  EXPECT_TRUE(Blocks(PEL_AREA_PALETTES).empty());
}

// A 2 x 2 image: top row red, green; bottom row blue, white (alpha in the top byte).
const std::vector<uint32_t> kPixels = {0x80FF0000, 0x0000FF00, 0xFF0000FF, 0xFFFFFFFF};

TEST_F(ReadersTest, TgaRowsComeTopFirstInEitherOrigin) {
  struct Case {
    const char* name;
    uint8_t bits;
    bool topLeft;
    uint32_t mask;
    std::vector<uint32_t> expected;
  } cases[] = {
      // 24-bit pixels get alpha 255.
      {"bl24", 24, false, 0, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}},
      {"tl24", 24, true, 0, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}},
      // A 32-bit pixel of alpha 0 is AND-ed with the transparent-texel mask.
      {"bl32", 32, false, 0, {0x80FF0000, 0x00000000, 0xFF0000FF, 0xFFFFFFFF}},
      {"tl32", 32, true, 0x0000FF00, {0x80FF0000, 0x0000FF00, 0xFF0000FF, 0xFFFFFFFF}},
  };
  // Each case has its own name, so its image gets its own key and all four blocks are still there
  // for the count at the end.
  for (const Case& c : cases) {
    qorfmt::TgaImage tga;
    tga.width = 2;
    tga.height = 2;
    tga.pixels = kPixels;
    tga.bitsPerPixel = c.bits;
    tga.topLeft = c.topLeft;
    Put(std::string(c.name) + ".tga", qorfmt::WriteTga(tga));
    // The mask has to be in pelState before the load that applies it. The second pixel,
    // 0x0000FF00, has alpha 0: mask 0 turns it into 0, mask 0x0000FF00 leaves it whole.
    pelState.transparentTexelMask = c.mask;
    auto* image = static_cast<uint32_t*>(_pelTextureTgaLoad(c.name));
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(std::vector<uint32_t>(image, image + 4), c.expected) << c.name;
    // A picture smaller than a texture is followed by zeros up to a whole one.
    ASSERT_EQ(SizeOf(image), PEL_TEXTURE32_BYTES);
    // A whole texture has 65536 texels, so 65532 zeros must follow the four of the picture.
    EXPECT_EQ(std::count(image + 4, image + PEL_TEXTURE32_BYTES / 4, 0u), PEL_TEXTURE32_BYTES / 4 - 4);
    EXPECT_EQ(pelMemAreaOf(image), PEL_AREA_TGA);
  }
  EXPECT_EQ(Blocks(PEL_AREA_TGA).size(), 4u) << "only the images remain, not the files";
}

TEST_F(ReadersTest, TgaPixelsStartAfterTheIdFieldAndTheColourMap) {
  qorfmt::TgaImage tga;
  tga.width = 1;
  tga.height = 1;
  tga.pixels = {0x11223344};
  // The 13 characters of the id and 3 x 2 bytes of colour map follow the 18-byte header, so the
  // pixel lies at offset 37.
  tga.id = "made by tools";
  tga.colourMapType = 1;
  tga.colourMapLength = 3;
  tga.colourMapEntryBits = 15;  // rounds up to 2 bytes an entry
  Put("mapped.tga", qorfmt::WriteTga(tga));
  auto* image = static_cast<uint32_t*>(_pelTextureTgaLoad("mapped"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image[0], 0x11223344u);
}

TEST_F(ReadersTest, BadTgaIsRefusedAndTheFileFreed) {
  auto base = [] {
    qorfmt::TgaImage t;
    t.width = 4;
    t.height = 4;
    t.pixels.assign(16, 0xFF808080);
    return t;
  };
  struct Case {
    const char* why;
    qorfmt::Bytes bytes;
  };
  std::vector<Case> cases;
  // Each variant starts from a fresh 4 x 4 image and changes one property, so its refusal points
  // at that property.
  auto with = [&](const char* why, auto change) {
    qorfmt::TgaImage t = base();
    change(t);
    cases.push_back({why, qorfmt::WriteTga(t)});
  };
  with("run-length type", [](qorfmt::TgaImage& t) { t.imageType = 10; });
  with("colour-mapped type", [](qorfmt::TgaImage& t) { t.imageType = 1; });
  with("16 bits", [](qorfmt::TgaImage& t) { t.bitsPerPixel = 16; });
  // Bit 4 of the descriptor means that columns run right to left; 0x30 below adds bit 5, the top
  // origin.
  with("right-to-left", [](qorfmt::TgaImage& t) { t.descriptorExtra = 0x10; });
  with("top-right origin", [](qorfmt::TgaImage& t) { t.descriptorExtra = 0x30; });
  qorfmt::Bytes cut = qorfmt::WriteTga(base());
  cut.pop_back();
  cases.push_back({"last pixel byte missing", cut});
  // 17 bytes, so the header's last byte, the descriptor at offset 17, is absent.
  cases.push_back({"header cut short", qorfmt::Bytes(cut.begin(), cut.begin() + 17)});
  qorfmt::Bytes hugeBytes = qorfmt::WriteTga(base());
  // Bytes 12 to 15 are the little-endian width and height.
  for (int i = 12; i < 16; ++i) hugeBytes[i] = 0xFF;  // 65535 x 65535: 16 GB of pixels
  cases.push_back({"sizes far beyond the file", hugeBytes});
  qorfmt::TgaImage mapped = base();
  mapped.colourMapType = 1;
  mapped.colourMapLength = 65535;
  mapped.colourMapEntryBits = 32;
  qorfmt::Bytes mappedBytes = qorfmt::WriteTga(mapped);
  // The map claims 65535 x 4 = 262140 bytes but the file ends 1000 bytes after the header, so the
  // pixel offset itself lies outside the file.
  mappedBytes.resize(18 + 1000);
  cases.push_back({"colour map beyond the file", mappedBytes});

  for (const Case& c : cases) {
    // All cases share one name: were one accepted, its block would be found under the key and
    // handed out for the next cases without their bytes being read.
    Put("bad.tga", c.bytes);
    EXPECT_EQ(_pelTextureTgaLoad("bad"), nullptr) << c.why;
    EXPECT_TRUE(Blocks(PEL_AREA_TGA).empty()) << c.why;
  }
  EXPECT_NE(pelState.placeholder32, nullptr) << "the placeholder serves instead";
}

TEST_F(ReadersTest, ShortRawTexturesArePaddedWithZeros) {
  // Both short files are called tiny, yet they do not clash, because the key includes the
  // extension: TINY.TM and TINY.T32.
  Put("tiny.tm", qorfmt::WriteTm({9, 8, 7}));
  Put("tiny.t32", qorfmt::WriteT32({0xAABBCCDD}));
  Put("long.tm", qorfmt::WriteTm(std::vector<uint8_t>(PEL_TEXTURE8_BYTES + 10, 5)));

  auto* t8 = static_cast<uint8_t*>(_pelTextureLoad("tiny"));
  ASSERT_NE(t8, nullptr);
  ASSERT_EQ(SizeOf(t8), PEL_TEXTURE8_BYTES);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(t8) % 256, 0u);
  EXPECT_EQ(t8[0], 9);
  EXPECT_EQ(t8[2], 7);
  EXPECT_EQ(std::count(t8 + 3, t8 + PEL_TEXTURE8_BYTES, 0), PEL_TEXTURE8_BYTES - 3);
  EXPECT_STREQ(_pelMemName(t8), "TINY.TM");
  // Only the padded block may remain; the check comes before the long texture adds a second block
  // to the area.
  EXPECT_EQ(Blocks(PEL_AREA_TEXTURES8), std::vector<void*>{t8});

  auto* t32 = static_cast<uint32_t*>(_pelTextureTgaLoad("tiny"));
  ASSERT_NE(t32, nullptr);
  ASSERT_EQ(SizeOf(t32), PEL_TEXTURE32_BYTES);
  EXPECT_EQ(t32[0], 0xAABBCCDDu);
  EXPECT_EQ(std::count(t32 + 1, t32 + PEL_TEXTURE32_BYTES / 4, 0u), PEL_TEXTURE32_BYTES / 4 - 1);

  void* longer = _pelTextureLoad("long");
  ASSERT_NE(longer, nullptr);
  EXPECT_EQ(SizeOf(longer), PEL_TEXTURE8_BYTES + 10) << "a longer texture is used as loaded";
}

TEST_F(ReadersTest, GradientTablesStartTwoRowsIntoTheGradientFile) {
  std::vector<std::array<uint8_t, 256>> rows(258);
  // Row 2 starts at byte 2 x 256 = 512, where gradientTables must point. 258 rows are the least
  // that will do: two skipped and 256 of shading.
  rows[2].fill(42);
  Put("day.cg", qorfmt::WriteCg(rows));
  Put("day.col", qorfmt::Bytes(PEL_COL_FILE_BYTES, 1));
  // Loading a palette first loads the gradient file of the same name.
  ASSERT_NE(_pelPaletteLoad("day"), nullptr);
  std::vector<void*> gradients = Blocks(PEL_AREA_GRADIENTS);
  ASSERT_EQ(gradients.size(), 1u);
  EXPECT_EQ(pelState.gradientTables, static_cast<uint8_t*>(gradients[0]) + 512);
  EXPECT_EQ(pelState.gradientTables[0], 42);

  // A gradient file without the whole shading table is refused, and the
  // tables are unset rather than left on the other palette's file.
  rows.pop_back();
  Put("dusk.cg", qorfmt::WriteCg(rows));
  Put("dusk.col", qorfmt::Bytes(PEL_COL_FILE_BYTES, 1));
  // The colours still load although the 257-row gradient file, 256 bytes short, is refused.
  EXPECT_NE(_pelPaletteLoad("dusk"), nullptr);
  EXPECT_EQ(pelState.gradientTables, nullptr);
  // The one block left belongs to day.
  EXPECT_EQ(Blocks(PEL_AREA_GRADIENTS).size(), 1u);
}

// Makes a blank font whose row count and masks agree; the cases below break one value or cut the
// written bytes.
qorfmt::FontImage SmallFont(uint32_t rows) {
  qorfmt::FontImage f;
  f.cellWidth = 6;
  f.rows = rows;
  f.masks.resize(rows);
  return f;
}

TEST_F(ReadersTest, FontsAreCheckedAgainstTheirOwnSizes) {
  Put("good.fnt", qorfmt::WriteFnt(SmallFont(5)));
  void* font = _pelFontLoad("good");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(pelMemAreaOf(font), PEL_AREA_FONTS);
  EXPECT_EQ(SizeOf(font), 20u + 5 * 512);

  struct Case {
    const char* why;
    qorfmt::Bytes bytes;
  };
  std::vector<Case> cases;
  qorfmt::Bytes cut = qorfmt::WriteFnt(SmallFont(5));
  cut.pop_back();
  cases.push_back({"last mask cut short", cut});
  // 19 bytes: the last byte of the mask offset, the fifth header word, is missing.
  cases.push_back({"header cut short", qorfmt::Bytes(cut.begin(), cut.begin() + 19)});
  qorfmt::FontImage wide = SmallFont(1);
  wide.cellWidth = 33;
  cases.push_back({"cell wider than a mask", qorfmt::WriteFnt(wide)});
  qorfmt::Bytes farBytes = qorfmt::WriteFnt(SmallFont(1));
  // Only the upper three bytes of the little-endian offset change, so it is at least 0xFFFFFE00;
  // adding the row's 512 bytes in 32 bits would wrap to a small number that fits the file.
  farBytes[17] = 0xFE;  // mask offset 0xFFFFFE00: with its row, past 2^32
  farBytes[18] = farBytes[19] = 0xFF;
  cases.push_back({"mask offset beyond the file", farBytes});
  qorfmt::FontImage tall = SmallFont(1);
  // The masks stay at one row while the header claims 8388609, so a wrapped product would agree
  // with the file's real size.
  tall.rows = 0x00800001;  // 512 x rows wraps to 512 in 32 bits
  cases.push_back({"rows beyond the file", qorfmt::WriteFnt(tall)});

  for (const Case& c : cases) {
    Put("bad.fnt", c.bytes);
    EXPECT_EQ(_pelFontLoad("bad"), nullptr) << c.why;
  }
  EXPECT_EQ(Blocks(PEL_AREA_FONTS), std::vector<void*>{font});
}

}  // namespace

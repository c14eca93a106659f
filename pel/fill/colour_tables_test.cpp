#include <gtest/gtest.h>

#include <cstdlib>

#include "pel/pel.h"
#include "testing/pel_fixture.h"

namespace {

using ColourTables = qortest::PelTest;

TEST_F(ColourTables, BlendTableKeepsItsStrengthAtLevelZeroAndNearlyAllAtTheTop) {
  struct Case {
    int32_t strength, level, value, lit;
  } cases[] = {
      {32, 0, 200, 25}, {32, 128, 200, 112}, {32, 255, 200, 199}, {32, 255, 0, 0},  {0, 0, 77, 0},
      {0, 128, 77, 38}, {0, 128, 255, 127},  {256, 0, 77, 77},    {256, 255, 3, 3}, {256, 100, 200, 200},
      {512, 0, 200, 144},  // 400 is kept as its low byte
  };
  for (const Case& c : cases) {
    PELCREATEBLENDTABLE(c.strength);
    EXPECT_EQ(pelBlendTable[c.level][c.value], c.lit) << c.strength << " " << c.level << " " << c.value;
  }
  _pelCreateBlendTable(256);
  for (int level = 0; level < 256; ++level)
    for (int c = 0; c < 256; ++c) ASSERT_EQ(pelBlendTable[level][c], c) << "full strength lights nothing";
  _pelCreateBlendTable(0);
  for (int c = 0; c < 256; ++c) {
    ASSERT_EQ(pelBlendTable[0][c], 0) << "strength 0 keeps nothing at level 0";
    ASSERT_EQ(pelBlendTable[128][c], c >> 1) << "and half at level 128";
  }
}

TEST_F(ColourTables, TheRendererBuildsTheBlendTableAtStrength32) {
  _pelCreateBlendTable(0);
  _pelInitRenderer();
  EXPECT_EQ(pelBlendTable[128][200], 112);
}

TEST_F(ColourTables, DepthCueMovesChannelsTowardsTheGrey) {
  struct Case {
    int32_t grey, level, value, cued;
  } cases[] = {
      {128, 255, 0, 127}, {128, 255, 255, 128}, {128, 64, 0, 32}, {128, 0, 77, 77},
      {0, 255, 255, 0},   {0, 128, 100, 50},    {255, 0, 0, 0},
      {300, 255, 0, 42},  // 298 is kept as its low byte
  };
  for (const Case& c : cases) {
    _pelCreateDepthCueTable32(c.grey);
    EXPECT_EQ(pelDepthCueTable32[c.level][c.value], c.cued) << c.grey << " " << c.level << " " << c.value;
  }
  // Level 0 leaves every value alone; level 255 brings each within one of the grey.
  _pelCreateDepthCueTable32(128);
  for (int c = 0; c < 256; ++c) {
    ASSERT_EQ(pelDepthCueTable32[0][c], c);
    ASSERT_LE(std::abs(pelDepthCueTable32[255][c] - 128), 1) << c;
  }
}

// Every entry a colour far from the ones a test cares about.
pelPalette FarPalette() {
  pelPalette p{};
  for (pelPaletteEntry& e : p.entries) e = {255, 0, 255, 0};
  return p;
}

// Remapping the shapes to a palette builds the 8-bit shadow tables: each
// level takes a colour to the nearest entry scaled by (16 - level) / 16.
TEST_F(ColourTables, ShadowTablesDarkenTowardsTheNearestDarkerEntryOfTheRemapPalette) {
  pelPalette p = FarPalette();
  for (int i = 10; i <= 245; ++i) p.entries[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
  p.entries[100] = {0, 90, 0, 0};    // green: the dark grey 100 goes elsewhere
  p.entries[101] = {200, 0, 0, 0};   // red and its half
  p.entries[102] = {100, 0, 0, 0};
  _pelRemapAllShapes(&p);
  const uint8_t* blob = pelShadowBlendTables[0];
  const uint8_t* silhouette = pelShadowBlendTables[1];
  ASSERT_NE(blob, nullptr);
  ASSERT_NE(silhouette, nullptr);
  EXPECT_NE(blob, silhouette) << "each picture kind has its own table";
  for (int c = 0; c < 256; ++c) ASSERT_EQ(blob[c], c) << "level 0 leaves every colour";
  struct Case {
    int level, colour, shaded;
  } cases[] = {
      {8, 200, 99},   // grey 100 is now green: grey 99 is nearest
      {8, 101, 102},  // red keeps its hue
      {4, 160, 120}, {15, 240, 15}, {15, 20, 10},  // darker than any grey: the darkest one
      {1, 245, 229},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(blob[c.level * 256 + c.colour], c.shaded) << c.level << " " << c.colour;
    EXPECT_EQ(silhouette[c.level * 256 + c.colour], c.shaded) << c.level << " " << c.colour;
  }
  // Along the grey ramp every level is at least as dark as the one before.
  for (int level = 1; level < 16; ++level)
    for (int c = 110; c <= 245; ++c) ASSERT_LE(blob[level * 256 + c], blob[(level - 1) * 256 + c]) << level << " " << c;
  EXPECT_EQ(pelShadowBlendTables[2], &pelDarkenTable[0][0]) << "32-bit blobs darken through the darkening rows";
  EXPECT_EQ(pelShadowBlendTables[3], &pelDarkenTable[0][0]);
}

TEST_F(ColourTables, ABlackPaletteGivesTheFirstColourAfterTheReservedOnes) {
  pelPalette p = FarPalette();
  for (int i = 10; i <= 245; ++i) p.entries[i] = {0, 0, 0, 0};
  _pelCreateTransparencyTable(&p);
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) ASSERT_EQ(pelTransparencyTable[a][b], 10) << a << " " << b;
}

TEST_F(ColourTables, TransparencyIsTheNearestColourToTheAverage) {
  pelPalette p = FarPalette();
  p.entries[20] = {0, 0, 0, 0};
  p.entries[21] = {200, 100, 50, 0};
  p.entries[22] = {100, 50, 25, 0};
  p.entries[0] = {100, 50, 25, 0};  // reserved: never chosen
  p.entries[23] = {101, 51, 25, 0};
  _pelCreateTransparencyTable(&p);
  EXPECT_EQ(pelTransparencyTable[20][21], 22);
  EXPECT_EQ(pelTransparencyTable[21][20], 22);
  EXPECT_EQ(pelTransparencyTable[21][21], 21);
  EXPECT_EQ(pelTransparencyTable[0][0], 22) << "the diagonal holds the nearest colour that is not reserved";
}

}  // namespace

/*
 * Loads small shape files through the shape loader, runs modulation and remapping over them, and
 * compares words read straight from the located images with expected values. The fixture's helper
 * loads one shape and records where its four kinds of colour word lie, so the colour tests can
 * write any word and see what the pass makes of it. The later tests follow textures through the
 * shape's side table to their 8-bit copies, then call the copy maker directly on a bare image.
 * Because the passes work in place, tests plant known values before a call and check afterwards
 * both what changed and what must not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pel/shape/shape_test_fixture.h"

namespace {

using qorfmt::ShapeColour;
using qorfmt::ShapeFile;
using qorfmt::ShapeLayout;
using qorfmt::ShapeLevel;
using shapetest::Blocks;
using shapetest::Locks;
using shapetest::Word;

// Palette indices of the colours the tests use; every other entry is grey.
enum : uint8_t { kRed = 20, kGreen = 30, kBlue = 40, kWhite = 50, kBlack = 60 };

// Entry 0 is grey like the other fillers. A 0 expected for a transparent red or white pixel
// therefore comes from the alpha rule, since matching its colour would give 20 or 50.
pelPalette TestPalette() {
  pelPalette palette{};
  for (auto& e : palette.entries) e = {128, 128, 128, 0};
  palette.entries[kRed] = {255, 0, 0, 0};
  palette.entries[kGreen] = {0, 255, 0, 0};
  palette.entries[kBlue] = {0, 0, 255, 0};
  palette.entries[kWhite] = {255, 255, 255, 0};
  palette.entries[kBlack] = {0, 0, 0, 0};
  return palette;
}

class RemapTest : public shapetest::ShapeTest {
 protected:
  // Offsets of the colour words of the level's chunks that have one.
  struct Colours {
    void* shape;
    // Byte offsets from the start of the image, not pointers or word indices.
    std::vector<uint32_t> words;
    uint32_t Get(size_t i) const { return Word(shape, words[i]); }
    void Set(size_t i, uint32_t colour) const { pelPut32(static_cast<uint8_t*>(shape) + words[i], colour); }
  };

  // One level with a Polygon, a Line, a LitLine and a Point, in that order.
  Colours LoadFourColours(const std::string& name, uint32_t colour) {
    ShapeFile file;
    ShapeLevel& level = file.Level(1000);
    level.Vertices({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}});
    level.Polygon(qorfmt::kMethodFlat, colour, {0, 1, 2});
    level.Line(colour, 0, 1);
    level.LitLine(colour, 0, 1, 2);
    level.Point(colour, 2);
    ShapeLayout layout;
    Put("data/" + name + ".3dw", file.Write(&layout));
    void* shape = _pelShapeLoad(("data\\" + name).c_str());
    // A fatal ASSERT needs a function returning void, so this helper only records the failure and
    // carries on with the null pointer.
    EXPECT_NE(shape, nullptr);
    const std::vector<uint32_t>& c = layout.chunks[0];
    // Chunk 0 is the vertex list, so the four coloured chunks are 1 to 4. The Polygon keeps its
    // colour at +12, behind other fields, while the other three have it right after the type word.
    return {shape, {c[1] + 12, c[2] + 4, c[3] + 4, c[4] + 4}};
  }
};

TEST_F(RemapTest, ModulationScalesTheTrueColourOfEveryColourWord) {
  const Colours shape = LoadFourColours("jet", 0);
  const struct {
    uint32_t modulation;  // 0x00RRGGBB
    uint32_t word;        // red, green, blue, index
    uint32_t expected;
  } cases[] = {
      {0x00FFFFFF, 0x80402001, 0x80402001},  // x 256 >> 8: unchanged
      {0x00000000, 0x80402001, 0x00000001},  // black; the index stays
      {0x00808080, 0x80402001, 0x40201001},
      {0x00FF0000, 0xFFFFFF07, 0xFF000007},  // red alone
      {0x000000FF, 0xFFFFFF07, 0x0000FF07},  // blue alone
  };
  for (const auto& c : cases) {
    // Every case writes the words afresh, as the previous one left them scaled. For 0x00808080 the
    // factor is 129 / 256: red 0x80 gives 128 x 129 >> 8 = 64 (0x40), green 0x40 gives 0x20 and
    // blue 0x20 gives 0x10, with index 01 kept.
    for (size_t i = 0; i < 4; ++i) shape.Set(i, c.word);
    EXPECT_EQ(_pelModulateAllShapes(c.modulation), 1) << "the side table is no shape";
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(shape.Get(i), c.expected) << std::hex << c.modulation << " chunk " << i;
  }
}

// The fine level's chunks are 0 vertices, 1 Polygon, 2 switch off, 3 Line, 4 Point, 5 switch on, 6
// Point, 7 switch off. The checks below use these numbers, so inserting a chunk shifts them.
TEST_F(RemapTest, ASwitchTurnsModulationOffUntilTheNextSwitchOrLevel) {
  const uint32_t colour = ShapeColour(5, 0x80, 0x40, 0x20);
  const uint32_t black = ShapeColour(5, 0, 0, 0);
  ShapeFile file;
  ShapeLevel& fine = file.Level(1000);
  fine.Vertices({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}});
  fine.Polygon(qorfmt::kMethodFlat, colour, {0, 1, 2});
  fine.ModulationSwitch(0);
  fine.Line(colour, 0, 1);
  fine.Point(colour, 0);
  // Switches modulation back on with 7 rather than 1, so a pass that accepted only 1 as "on" would
  // fail at chunk 6.
  fine.ModulationSwitch(7);
  fine.Point(colour, 1);
  // Leaves the level switched off at its end; if that state leaked into the coarse level, its
  // Point would keep its colour.
  fine.ModulationSwitch(0);
  ShapeLevel& coarse = file.Level(5000);
  coarse.Vertices({{0, 0, 0}});
  coarse.Point(colour, 0);
  ShapeLayout layout;
  Put("data/jet.3dw", file.Write(&layout));
  // An empty shape is counted but never touched.
  ShapeFile empty;
  empty.Level(1000).Point(colour, 0);
  // Sets the count to 0 although the level holds a coloured Point, which gives the test a word
  // that would change if the shape were processed. With no vertex chunk, that Point is chunk 0.
  empty.vertexCount = 0;
  ShapeLayout emptyLayout;
  Put("data/empty.3dw", empty.Write(&emptyLayout));
  void* shape = _pelShapeLoad("data\\jet");
  void* nothing = _pelShapeLoad("data\\empty");
  ASSERT_NE(shape, nullptr);
  ASSERT_NE(nothing, nullptr);

  // Colour 0 scales each channel by 1 / 256, so even 0x80 drops to 0 while index 5 stays; that is
  // the value in black.
  EXPECT_EQ(_pelModulateAllShapes(0), 2);
  const std::vector<uint32_t>& c = layout.chunks[0];
  EXPECT_EQ(Word(shape, c[1] + 12), black);
  EXPECT_EQ(Word(shape, c[3] + 4), colour);
  EXPECT_EQ(Word(shape, c[4] + 4), colour);
  EXPECT_EQ(Word(shape, c[6] + 4), black);
  EXPECT_EQ(Word(shape, layout.chunks[1][1] + 4), black) << "a level starts modulated";
  EXPECT_EQ(Word(nothing, emptyLayout.chunks[0][0] + 4), colour);
}

TEST_F(RemapTest, RemappingTakesEachIndexFromItsTrueColour) {
  const Colours shape = LoadFourColours("jet", 0);
  // Index 1 is a grey entry and none of the expected answers, so a word that was skipped shows up.
  // The first three colours are slightly off their palette entries and need a nearest match, not
  // an equal one.
  const uint32_t words[] = {ShapeColour(1, 250, 5, 5), ShapeColour(1, 0, 240, 0), ShapeColour(1, 9, 9, 255),
                            ShapeColour(1, 255, 255, 255)};
  for (size_t i = 0; i < 4; ++i) shape.Set(i, words[i]);
  const pelPalette palette = TestPalette();
  _pelRemapShape(shape.shape, &palette);
  const uint8_t expected[] = {kRed, kGreen, kBlue, kWhite};
  // Masking out byte 0 also proves that the blue, green and red bytes come through unchanged.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(shape.Get(i), (words[i] & ~0xFFu) | expected[i]) << i;

  // Through the table slot, and with an empty shape, which is left alone.
  ShapeFile empty;
  empty.Level(1000).Point(words[0], 0);
  empty.vertexCount = 0;
  ShapeLayout layout;
  Put("data/empty.3dw", empty.Write(&layout));
  void* nothing = _pelShapeLoad("data\\empty");
  ASSERT_NE(nothing, nullptr);
  auto remap = reinterpret_cast<void (*)(void*, const pelPalette*)>(pelLibraryTable[PEL_SLOT_REMAP_SHAPE]);
  remap(nothing, &palette);
  EXPECT_EQ(Word(nothing, layout.chunks[0][0] + 4), words[0]);
}

// The second pixel has full red under alpha 0, so only the alpha can explain an index of 0 there.
qorfmt::Bytes Flag() {
  qorfmt::TgaImage t;
  t.width = 2;
  t.height = 2;
  t.pixels = {0xFFFF0000, 0x00FF0000, 0xFF00FF00, 0xFF0000FF};  // red, transparent red, green, blue
  t.topLeft = true;
  return qorfmt::WriteTga(t);
}

TEST_F(RemapTest, TrueColourTexturesGetTheirCopiesRebuiltAndEightBitFilesStay) {
  Put("data/skin.tm", qorfmt::WriteTm(std::vector<uint8_t>(PEL_TEXTURE8_BYTES, 7)));
  Put("data/flag.tga", Flag());
  Put("data/camo.t32", qorfmt::WriteT32(std::vector<uint32_t>(PEL_TEXTURE32_BYTES / 4, 0xFF0000FF)));
  ShapeFile file;
  // The order of the names fixes the item numbers used below: 0 SKIN, 1 FLAG, 2 CAMO, 3 GONE. No
  // file is written for GONE.TM, so that item ends up on the placeholders.
  for (const char* name : {"SKIN.TM", "FLAG.TGA", "CAMO.T32", "GONE.TM"}) file.Texture(name);
  shapetest::AddCube(file.Level(1000), 10);
  ShapeLayout layout;
  Put("data/jet.3dw", file.Write(&layout));
  void* shape = _pelShapeLoad("data\\jet");
  ASSERT_NE(shape, nullptr);
  // Looks the slot up on each call, so a pointer replaced by a remap is seen, unlike the pointers
  // saved below.
  auto texture = [&](int item, uint32_t field) {
    return static_cast<uint8_t*>(pelShapeReference(shape, layout.items[item] + field));
  };
  uint8_t* skin = texture(0, PEL_TEXTURE_REF8);
  uint8_t* flagCopy = texture(1, PEL_TEXTURE_REF8);
  uint8_t* camoCopy = texture(2, PEL_TEXTURE_REF8);
  ASSERT_EQ(Blocks(PEL_AREA_TGA), std::vector<void*>{texture(1, PEL_TEXTURE_REF32)});
  // 0xEE is not an index these tests expect, so any byte still holding it was not rewritten.
  std::fill(flagCopy, flagCopy + 4, 0xEE);
  std::fill(camoCopy, camoCopy + PEL_TEXTURE8_BYTES, 0xEE);
  const uint32_t polygon = layout.chunks[0][1];
  ASSERT_EQ(Word(shape, polygon), uint32_t{PEL_CHUNK_POLYGON});
  const pelPalette palette = TestPalette();

  // All shapes: the .TGA image's copy is rebuilt once; the .T32 image's waits
  // for a remap of the shape itself.
  EXPECT_EQ(_pelRemapAllShapes(&palette), 1);
  EXPECT_EQ((std::vector<uint8_t>(flagCopy, flagCopy + 4)), (std::vector<uint8_t>{kRed, 0, kGreen, kBlue}));
  EXPECT_EQ(camoCopy[0], 0xEE);
  // The cube's word holds red 17, green 34 and blue 51, each closer to 0 than to the grey fill's
  // 128.
  EXPECT_EQ(Word(shape, polygon + 12) & 0xFF, kBlack) << "0x11223344 is nearest to black";

  _pelRemapShape(shape, &palette);
  EXPECT_EQ(texture(2, PEL_TEXTURE_REF8), camoCopy) << "refilled in place";
  EXPECT_EQ(camoCopy[0], kBlue);
  EXPECT_EQ(camoCopy[PEL_TEXTURE8_BYTES - 1], kBlue);
  EXPECT_EQ(texture(0, PEL_TEXTURE_REF8), skin);
  EXPECT_EQ(skin[0], 7) << "an 8-bit file keeps its indices";
  EXPECT_EQ(texture(3, PEL_TEXTURE_REF8), pelState.placeholder8);
  EXPECT_EQ(texture(3, PEL_TEXTURE_REF32), pelState.placeholder32);
  const auto* stripes = static_cast<const uint8_t*>(pelState.placeholder8);
  EXPECT_TRUE(stripes[0] == 0 && stripes[4] == 255) << "placeholders are never written";

  // An 8-bit placeholder in front of a true-colour image gives way to the
  // image's copy; the placeholder itself is not written into.
  void** slots = pelShapeSlots(shape);
  // The image word holds a slot number, not a pointer, so the placeholder goes into the side
  // table. The remap has to find the flag's existing copy through its 32-bit image and put it back
  // in this slot.
  slots[Word(shape, layout.items[1] + PEL_TEXTURE_REF8)] = pelState.placeholder8;
  _pelRemapShape(shape, &palette);
  EXPECT_EQ(texture(1, PEL_TEXTURE_REF8), flagCopy);
  EXPECT_TRUE(stripes[0] == 0 && stripes[4] == 255);
}

TEST_F(RemapTest, AnImagesCopyHoldsOneIndexPerRequestedPixel) {
  _pelMemSetArea(PEL_AREA_TGA);
  // Twelve bytes are three 4-byte pixels, so the copy must be 3 bytes long; sizing it from the
  // larger host block would give more.
  auto* image = static_cast<uint32_t*>(_pelMemAlloc(12));  // its host block holds more
  image[0] = 0xFFFF0000;
  image[1] = 0x00FFFFFF;
  image[2] = 0xFF0000FF;
  // The extra lock comes before the copy exists, so the count of 2 checked below must have been
  // taken over from the image.
  _pelMemLock(image);
  auto* copy = static_cast<uint8_t*>(_pelMakeRemapTable(nullptr, image, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(pelHeaderOf(copy)->requestedSize, 3u);
  EXPECT_EQ(pelHeaderOf(image)->attached, copy);
  EXPECT_EQ(Locks(copy), 2);
  std::fill(copy, copy + 3, 0xEE);
  EXPECT_EQ(_pelMakeRemapTable(nullptr, image, nullptr), copy);
  EXPECT_EQ(copy[0], 0xEE) << "no palette, no indices";
  const pelPalette palette = TestPalette();
  EXPECT_EQ(_pelMakeRemapTable(nullptr, image, &palette), copy);
  EXPECT_EQ((std::vector<uint8_t>(copy, copy + 3)), (std::vector<uint8_t>{kRed, 0, kBlue}));
}

}  // namespace

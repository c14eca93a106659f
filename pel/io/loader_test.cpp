/*
 * Checks the typed loader from key to release. A name is turned into an upper-case key with the
 * type's extension, and that key decides whether a loaded block is shared or a file is read. The
 * fixture's folder supplies the files, and the block lists of the areas show what each load leaves
 * behind.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "pel/io/io_test_fixture.h"

namespace {

using iotest::Blocks;
using iotest::Locks;
using LoaderTest = iotest::IoTest;

// A grey ramp in the 6-bit range of the file: i / 4 runs from 0 to 63, four entries to a step.
qorfmt::Bytes GreyCol() {
  std::array<qorfmt::Rgb6, 256> entries{};
  for (int i = 0; i < 256; ++i) entries[i] = {uint8_t(i / 4), uint8_t(i / 4), uint8_t(i / 4)};
  return qorfmt::WriteCol(entries);
}

TEST(ResourceKey, CutsTheExtensionOfTheLastComponentOnly) {
  struct Case {
    const char* name;
    const char* extension;
    const char* key;
  } cases[] = {
      {"shapes\\tank.3dw", ".3DW", "SHAPES\\TANK.3DW"},
      {"cockpit", ".COL", "COCKPIT.COL"},
      {"dir.x\\name", ".COL", "DIR.X\\NAME.COL"},
      {"a.b.c", ".TM", "A.B.TM"},
      {"Dir\\Sub.D\\tex.tga", ".T32", "DIR\\SUB.D\\TEX.T32"},
      {"art/pic.x", ".TGA", "ART/PIC.TGA"},  // only '\' separates folders
      {"", ".FNT", ".FNT"},
  };
  // For "a.b.c" the cut is at the last dot, giving "A.B" and then ".TM"; in "dir.x\\name" the dot
  // comes before the last backslash and is left alone.
  for (const Case& c : cases) {
    char key[64];
    pelMakeResourceKey(key, c.name, c.extension);
    EXPECT_STREQ(key, c.key) << c.name;
  }
}

TEST_F(LoaderTest, APaletteLoadedTwiceIsOneBlockWithTwoLocks) {
  Put("dir.x/name.col", GreyCol());
  pelPalette* first = _pelPaletteLoad("dir.x\\name");
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(_pelMemName(first), "DIR.X\\NAME.COL") << "the key keeps its path";
  EXPECT_EQ(pelMemAreaOf(first), PEL_AREA_PALETTES);

  // Other case and an explicit extension, yet the same key, so the search of the palette area
  // finds the first block and adds a lock.
  pelPalette* second = _pelPaletteLoad("DIR.X\\Name.col");
  EXPECT_EQ(second, first);
  EXPECT_EQ(Locks(first), 2);
  EXPECT_TRUE(Blocks(PEL_AREA_WORK).empty()) << "work blocks are given back";

  _pelMemFree(first);
  EXPECT_EQ(Blocks(PEL_AREA_PALETTES), std::vector<void*>{first}) << "one free leaves it loaded";
  _pelMemFree(second);
  EXPECT_TRUE(Blocks(PEL_AREA_PALETTES).empty());
  EXPECT_TRUE(Blocks(PEL_AREA_NAMES).empty()) << "its name went with it";
}

TEST_F(LoaderTest, AFailedLoadLeavesNoAreaOrAlignmentBehind) {
  // The loader sets area and alignment before it reads the file; with no file, no allocation uses
  // them up, so it must reset both itself.
  EXPECT_EQ(_pelFontLoad("missing"), nullptr);
  void* next = _pelMemAlloc(1);
  EXPECT_EQ(pelMemAreaOf(next), PEL_AREA_DEFAULT);
  EXPECT_EQ(pelState.alignment, PEL_DEFAULT_ALIGNMENT);
  EXPECT_TRUE(Blocks(PEL_AREA_WORK).empty());
}

TEST_F(LoaderTest, ResourcesGoToTheirTypesAreaAndAlignment) {
  // With the full PEL_TEXTURE8_BYTES no padding copy is needed, so area and alignment come from
  // the loader's own settings.
  Put("grass.tm", qorfmt::WriteTm(std::vector<uint8_t>(PEL_TEXTURE8_BYTES, 3)));
  void* texture = _pelTextureLoad("grass");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(pelMemAreaOf(texture), PEL_AREA_TEXTURES8);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(texture) % 256, 0u);
  EXPECT_STREQ(_pelMemName(texture), "GRASS.TM");
}

TEST_F(LoaderTest, TheTraceRecordsEachFileLoadedByKey) {
  Put("cockpit.col", GreyCol());
  _pelDebugOn();
  ASSERT_NE(_pelPaletteLoad("cockpit"), nullptr);
  _pelDebugOff();
  std::string trace = dir_.Read("peldebug.dat");
  // Only cockpit.col exists: a palette load asks for the gradients of the same name too, and the
  // trace records that attempt although it finds no file.
  EXPECT_NE(trace.find("FILE LOAD : Load File \"COCKPIT.CG\" ->"), std::string::npos);
  EXPECT_NE(trace.find("FILE LOAD : Load File \"COCKPIT.COL\" ->"), std::string::npos);
}

}  // namespace

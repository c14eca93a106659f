/*
 * Follows textures through the loaders: the order in which file kinds are tried, the placeholders
 * made when none is found, the 8-bit copy attached to a true-colour image, and the texture hook
 * that fills an image's type word. It also checks the nearest-colour search and the copied
 * transparency table. Results are read from the returned block, its header and the global
 * pelState. pelHooks is global too, so the tests that install a hook remove it at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "pel/io/io_test_fixture.h"
#include "testing/renderer_doubles.h"

namespace {

using iotest::Blocks;
using iotest::Locks;
using iotest::SizeOf;
using TexturesTest = iotest::IoTest;

// The origin is top left, so the pixels are listed top row first.
qorfmt::Bytes Tga(std::vector<uint32_t> pixels, uint16_t width, uint16_t height) {
  qorfmt::TgaImage t;
  t.width = width;
  t.height = height;
  t.pixels = std::move(pixels);
  t.topLeft = true;
  return qorfmt::WriteTga(t);
}

TEST_F(TexturesTest, AMissingTextureLeavesThePlaceholdersMade) {
  // One failed 8-bit load makes both placeholders: after the 8-bit file it tries the true-colour
  // ones, and that attempt makes the 32-bit placeholder when it fails as well.
  EXPECT_EQ(_pelTextureLoad("nowhere\\rock"), nullptr);
  auto* p8 = static_cast<uint8_t*>(pelState.placeholder8);
  auto* p32 = static_cast<uint32_t*>(pelState.placeholder32);
  ASSERT_NE(p8, nullptr);
  ASSERT_NE(p32, nullptr);
  EXPECT_EQ(SizeOf(p8), PEL_TEXTURE8_BYTES);
  EXPECT_EQ(SizeOf(p32), PEL_TEXTURE32_BYTES);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p8) % 256, 0u);
  // The stripes repeat every 8 texels and 8 divides 256, so every row looks alike; index 255 has
  // bit 2 set and so ends in colour 255.
  for (int row : {0, 131, 255}) {
    const uint8_t* r = p8 + row * 256;
    EXPECT_EQ((std::vector<uint8_t>(r, r + 10)), (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 255, 0, 0}));
    EXPECT_EQ(r[255], 255);
    const uint32_t* t = p32 + row * 256;
    EXPECT_EQ((std::vector<uint32_t>(t, t + 3)), (std::vector<uint32_t>{0, 0xFFFFFFFF, 0}));
    EXPECT_EQ(t[255], 0xFFFFFFFFu);
  }
  EXPECT_EQ(Blocks(PEL_AREA_WORK), (std::vector<void*>{p8, p32}));

  EXPECT_EQ(_pelTextureTgaLoad("still-missing"), nullptr);
  EXPECT_EQ(pelState.placeholder32, p32) << "made once";
  EXPECT_EQ(Blocks(PEL_AREA_WORK).size(), 2u);
}

TEST_F(TexturesTest, ARawTrueColourFileWinsOverATga) {
  Put("camo.t32", qorfmt::WriteT32(std::vector<uint32_t>(PEL_TEXTURE32_BYTES / 4, 0x01020304)));
  Put("camo.tga", Tga({0xFFFFFFFF}, 1, 1));
  auto* image = static_cast<uint32_t*>(_pelTextureTgaLoad("camo"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image[0], 0x01020304u);
  EXPECT_EQ(pelMemAreaOf(image), PEL_AREA_T32);
}

TEST_F(TexturesTest, ATrueColourOnlyTextureGivesItsAttachedEightBitCopy) {
  Put("flag.tga", Tga({0xFFFF0000, 0x00000000, 0xFF00FF00, 0xFF0000FF}, 2, 2));
  auto* image = static_cast<uint32_t*>(_pelTextureTgaLoad("flag"));
  ASSERT_NE(image, nullptr);
  void* copy = _pelTextureLoad("flag");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(pelHeaderOf(image)->attached, copy);
  EXPECT_EQ(pelMemAreaOf(copy), PEL_AREA_REMAP);
  EXPECT_EQ(SizeOf(copy), PEL_TEXTURE8_BYTES) << "one index per texel of a whole texture";
  EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % 256, 0u);
  // One lock comes from the direct load, one from the load inside _pelTextureLoad, which found the
  // image under its key.
  EXPECT_EQ(Locks(image), 2);
  EXPECT_EQ(Locks(copy), 2) << "the copy carries the image's locks";
  EXPECT_NE(pelState.placeholder8, nullptr);

  // Remapped to a palette: alpha 0 gives index 0, the others their nearest colour.
  pelPalette palette{};
  palette.entries[20] = {255, 0, 0, 0};
  palette.entries[30] = {0, 255, 0, 0};
  palette.entries[40] = {0, 0, 255, 0};
  for (int i = 0; i < 256; ++i)
    if (i != 20 && i != 30 && i != 40) palette.entries[i] = {128, 128, 128, 0};
  // Given a palette, the call fills the copy made earlier instead of making another.
  EXPECT_EQ(_pelMakeRemapTable(nullptr, image, &palette), copy);
  const auto* indices = static_cast<const uint8_t*>(copy);
  EXPECT_EQ((std::vector<int>(indices, indices + 4)), (std::vector<int>{20, 0, 30, 40}));
}

uint32_t g_hookCalls;
// The count makes each handle different, 101 and then 102, so a second handle written over the
// first would show.
uint32_t HandleHook(void*) { return ++g_hookCalls + 100; }
uint32_t SelfTypingHook(void* image) {
  _pelMemSetType(image, 7);
  // The 99 must be ignored, because the type word is already 7 when the loader looks at it.
  return 99;
}

TEST_F(TexturesTest, TheTextureHookGivesEveryImageItsHandleOnce) {
  Put("a.tga", Tga({0xFF000000}, 1, 1));
  g_hookCalls = 0;
  pelHooks.textureHook = HandleHook;
  void* image = _pelTextureTgaLoad("a");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(_pelMemType(image), 101u);
  EXPECT_EQ(_pelTextureTgaLoad("a"), image);
  EXPECT_EQ(g_hookCalls, 2u) << "called for every image returned";
  EXPECT_EQ(_pelMemType(image), 101u) << "a type already set stays";

  Put("b.tga", Tga({0xFF000000}, 1, 1));
  pelHooks.textureHook = SelfTypingHook;
  EXPECT_EQ(_pelMemType(_pelTextureTgaLoad("b")), 7u);
  pelHooks.textureHook = nullptr;
}

// The Glide back end's hook types an image itself when its type word is 0 or
// 16 and leaves any other alone; the library keeps what the hook wrote.
TEST_F(TexturesTest, TheGlideHookTypesEachImageOnce) {
  Put("a.tga", Tga({0xFF000000}, 1, 1));
  qortest::glideNextHandle = 40;
  pelHooks.textureHook = qortest::_glideLoadTexture;
  void* image = _pelTextureTgaLoad("a");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(_pelMemType(image), 40u);
  EXPECT_EQ(_pelTextureTgaLoad("a"), image);
  EXPECT_EQ(_pelMemType(image), 40u) << "a typed image is left alone";
  _pelMemSetType(image, 16);
  EXPECT_EQ(_pelTextureTgaLoad("a"), image);
  EXPECT_EQ(_pelMemType(image), 41u) << "type 16 asks for a texture again";
  pelHooks.textureHook = nullptr;
}

TEST_F(TexturesTest, NearestColourSkipsTheReservedEndsAndPrefersTheLowerIndex) {
  pelPalette p{};
  // Grey filler far from the dark colour searched for, so only the entries set below compete for
  // it.
  for (int i = 0; i < 256; ++i) p.entries[i] = {200, 200, 200, 0};
  p.entries[0] = {10, 20, 30, 0};     // exact, but reserved
  p.entries[250] = {10, 20, 30, 0};   // exact, but reserved
  p.entries[100] = {12, 20, 30, 0};   // distance 4
  p.entries[60] = {10, 22, 30, 0};    // distance 4, lower index
  p.entries[120] = {10, 20, 31, 0};   // distance 1
  ASSERT_EQ(pelState.reservedColours, 10u);
  // Entry 120 is at distance 1, while 60 and 100 each reach 4 + 4 = 8; entry 0, at distance 4, is
  // reserved.
  EXPECT_EQ(_pelNearestColour(&p, 10, 20, 32), 120);
  p.entries[120] = {200, 200, 200, 0};
  EXPECT_EQ(_pelNearestColour(&p, 10, 20, 30), 60);
  EXPECT_EQ(_pelNearestColour(&p, 255, 255, 255), 10) << "the first of the equal greys";

  pelState.reservedColours = 0;
  // With nothing reserved, entry 0 matches exactly and wins over the equal entry 250.
  EXPECT_EQ(_pelNearestColour(&p, 10, 20, 30), 0);
}

TEST_F(TexturesTest, ATransparencyTableIsCopiedIn) {
  std::vector<uint8_t> table(65536);
  // i * 7 alone repeats every 256 bytes; adding the row number makes neighbouring rows differ, so
  // table[256] is 1 while table[0] is 0 and a mixed-up row would be noticed.
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
  _pelSetTransparencyTable(table.data());
  EXPECT_EQ(std::memcmp(pelTransparencyTable, table.data(), table.size()), 0);
  EXPECT_EQ(pelTransparencyTable[1][0], table[256]) << "rows of 256";
}

}  // namespace

/*
 * Exercises the device context and palette functions through their public calls, against the one
 * system palette that the tests share. Palettes are built from an in-memory header and entries,
 * selected into a device context, realised, and the outcome read back from the system palette or
 * from return values. Because that state outlives a single test, the first one puts the default
 * palette back before deleting its own. The other tests cover refused palette headers, deleting a
 * palette while it is selected, and handles used after their owner has gone.
 */
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/test_window.h"

namespace {

// Flags are left out, so entries match on colour alone whatever PC_ flags they carry.
bool Same(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

// A 256-entry logical palette whose entry i is (i, 255 - i, i / 2).
struct Logical {
  // get() passes this object off as a LOGPALETTE, so the version, count and entries must keep this
  // order.
  WORD version = PALETTE_VERSION;
  WORD count = 256;
  PALETTEENTRY entries[256];
  Logical() {
    for (int i = 0; i < 256; ++i)
      entries[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), PC_NOCOLLAPSE};
  }
  const LOGPALETTE* get() const { return reinterpret_cast<const LOGPALETTE*>(this); }
};

TEST(Gdi, RealisingFillsTheSystemPaletteBetweenTheFixedColours) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 0, nullptr), 256u);

  Logical logical;
  HPALETTE palette = CreatePalette(logical.get());
  ASSERT_NE(palette, nullptr);
  HPALETTE previous = SelectPalette(screen, palette, FALSE);
  ASSERT_NE(previous, nullptr) << "a device context starts with the default palette";
  // 236 is entries 10 to 245: 256 less the 20 fixed ones.
  EXPECT_EQ(RealizePalette(screen), 236u);

  PALETTEENTRY system[256];
  ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, system), 256u);
  for (int i = 0; i < 256; ++i) {
    bool fixed = i < 10 || i >= 246;
    EXPECT_TRUE(Same(system[i], fixed ? plat::FixedColour(i) : logical.entries[i])) << i;
  }
  // Only entries 250 to 255 are left from that start, hence 6 of the 20 asked for.
  EXPECT_EQ(GetSystemPaletteEntries(screen, 250, 20, system), 6u) << "clamped to the palette's end";

  EXPECT_EQ(SelectPalette(screen, previous, FALSE), palette);
  EXPECT_EQ(RealizePalette(screen), 0u) << "the default palette maps nothing";
  EXPECT_TRUE(UnrealizeObject(palette));
  EXPECT_TRUE(DeleteObject(palette));
  EXPECT_FALSE(DeleteObject(palette));
  EXPECT_FALSE(UnrealizeObject(palette));
  EXPECT_FALSE(DeleteObject(previous)) << "the default palette stays";
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST(Gdi, CreatePaletteChecksItsHeader) {
  Logical logical;
  // Both ends of the count range and one step beyond each. 257 claims more entries than Logical
  // holds, so it must be refused before the entries are read.
  const struct {
    WORD version;
    WORD count;
    bool made;
  } cases[] = {{0x300, 256, true}, {0x300, 1, true}, {0x300, 0, false}, {0x300, 257, false}, {0x200, 16, false}};
  for (auto c : cases) {
    logical.version = c.version;
    logical.count = c.count;
    HPALETTE p = CreatePalette(logical.get());
    EXPECT_EQ(p != nullptr, c.made) << c.version << " " << c.count;
    if (p) DeleteObject(p);
  }
  EXPECT_EQ(CreatePalette(nullptr), nullptr);
}

TEST(Gdi, DeletingASelectedPaletteLeavesTheDefaultSelected) {
  qortest::TestWindow w;
  HDC dc = GetDC(w.handle());
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDC(w.handle()), dc) << "a window keeps its device context";
  Logical logical;
  HPALETTE palette = CreatePalette(logical.get());
  HPALETTE original = SelectPalette(dc, palette, FALSE);
  EXPECT_EQ(ReleaseDC(w.handle(), dc), 1);
  EXPECT_EQ(ReleaseDC(nullptr, dc), 0) << "not the screen's";

  ASSERT_TRUE(DeleteObject(palette));
  EXPECT_EQ(RealizePalette(dc), 0u);
  // Getting original back shows that the deletion had already put the default palette in place.
  EXPECT_EQ(SelectPalette(dc, original, FALSE), original);
  EXPECT_EQ(SelectPalette(dc, palette, FALSE), nullptr) << "a deleted palette cannot be selected";
}

TEST(Gdi, DeviceContextsEndWithTheirOwners) {
  HDC display = CreateDCA("display", nullptr, nullptr, nullptr);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(CreateDCA("printer", nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(ReleaseDC(nullptr, display), 0) << "a created context is deleted, not released";
  EXPECT_TRUE(DeleteDC(display));
  EXPECT_FALSE(DeleteDC(display));
  EXPECT_FALSE(DeleteDC(GetDC(nullptr))) << "the screen's context is released, not deleted";

  HDC windowDc;
  HWND gone;
  {
    // The inner block ends the window's life while its two handle values stay behind for the
    // checks.
    qortest::TestWindow w;
    gone = w.handle();
    windowDc = GetDC(gone);
  }
  EXPECT_EQ(GetDC(gone), nullptr);
  PALETTEENTRY e;
  EXPECT_EQ(GetSystemPaletteEntries(windowDc, 0, 1, &e), 0u);
  EXPECT_EQ(ReleaseDC(gone, windowDc), 0);
}

}  // namespace

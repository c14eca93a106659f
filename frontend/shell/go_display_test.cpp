#include "frontend/shell/go_display.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frontend/shell/shell_fixture.h"

namespace {

using shelltest::ShellTest;

DDPIXELFORMAT Masks(uint32_t r, uint32_t g, uint32_t b) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof f;
  f.dwFlags = DDPF_RGB;
  f.dwRGBBitCount = 16;
  f.dwRBitMask = r;
  f.dwGBitMask = g;
  f.dwBBitMask = b;
  return f;
}

TEST(GoPixelFormat, DecodesTheFourLayoutsAndRefusesOthers) {
  struct Case {
    uint32_t r, g, b;
    int32_t kind;
    GoPixelFormat expected;  // masks filled in below
  } cases[] = {
      {0xF800, 0x07E0, 0x001F, 565, {11, 5, 0, 5, 6, 5, 31, 63, 31, 8, 5, 3, 0, 0, 0}},
      {0x7C00, 0x03E0, 0x001F, 555, {10, 5, 0, 5, 5, 5, 31, 31, 31, 9, 6, 3, 0, 0, 0}},
      {0xF800, 0x07C0, 0x003F, 556, {11, 6, 0, 5, 5, 6, 31, 31, 63, 8, 5, 2, 0, 0, 0}},
      {0xFC00, 0x03E0, 0x001F, 655, {10, 5, 0, 6, 5, 5, 63, 31, 31, 8, 6, 3, 0, 0, 0}},
      // 8-bit channels read 63 only once their low bits are shifted out.
      {0xFF0000, 0x00FF00, 0x0000FF, 0, {18, 10, 2, 0, 0, 0, 63, 63, 63, 0, 0, 0, 0, 0, 0}},
      // Masks whose top bits never read 31 or 63: position 0, and no endless
      // search.
      {0x0007, 0x03A0, 0x8000, 0, {0, 0, 0, 0, 0, 0, 0x7, 0x3A0, 0x8000, 0, 0, 0, 0, 0, 0}},
      // Runs of 5 at other places: positions and maxima, no widths or shifts.
      {0x001F, 0x03E0, 0x7C00, 0, {0, 5, 10, 0, 0, 0, 31, 31, 31, 0, 0, 0, 0, 0, 0}},
      {0, 0, 0, 0, {}},
  };
  for (Case& c : cases) {
    c.expected.redMask = c.r;
    c.expected.greenMask = c.g;
    c.expected.blueMask = c.b;
    const DDPIXELFORMAT pf = Masks(c.r, c.g, c.b);
    GoPixelFormat f;
    EXPECT_EQ(goDecodePixelFormat(&f, &pf), c.kind) << std::hex << c.r;
    EXPECT_EQ(std::memcmp(&f, &c.expected, sizeof f), 0) << std::hex << c.r << " " << f.redPosition << " "
                                                          << f.redMaximum << " " << f.redShift;
  }
}

TEST_F(ShellTest, DisplayIsAVideoMemoryFlipChainWithASystemMemoryWorkSurface) {
  EXPECT_EQ(goPixelFormat.redShift, 8);
  EXPECT_EQ(goSurfaceInVideoMemory(), 1);
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  goWorkSurface->GetSurfaceDesc(&d);
  EXPECT_EQ(d.dwWidth, 640u);
  EXPECT_EQ(d.dwHeight, 480u);
  EXPECT_EQ(d.lPitch, 1280);
  EXPECT_NE(d.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY, 0u);

  // What is drawn to the back surface is on the display after goUpdate, and
  // the back surface then holds the display's picture again.
  SetPixel(goBackSurface, 3, 4, 0xF800);
  EXPECT_EQ(goUpdate(), 1);
  EXPECT_EQ(Shown()[4 * 640 + 3], 0xFF0000u);
  EXPECT_EQ(Pixel(goBackSurface, 3, 4), 0xF800);
  EXPECT_EQ(Presents(), 1);
}

TEST_F(ShellTest, SurfaceSetFollowsReleaseAndRecreation) {
  GoSurfaceSet set;
  goGetSurfaces(0, &set);
  EXPECT_EQ(*set.work, goWorkSurface);

  // Deactivated: nothing to present with, and the set shows it.
  goReleaseSurfaces();
  goRestoreDisplayMode(window_.handle());
  EXPECT_EQ(*set.front, nullptr);
  EXPECT_EQ(goUpdate(), 0);
  EXPECT_EQ(goSurfaceInVideoMemory(), 0);
  EXPECT_EQ(Presents(), 0);

  // Activated again: the set reaches the new surfaces.
  ASSERT_EQ(goSetDisplayMode(window_.handle(), 640, 480, 16), 1);
  EXPECT_EQ(*set.directDraw, goDirectDraw);
  EXPECT_EQ(*set.front, goFrontSurface);
  EXPECT_EQ(*set.back, goBackSurface);
  EXPECT_EQ(*set.work, goWorkSurface);
  EXPECT_NE(*set.work, nullptr);
  EXPECT_EQ(goUpdate(), 1);
}

TEST_F(ShellTest, BackBufferInSystemMemoryIsReported) {
  plat::SetBackBufferInSystemMemoryForTesting(true);
  ASSERT_EQ(goSetDisplayMode(window_.handle(), 640, 480, 16), 1);
  EXPECT_EQ(goSurfaceInVideoMemory(), 0);
}

}  // namespace

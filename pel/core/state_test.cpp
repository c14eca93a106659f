/*
 * Checks the library's set-up, renderer initialisation and system function table by calling the
 * entry points and reading the global state they leave behind. The tests start from a library that
 * is already set up with malloc as its host allocator. A new set-up therefore takes effect only
 * after _pelRestoreAll has cleared the set-up flag. Since the state is global, a test that
 * replaces system functions hands the usual ones back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/objects/startup.h"
#include "pel/display/win32_device.h"
#include "testing/pel_fixture.h"

namespace {

using StateTest = qortest::PelTest;

// Counts over the whole process and is not reset, so the test that expects 0 has to run before the
// one that installs CountingAlloc.
int g_allocs = 0;
void* CountingAlloc(size_t n) {
  ++g_allocs;
  return std::malloc(n);
}

// The null file loader would replace the installed one if the call got past the set-up flag.
TEST_F(StateTest, SecondInitWithoutRestoreChangesNothing) {
  uint32_t* table = pelState.reciprocals;
  _pelInitSystem(CountingAlloc, std::free, nullptr);
  EXPECT_EQ(pelHooks.allocate, reinterpret_cast<pelAllocFn>(&std::malloc));
  EXPECT_EQ(pelState.reciprocals, table);
  EXPECT_EQ(g_allocs, 0);
}

TEST_F(StateTest, InitAfterRestoreInstallsEverythingAgain) {
  _pelRestoreAll();
  EXPECT_EQ(pelState.reservedColours, 0u);
  _pelInitSystem(CountingAlloc, std::free, PELLOADFILE);
  EXPECT_EQ(pelState.flags & PEL_FLAG_SYSTEM_SET_UP, PEL_FLAG_SYSTEM_SET_UP);
  EXPECT_EQ(pelState.reservedColours, 10u);
  EXPECT_EQ(pelHooks.allocate, &CountingAlloc);
  EXPECT_EQ(pelHooks.restoreHook, &pelWin32Restore);
  EXPECT_EQ(pelHooks.file.open, &pelWin32FileOpen);
  EXPECT_EQ(pelHooks.display.pumpMessages, &pelWin32PumpMessages);
  // Set-up itself allocates the table of 65536 words, so the count rises without any further
  // library call.
  EXPECT_GE(g_allocs, 1) << "the reciprocal table comes from the new host";
  ASSERT_NE(pelState.reciprocals, nullptr);
  EXPECT_EQ(pelMemAreaOf(pelState.reciprocals), 0);

  // Without this second restore the alternative set-up would return early and leave the first
  // message pump installed.
  _pelRestoreAll();
  _pelInitSystemAlt(std::malloc, std::free, PELLOADFILE);
  EXPECT_EQ(pelHooks.display.pumpMessages, &pelWin32PumpMessagesAlt);
}

TEST_F(StateTest, Reciprocals64K) {
  const uint32_t* r = pelState.reciprocals;
  EXPECT_EQ(r[0], 0u);
  // 2^32 does not fit in 32 bits, so entry 1 holds the largest word instead.
  EXPECT_EQ(r[1], 0xFFFFFFFFu);
  EXPECT_EQ(r[2], 0x80000000u);
  EXPECT_EQ(r[3], 1431655765u);
  EXPECT_EQ(r[65535], 65537u);
}

TEST_F(StateTest, BitsPerPixelGivesTheDepthIndex) {
  const struct {
    int bits;
    uint8_t index;
  } cases[] = {{8, 0}, {16, 1}, {24, 1}, {32, 2}, {64, 3}};
  for (auto c : cases) {
    _pelSetBitsPerPixel(c.bits);
    EXPECT_EQ(pelPixelDepthIndex, c.index) << c.bits;
  }
}

TEST_F(StateTest, RendererInitialisationFollowsTheScreen) {
  pelScreen.width = 640;
  pelScreen.height = 480;
  _pelInitRenderer();
  EXPECT_EQ(pelClipArea.left, 0);
  EXPECT_EQ(pelClipArea.top, 0);
  EXPECT_EQ(pelClipArea.right, 640);
  EXPECT_EQ(pelClipArea.bottom, 480);
  EXPECT_EQ(pelClipArea.left8, 128);
  EXPECT_EQ(pelClipArea.top8, 128);
  EXPECT_EQ(pelClipArea.right8, 163712);
  EXPECT_EQ(pelClipArea.bottom8, 122752);

  // A reversed rectangle: bottom 0 gives 0 * 256 - 128 = -128, above top.
  _pelSetMyClipArea(-2, 5, 1, 0);
  EXPECT_EQ(pelClipArea.left8, -2 * 256 + 128) << "no value is validated or put in order";
  EXPECT_EQ(pelClipArea.bottom8, -128);
}

TEST_F(StateTest, ReciprocalAndColourTables) {
  EXPECT_EQ(pelReciprocals2048[-1], 0);
  EXPECT_EQ(pelReciprocals2048[0], 2147483647);
  // 2^32 / 2 is 2^31, one more than a signed word holds, so the entry stays at the maximum; from
  // entry 3 on the quotient fits.
  EXPECT_EQ(pelReciprocals2048[2], 2147483647);
  EXPECT_EQ(pelReciprocals2048[3], 1431655765);
  EXPECT_EQ(pelReciprocals2048[2047], 2098176);
  EXPECT_EQ(pelFloatReciprocals2048[0], 1.0f);
  EXPECT_EQ(pelFloatReciprocals2048[4], 0.25f);
  EXPECT_EQ(pelFloatConstants.textureScale, 268435456.0f);
  EXPECT_EQ(pelFloatConstants.textureUnscale, 1.0f / 268435456.0f);
  EXPECT_EQ(pelFloatConstants.oneOver2p24, 1.0f / 16777216.0f);

  // Each table has one row that leaves colours unchanged: the last for shading down, the first for
  // the other two.
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(pelShadeDownTable[15][c], c);
    EXPECT_EQ(pelBrightenTable[0][c], c);
    EXPECT_EQ(pelDarkenTable[0][c], c);
  }
  EXPECT_EQ(pelShadeDownTable[0][0x37], 0x30);
  EXPECT_EQ(pelShadeDownTable[14][0x37], 0x36);
  EXPECT_EQ(pelBrightenTable[8][0], 127);
  EXPECT_EQ(pelBrightenTable[15][255], 255);
  EXPECT_EQ(pelDarkenTable[8][200], 100) << "the ninth table darkens by 8/16";
  // One sixteenth of 255 is left, rounded down to 15.
  EXPECT_EQ(pelDarkenTable[15][255], 15);
}

HFILE FakeOpen(const char*, int) { return 7; }

TEST_F(StateTest, SystemFunctionsAreStoredInOrder) {
  // Fifteen nulls fill the slots in front of _lopen, the sixteenth entry; the five after it keep
  // their functions.
  pelSetSystemFunctions(16, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        reinterpret_cast<void*>(&FakeOpen));
  EXPECT_EQ(pelSystemFunctions._lopen, &FakeOpen);
  EXPECT_EQ(pelWin32FileOpen("x", 0), 7);
  mv::HandSystemFunctionsToLibrary();
}

}  // namespace

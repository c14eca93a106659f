/*
 * Drives the default message pump, palette and screen-showing hooks, mostly through the library's
 * own _pel calls, and checks what reaches the window system. The pump tests use a real test
 * window, or a scripted queue for the older record layout. The palette and showing tests put
 * recording fakes into pelSystemFunctions; each fake logs its name and arguments in g_calls, so a
 * test clears the log, makes one library call and compares the whole sequence. The last test uses
 * no fakes and reads pixels back from a window. The recordings are globals, so steps within a test
 * depend on their order.
 */
#include "pel/display/win32_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "pel/pel.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "testing/pel_fixture.h"
#include "testing/test_window.h"

namespace {

using DeviceTest = qortest::PelTest;
using qortest::SeenMessage;
using qortest::TestWindow;

// --- A recording stand-in for the window system's entry points ------------
// Its handles are odd numbers, which the real window layer never hands out.

struct Call {
  std::string name;
  std::vector<intptr_t> args;
};
// Calls in the order the library made them. Tests clear it just before the step they examine, so
// that set-up calls do not shift the indexes they check.
std::vector<Call> g_calls;
std::vector<PALETTEENTRY> g_createdEntries;
BITMAPINFOHEADER g_shownHeader;
std::vector<RGBQUAD> g_shownColours;
const HDC kFakeDc = reinterpret_cast<HDC>(0x5001);
const HPALETTE kFakeOld = reinterpret_cast<HPALETTE>(0x7001);
// Handle of the next palette created. It grows by 2, which keeps it odd, and a test can work back
// from it to the handles already given out.
intptr_t g_nextPalette = 0x8001;

intptr_t W(const void* p) { return reinterpret_cast<intptr_t>(p); }
void Record(const char* name, std::vector<intptr_t> args) { g_calls.push_back({name, std::move(args)}); }

HDC FakeGetDC(HWND w) {
  Record("GetDC", {W(w)});
  return kFakeDc;
}
int32_t FakeReleaseDC(HWND w, HDC dc) {
  Record("ReleaseDC", {W(w), W(dc)});
  return 1;
}
// The returned handle is the same on every call, so when the library later puts the earlier
// palette back, that call can be recognised by kFakeOld among its arguments.
HPALETTE FakeSelectPalette(HDC dc, HPALETTE p, BOOL background) {
  Record("SelectPalette", {W(dc), W(p), background});
  return kFakeOld;
}
UINT FakeRealizePalette(HDC dc) {
  Record("RealizePalette", {W(dc)});
  return 0;
}
BOOL FakeUnrealizeObject(HGDIOBJ p) {
  Record("UnrealizeObject", {W(p)});
  return TRUE;
}
BOOL FakeDeleteObject(HGDIOBJ p) {
  Record("DeleteObject", {W(p)});
  return TRUE;
}
// The entries are copied out here because the log holds only integers; each creation overwrites
// the copy of the one before.
HPALETTE FakeCreatePalette(const LOGPALETTE* lp) {
  const PALETTEENTRY* e = lp->palPalEntry;
  g_createdEntries.assign(e, e + lp->palNumEntries);
  Record("CreatePalette", {lp->palVersion, lp->palNumEntries});
  intptr_t handle = g_nextPalette;
  g_nextPalette += 2;
  return reinterpret_cast<HPALETTE>(handle);
}
// System entry i is (200 + i % 50, i, 7).
UINT FakeGetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries) {
  Record("GetSystemPaletteEntries", {W(dc), start, count});
  // The flags byte is 9 on purpose: the palette test expects 0 for system colours, so a library
  // that copied the system's flags along would fail.
  for (UINT i = 0; i < count; ++i)
    entries[i] = PALETTEENTRY{static_cast<BYTE>(200 + (start + i) % 50), static_cast<BYTE>(start + i), 7, 9};
  return count;
}
// The header and colour table are copied during the call, so later checks do not depend on the
// caller's memory. Only an 8-bit header is followed by 256 colours here; at other depths the list
// is emptied and nothing past the header is read.
void KeepHeader(const BITMAPINFO* info) {
  g_shownHeader = info->bmiHeader;
  const RGBQUAD* colours = info->bmiColors;
  g_shownColours.assign(colours, colours + (info->bmiHeader.biBitCount == 8 ? 256 : 0));
}
int32_t FakeSetDIBitsToDevice(HDC dc, int32_t x, int32_t y, DWORD w, DWORD h, int32_t sx, int32_t sy, UINT start,
                              UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  KeepHeader(info);
  Record("SetDIBitsToDevice", {W(dc), x, y, w, h, sx, sy, start, lines, W(bits), usage});
  return static_cast<int32_t>(lines);
}
int32_t FakeStretchDIBits(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sw,
                          int32_t sh, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  KeepHeader(info);
  Record("StretchDIBits", {W(dc), x, y, w, h, sx, sy, sw, sh, W(bits), usage, rop});
  return sh;
}

// Replaces just the drawing and palette entries; message and file entries stay as they were. It
// empties the call log but leaves g_nextPalette running, so tests must work out handles relative
// to its current value.
void InstallFakes() {
  pelSystemFunctions.GetDC = FakeGetDC;
  pelSystemFunctions.ReleaseDC = FakeReleaseDC;
  pelSystemFunctions.SelectPalette = FakeSelectPalette;
  pelSystemFunctions.RealizePalette = FakeRealizePalette;
  pelSystemFunctions.UnrealizeObject = FakeUnrealizeObject;
  pelSystemFunctions.DeleteObject = FakeDeleteObject;
  pelSystemFunctions.CreatePalette = FakeCreatePalette;
  pelSystemFunctions.GetSystemPaletteEntries = FakeGetSystemPaletteEntries;
  pelSystemFunctions.SetDIBitsToDevice = FakeSetDIBitsToDevice;
  pelSystemFunctions.StretchDIBits = FakeStretchDIBits;
  g_calls.clear();
}

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const Call& c : g_calls) out.push_back(c.name);
  return out;
}

// A palette file's layout: a 4-byte header, then {red, green, blue, unused}.
// Entry i is (i, 255 - i, 3).
std::vector<uint8_t> CallerPalette() {
  // Entry i starts at byte 4 + 4 * i: entry 100 occupies bytes 404 to 407 as 100, 155, 3, 0xEE.
  // The 0xEE in the unused byte would show up in the palette flags if the library copied it.
  std::vector<uint8_t> p(4 + 256 * 4, 0);
  for (int i = 0; i < 256; ++i) {
    p[4 + 4 * i] = static_cast<uint8_t>(i);
    p[5 + 4 * i] = static_cast<uint8_t>(255 - i);
    p[6 + 4 * i] = 3;
    p[7 + 4 * i] = 0xEE;
  }
  return p;
}

// --- The message pump, over the real window layer --------------------------

// The idle counter belongs to the process; this is the first pump that lets
// the queue run empty, so its idle messages count from 0.
TEST_F(DeviceTest, PumpPostsCountedIdleMessagesWhenTheQueueIsEmpty) {
  TestWindow w;
  std::vector<LPARAM> idle;
  w.onMessage = [&](const SeenMessage& m) {
    if (m.message != 0x9000) return;
    EXPECT_EQ(m.wParam, 0u);
    idle.push_back(m.lParam);
    // Quitting from inside the message handler on the third idle message bounds the test. The code
    // 4 is what the pump must return.
    if (idle.size() == 3) PostQuitMessage(4);
  };
  MSG message;
  EXPECT_EQ(_pelPumpMessages(reinterpret_cast<intptr_t>(w.handle()), &message, nullptr), 4);
  EXPECT_EQ(idle, (std::vector<LPARAM>{0, 1, 2}));
  EXPECT_EQ(message.message, WM_QUIT);
}

std::vector<UINT> g_callbackCodes;
void CodeCallback(void* message) { g_callbackCodes.push_back(static_cast<MSG*>(message)->message); }

TEST_F(DeviceTest, PumpStopsAndResumesIdleMessagesAndShowsTheCallbackEverything) {
  TestWindow w;
  intptr_t window = reinterpret_cast<intptr_t>(w.handle());
  MSG message;
  g_callbackCodes.clear();

  // Idle messages stopped: the pump spins on an empty queue until another
  // thread posts, and posts nothing itself.
  PostMessageA(w.handle(), 0x9001, 0, 0);
  // The delay lets the pump take 0x9001 and then meet an empty queue, the state in which it would
  // otherwise post idle messages. The quit message is posted to the window by hand because
  // PostQuitMessage would put it in the poster thread's own queue.
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    PostMessageA(w.handle(), WM_APP, 0, 0);
    PostMessageA(w.handle(), WM_QUIT, 0, 0);
  });
  _pelPumpMessages(window, &message, CodeCallback);
  // The thread must be joined before it goes out of scope, as destroying a joinable std::thread
  // ends the program.
  poster.join();
  EXPECT_EQ(g_callbackCodes, (std::vector<UINT>{0x9001, WM_APP, WM_QUIT}));
  EXPECT_EQ(w.Seen(0x9000).size(), 0u);
  EXPECT_EQ(w.Seen(0x9001).size(), 0u) << "not dispatched";
  EXPECT_EQ(w.Seen(WM_APP).size(), 1u);

  // Resumed: the next empty queue brings an idle message again.
  g_callbackCodes.clear();
  w.onMessage = [](const SeenMessage& m) {
    if (m.message == 0x9000) PostQuitMessage(0);
  };
  // The pump takes 0x9002 first, finds the queue empty and posts 0x9000, whose handler asks to
  // quit. That gives exactly three codes in the callback, while the window sees only the idle one.
  PostMessageA(w.handle(), 0x9002, 0, 0);
  _pelPumpMessages(window, &message, CodeCallback);
  ASSERT_EQ(g_callbackCodes.size(), 3u);
  EXPECT_EQ(g_callbackCodes[0], 0x9002u);
  EXPECT_EQ(g_callbackCodes[1], 0x9000u);
  EXPECT_EQ(g_callbackCodes[2], WM_QUIT) << "the quit message reaches the callback before the pump returns";
  EXPECT_EQ(w.Seen(0x9002).size(), 0u);
  EXPECT_EQ(w.Seen(0x9000).size(), 1u);
}

// The older system's message records hold the code in bytes 2 and 3.
struct Record16 {
  uint16_t window;
  uint16_t code;
  uint8_t rest[60];
};
std::vector<uint16_t> g_script;
std::vector<uint16_t> g_dispatched16;
// Plays g_script one code per call, writing it where the older record keeps it. The pump must ask
// for removal (1), since a message that was only looked at would come round again.
BOOL Peek16(MSG* message, HWND, UINT, UINT, UINT remove) {
  EXPECT_EQ(remove, 1u);
  if (g_script.empty()) return FALSE;
  auto* r = reinterpret_cast<Record16*>(message);
  r->code = g_script.front();
  g_script.erase(g_script.begin());
  return TRUE;
}
LRESULT Dispatch16(const MSG* message) {
  g_dispatched16.push_back(reinterpret_cast<const Record16*>(message)->code);
  return 0;
}
// Posting would mean the pump took the queue for empty and tried to send an idle message, so any
// call fails the test.
BOOL NoPost(HWND, UINT, WPARAM, LPARAM) {
  ADD_FAILURE() << "the script never leaves the queue empty";
  return FALSE;
}

TEST_F(DeviceTest, PumpForTheOlderSystemReadsItsCodePlace) {
  pelSystemFunctions.PeekMessageA = Peek16;
  pelSystemFunctions.DispatchMessageA = Dispatch16;
  pelSystemFunctions.PostMessageA = NoPost;
  // 0x0100 is an ordinary message and is dispatched; 0x9001 and 0x9002 are consumed as the idle
  // switches; 0x0012 is WM_QUIT and ends the pump. 0x0200 must therefore still be in the script
  // afterwards.
  g_script = {0x0100, 0x9001, 0x9002, 0x0012, 0x0200};
  g_dispatched16.clear();
  Record16 record{};
  pelWin32PumpMessagesAlt(0, &record, nullptr);
  EXPECT_EQ(g_dispatched16, (std::vector<uint16_t>{0x0100}));
  EXPECT_EQ(g_script, (std::vector<uint16_t>{0x0200})) << "stops at the quit message";
}

// --- Palettes and showing screens, with the recording stand-in --------------

TEST_F(DeviceTest, SetPaletteKeepsTheTwentySystemColours) {
  InstallFakes();
  std::vector<uint8_t> palette = CallerPalette();
  _pelSetPalette(palette.data());
  // The first call only sets up an existing palette. Clearing the log here leaves the second
  // call's replacement sequence on its own.
  g_calls.clear();
  _pelSetPalette(palette.data());

  auto* block = static_cast<LOGPALETTE*>(pelState.currentPalette);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(pelMemAreaOf(block), 12);
  EXPECT_EQ(block->palVersion, 0x300);
  EXPECT_EQ(block->palNumEntries, 256);
  const PALETTEENTRY* e = block->palPalEntry;
  for (int i = 0; i < 256; ++i) {
    // The first ten and last ten entries come from the system, the 236 between them from the
    // caller. Entry 5 becomes (205, 5, 7) with flags 0, entry 100 becomes (100, 155, 3) with flags
    // 4, and entry 250 becomes (200, 250, 7) with flags 0.
    bool system = i < 10 || i >= 246;
    PALETTEENTRY want = system ? PALETTEENTRY{static_cast<BYTE>(200 + i % 50), static_cast<BYTE>(i), 7, 0}
                               : PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 3, 4};
    EXPECT_EQ(e[i].peRed, want.peRed) << i;
    EXPECT_EQ(e[i].peGreen, want.peGreen) << i;
    EXPECT_EQ(e[i].peBlue, want.peBlue) << i;
    EXPECT_EQ(e[i].peFlags, want.peFlags) << i;
    EXPECT_EQ(g_createdEntries[i].peRed, want.peRed) << i;
  }

  // The second call puts the earlier palette back, replaces the palette
  // object and selects the new one into the screen's device context.
  HPALETTE first = reinterpret_cast<HPALETTE>(g_nextPalette - 4);
  // Two creations moved g_nextPalette on by 4, so the first handle is 4 below it and the second 2
  // below.
  HPALETTE second = reinterpret_cast<HPALETTE>(g_nextPalette - 2);
  // The order matters to GDI: a palette must not be deleted while it is selected into a device
  // context, so the earlier one goes back in before DeleteObject. UnrealizeObject comes before
  // RealizePalette so that the new palette is mapped afresh.
  EXPECT_EQ(Names(), (std::vector<std::string>{"GetDC", "GetSystemPaletteEntries", "GetSystemPaletteEntries",
                                               "SelectPalette", "RealizePalette", "DeleteObject", "CreatePalette",
                                               "SelectPalette", "UnrealizeObject", "RealizePalette", "ReleaseDC"}));
  ASSERT_EQ(g_calls.size(), 11u);
  EXPECT_EQ(g_calls[0].args, (std::vector<intptr_t>{0})) << "the whole screen's device context";
  EXPECT_EQ(g_calls[1].args, (std::vector<intptr_t>{W(kFakeDc), 0, 10}));
  EXPECT_EQ(g_calls[2].args, (std::vector<intptr_t>{W(kFakeDc), 246, 10}));
  EXPECT_EQ(g_calls[3].args, (std::vector<intptr_t>{W(kFakeDc), W(kFakeOld), 0}));
  EXPECT_EQ(g_calls[5].args, (std::vector<intptr_t>{W(first)}));
  EXPECT_EQ(g_calls[7].args, (std::vector<intptr_t>{W(kFakeDc), W(second), 0}));
  EXPECT_EQ(g_calls[8].args, (std::vector<intptr_t>{W(second)}));
  EXPECT_EQ(g_calls[10].args, (std::vector<intptr_t>{0, W(kFakeDc)}));

  // The 8-bit header's colour table holds the same colours as blue, green, red.
  pelMemoryScreen screen{16, 2, 16, 2, nullptr, nullptr};
  // The colour table is visible only through the header passed when a screen is shown, so a small
  // screen is selected and shown just to capture it.
  _pelSelectMemoryScreen(&screen);
  _pelShowScreen(0, 0, 0);
  ASSERT_EQ(g_shownColours.size(), 256u);
  EXPECT_EQ(g_shownColours[5].rgbRed, 205);
  EXPECT_EQ(g_shownColours[5].rgbGreen, 5);
  EXPECT_EQ(g_shownColours[5].rgbBlue, 7);
  EXPECT_EQ(g_shownColours[100].rgbRed, 100);
  EXPECT_EQ(g_shownColours[100].rgbGreen, 155);
  EXPECT_EQ(g_shownColours[100].rgbBlue, 3);
  EXPECT_EQ(g_shownColours[250].rgbRed, 200);
  // The palette entry's flag 4 must not leak into the colour table's reserved byte.
  EXPECT_EQ(g_shownColours[100].rgbReserved, 0);

  g_calls.clear();
  // Restoring has to delete the palette object still held, and make no other recorded call.
  _pelRestoreAll();
  EXPECT_EQ(Names(), (std::vector<std::string>{"DeleteObject"}));
  EXPECT_EQ(g_calls[0].args, (std::vector<intptr_t>{W(second)}));
}

TEST_F(DeviceTest, ShowScreenUsesAWindowOrANegatedDeviceContext) {
  InstallFakes();
  pelMemoryScreen screen{48, 10, 48, 10, nullptr, nullptr};
  _pelSetRenderFunctions(1);
  _pelSelectMemoryScreen(&screen);

  g_calls.clear();
  // A negative target is a device context with its sign turned: -0x5001 stands for 0x5001. The
  // caller owns that context, so the library must not release it.
  _pelShowScreen(-0x5001, 3, 4);
  EXPECT_EQ(Names(), (std::vector<std::string>{"SelectPalette", "RealizePalette", "SetDIBitsToDevice"}))
      << "no device context is got or released";
  EXPECT_EQ(g_calls[0].args[0], 0x5001);
  EXPECT_EQ(g_calls[2].args,
            (std::vector<intptr_t>{0x5001, 3, 4, 48, 10, 0, 0, 0, 10, W(screen.pixels), 0}));
  EXPECT_EQ(g_shownHeader.biBitCount, 32);
  EXPECT_EQ(g_shownHeader.biWidth, 48);
  EXPECT_EQ(g_shownHeader.biHeight, -10) << "rows stored top first";
  EXPECT_EQ(g_shownHeader.biSize, 40u);
  EXPECT_EQ(g_shownHeader.biPlanes, 1);

  g_calls.clear();
  _pelShowScreen(0x444, 0, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"GetDC", "SelectPalette", "RealizePalette", "SetDIBitsToDevice",
                                               "ReleaseDC"}));
  EXPECT_EQ(g_calls[0].args, (std::vector<intptr_t>{0x444}));
  EXPECT_EQ(g_calls[4].args, (std::vector<intptr_t>{0x444, W(kFakeDc)}));

  g_calls.clear();
  // Switching the render functions is enough to change the depth: the same screen, not selected
  // again, is now described by an 8-bit header.
  _pelSetRenderFunctions(0);
  _pelShowScreenStretched(0x444, 1, 2, 640, 480);
  EXPECT_EQ(Names(), (std::vector<std::string>{"GetDC", "SelectPalette", "RealizePalette", "StretchDIBits",
                                               "ReleaseDC"}));
  // The target rectangle is passed as given, while the source is the full 48 x 10 screen. The last
  // value, 0x00CC0020, is SRCCOPY, a plain copy.
  EXPECT_EQ(g_calls[3].args,
            (std::vector<intptr_t>{W(kFakeDc), 1, 2, 640, 480, 0, 0, 48, 10, W(screen.pixels), 0, 0x00CC0020}));
  EXPECT_EQ(g_shownHeader.biBitCount, 8);
}

// --- The whole path into a window ------------------------------------------

TEST_F(DeviceTest, ScreensReachTheWindowThroughThePalette) {
  // The window is twice the screen's 16 x 4 in both directions, so stretching doubles each pixel
  // exactly.
  TestWindow w(32, 8);
  intptr_t window = reinterpret_cast<intptr_t>(w.handle());
  _pelSetRenderFunctions(0);
  pelMemoryScreen screen{16, 4, 16, 4, nullptr, nullptr};
  _pelSelectMemoryScreen(&screen);
  std::vector<uint8_t> palette = CallerPalette();
  _pelSetPalette(palette.data());
  _pelClsColour(100);
  _pelPlot(3, 1, 0);
  _pelPlot(250, 2, 0);

  _pelShowScreen(window, 0, 0);
  // Packs a colour as red, green, blue from the high byte down, the form ReadWindowPixel is
  // compared in; colour 100 is 0x649B03.
  auto rgb = [](PALETTEENTRY e) { return (int64_t{e.peRed} << 16) | (e.peGreen << 8) | e.peBlue; };
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 0, 0), (100 << 16) | (155 << 8) | 3);
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 1, 0), rgb(plat::FixedColour(3)));
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 2, 0), rgb(plat::FixedColour(250)));
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 16, 0), 0) << "unstretched: 16 pixels wide";

  _pelShowScreenStretched(window, 0, 0, 32, 8);
  // Doubled, screen pixel (1, 0) covers window columns 2-3 and rows 0-1, and pixel (2, 0) covers
  // columns 4-5. The probes at 2 and 5 sit on the outer edges of the two blocks, so a shift of one
  // pixel outwards would be noticed.
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 2, 1), rgb(plat::FixedColour(3)));
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 5, 1), rgb(plat::FixedColour(250)));
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 31, 7), (100 << 16) | (155 << 8) | 3);

  _pelSetRenderFunctions(1);
  pelMemoryScreen wide{16, 4, 16, 4, nullptr, nullptr};
  _pelSelectMemoryScreen(&wide);
  _pelPlot(0x00123456, 15, 3);
  // Takes the negated device context path on a real window. Shown at 16, 4, the screen's last
  // pixel (15, 3) lands on the window's last pixel (31, 7).
  _pelShowScreen(-reinterpret_cast<intptr_t>(GetDC(w.handle())), 16, 4);
  EXPECT_EQ(plat::ReadWindowPixel(w.handle(), 31, 7), 0x123456);
}

}  // namespace

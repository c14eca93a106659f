// The default display hooks and the restore function.
//
// They show memory screens and set palettes through the window system's entry
// points handed in with pelSetSystemFunctions, and pump the window messages of
// the calling thread. A hook whose entry points were not handed over does
// nothing.
#include "pel/display/win32_device.h"

#include <cstring>

#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/raster/render_functions.h"

namespace {

constexpr UINT kRemove = 1;            // PeekMessage: take the message out of the queue
constexpr UINT kQuit = 0x12;           // the quit message ends the pump
constexpr UINT kIdle = 0x9000;         // posted whenever the queue runs empty
constexpr UINT kStopIdle = 0x9001;
constexpr UINT kResumeIdle = 0x9002;
constexpr UINT kRgbColours = 0;        // colour tables hold red, green, blue
constexpr DWORD kSourceCopy = 0x00CC0020;
constexpr BYTE kNoCollapse = 4;        // keep the entry off the system colours
constexpr int kPaletteEntries = 256;
constexpr int kFixedPerEnd = 10;       // system colours kept at each end
constexpr uint32_t kPaletteBlockSize = 4 + 4 * kPaletteEntries;

struct Header8 {
  BITMAPINFOHEADER header;
  RGBQUAD colours[kPaletteEntries];
};

struct DeviceState {
  LOGPALETTE* paletteBlock = nullptr;  // tracked, area 12
  HPALETTE palette = nullptr;
  HPALETTE previousPalette = reinterpret_cast<HPALETTE>(~uintptr_t{0});  // none remembered
  HDC dc = nullptr;                    // the device context of the hook call in progress
  HWND window = nullptr;               // nothing sets it: palettes go to the whole screen
  Header8 header8{{40, 0, 0, 1, 8, 0, 0, 0, 0, 0, 0}, {}};
  BITMAPINFOHEADER header32{40, 0, 0, 1, 32, 0, 0, 0, 0, 0, 0};
  bool posting = true;
  uint32_t idleCounter = 0;
};
DeviceState g_device;

const pelSystemFunctionSet& Sys() { return pelSystemFunctions; }

bool HaveDisplayCalls() {
  const pelSystemFunctionSet& s = Sys();
  return s.GetDC && s.ReleaseDC && s.SelectPalette && s.RealizePalette;
}

PALETTEENTRY* Entries(LOGPALETTE* block) { return block->palPalEntry; }

// Fills the block and the 8-bit colour table from the system palette.
void CopySystemColours(UINT first) {
  PALETTEENTRY system[kFixedPerEnd];
  std::memset(system, 0, sizeof system);
  if (Sys().GetSystemPaletteEntries) Sys().GetSystemPaletteEntries(g_device.dc, first, kFixedPerEnd, system);
  for (int i = 0; i < kFixedPerEnd; ++i) {
    PALETTEENTRY e = system[i];
    e.peFlags = 0;
    Entries(g_device.paletteBlock)[first + i] = e;
    g_device.header8.colours[first + i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
  }
}

// The header for the current pixel depth, with the width and height of the
// screen state (negative height: rows are stored top first).
const BITMAPINFO* ScreenHeader() {
  BITMAPINFOHEADER* h = _pelrender_function.pixelShift != 0 ? &g_device.header32 : &g_device.header8.header;
  h->biWidth = static_cast<LONG>(pelScreen.width);
  h->biHeight = -static_cast<LONG>(pelScreen.height);
  return reinterpret_cast<const BITMAPINFO*>(h);
}

void UsePalette() {
  Sys().SelectPalette(g_device.dc, g_device.palette, FALSE);
  Sys().RealizePalette(g_device.dc);
}

// Reads the message code of a record of this system's message layout.
UINT CodeOf(const void* record) { return static_cast<const MSG*>(record)->message; }
// ... and of the older 16-bit layout, which holds it in bytes 2 and 3.
UINT CodeOf16(const void* record) {
  uint16_t code;
  std::memcpy(&code, static_cast<const uint8_t*>(record) + 2, sizeof code);
  return code;
}

// Returns false at once when the entry points are missing, else true once the
// quit message has come.
bool Pump(intptr_t window, void* message, pelPumpCallbackFn callback, UINT (*codeOf)(const void*)) {
  if (!Sys().PeekMessageA || !Sys().PostMessageA || !Sys().DispatchMessageA || !message) return false;
  auto* record = static_cast<MSG*>(message);
  for (;;) {
    if (Sys().PeekMessageA(record, nullptr, 0, 0, kRemove)) {
      if (callback) callback(message);
      UINT code = codeOf(message);
      if (code == kQuit) return true;
      if (code == kStopIdle) g_device.posting = false;
      else if (code == kResumeIdle) g_device.posting = true;
      else Sys().DispatchMessageA(record);
    } else if (g_device.posting) {
      Sys().PostMessageA(reinterpret_cast<HWND>(window), kIdle, 0, static_cast<LPARAM>(g_device.idleCounter));
      ++g_device.idleCounter;
    }
  }
}

}  // namespace

extern "C" {

void pelWin32DisplayNothing(intptr_t) {}

void pelWin32SetPalette(const void* palette) {
  if (!HaveDisplayCalls() || !Sys().CreatePalette || !Sys().DeleteObject || !palette) return;
  g_device.dc = Sys().GetDC(g_device.window);
  if (!g_device.paletteBlock) {
    PELMEMSETAREA(PEL_AREA_WORK);
    g_device.paletteBlock = static_cast<LOGPALETTE*>(PELMEMALLOC(kPaletteBlockSize));
    g_device.paletteBlock->palVersion = 0x300;
    g_device.paletteBlock->palNumEntries = kPaletteEntries;
  }
  CopySystemColours(0);
  const auto* source = static_cast<const uint8_t*>(palette) + 4;
  for (int i = kFixedPerEnd; i < kPaletteEntries - kFixedPerEnd; ++i) {
    const uint8_t* c = source + 4 * i;
    Entries(g_device.paletteBlock)[i] = PALETTEENTRY{c[0], c[1], c[2], kNoCollapse};
    g_device.header8.colours[i] = RGBQUAD{c[2], c[1], c[0], 0};
  }
  CopySystemColours(kPaletteEntries - kFixedPerEnd);

  if (g_device.previousPalette != reinterpret_cast<HPALETTE>(~uintptr_t{0})) {
    Sys().SelectPalette(g_device.dc, g_device.previousPalette, FALSE);
    Sys().RealizePalette(g_device.dc);
  }
  if (g_device.palette) Sys().DeleteObject(g_device.palette);
  g_device.palette = Sys().CreatePalette(g_device.paletteBlock);
  g_device.previousPalette = Sys().SelectPalette(g_device.dc, g_device.palette, FALSE);
  if (Sys().UnrealizeObject) Sys().UnrealizeObject(g_device.palette);
  Sys().RealizePalette(g_device.dc);
  Sys().ReleaseDC(g_device.window, g_device.dc);
  pelState.currentPalette = g_device.paletteBlock;
}

void pelWin32ShowScreen(intptr_t target, int32_t x, int32_t y) {
  if (!HaveDisplayCalls() || !Sys().SetDIBitsToDevice) return;
  const BITMAPINFO* header = ScreenHeader();
  HWND window = target >= 0 ? reinterpret_cast<HWND>(target) : nullptr;
  g_device.dc = target >= 0 ? Sys().GetDC(window) : reinterpret_cast<HDC>(-target);
  UsePalette();
  Sys().SetDIBitsToDevice(g_device.dc, x, y, pelScreen.width, pelScreen.height, 0, 0, 0, pelScreen.height,
                          pelScreen.pixels, header, kRgbColours);
  if (target >= 0) Sys().ReleaseDC(window, g_device.dc);
}

void pelWin32ShowScreenStretched(intptr_t window, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!HaveDisplayCalls() || !Sys().StretchDIBits) return;
  const BITMAPINFO* header = ScreenHeader();
  HWND w = reinterpret_cast<HWND>(window);
  g_device.dc = Sys().GetDC(w);
  UsePalette();
  Sys().StretchDIBits(g_device.dc, x, y, width, height, 0, 0, static_cast<int32_t>(pelScreen.width),
                      static_cast<int32_t>(pelScreen.height), pelScreen.pixels, header, kRgbColours, kSourceCopy);
  Sys().ReleaseDC(w, g_device.dc);
}

// Returns the quit message's word parameter, the exit code its poster chose.
int32_t pelWin32PumpMessages(intptr_t window, void* message, pelPumpCallbackFn callback) {
  if (!Pump(window, message, callback, CodeOf)) return 0;
  return static_cast<int32_t>(static_cast<const MSG*>(message)->wParam);
}

int32_t pelWin32PumpMessagesAlt(intptr_t window, void* message, pelPumpCallbackFn callback) {
  Pump(window, message, callback, CodeOf16);
  return 0;
}

void pelWin32Restore(void) {
  if (g_device.palette && Sys().DeleteObject) Sys().DeleteObject(g_device.palette);
  g_device.palette = nullptr;
  PELMEMFREE(g_device.paletteBlock);
  g_device.paletteBlock = nullptr;
}

}  // extern "C"

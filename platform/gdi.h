// Device contexts and palettes.
//
// The display has a 256-entry system palette whose entries 0-9 and 246-255
// hold 20 fixed colours of our own; realising a palette into a device context
// fills the entries between them. A device context is the screen's (GetDC of
// no window, or CreateDCA of "DISPLAY") or a window's own: a window keeps one
// device context, with its selected palette, for its whole life. A palette
// deleted while selected leaves its device contexts with the default palette
// (the 20 fixed colours). Stale or unknown handles are refused.
#pragma once

#include "platform/win32_types.h"

constexpr WORD PALETTE_VERSION = 0x300;
constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;

PLATFORM_API HDC CreateDCA(const char* driver, const char* device, const char* output, const void* init);
PLATFORM_API BOOL DeleteDC(HDC dc);
PLATFORM_API HDC GetDC(HWND window);
// 1 when the device context was the window's (or the screen's for no window).
PLATFORM_API int32_t ReleaseDC(HWND window, HDC dc);

// Null unless the version is 0x300 and the entry count 1 to 256.
PLATFORM_API HPALETTE CreatePalette(const LOGPALETTE* palette);
PLATFORM_API BOOL DeleteObject(HGDIOBJ object);
// Returns the palette selected before, or null when a handle is stale.
PLATFORM_API HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
// Copies the selected palette's entries 10 to 245 into the system palette and
// returns how many it copied (0 for the default palette).
PLATFORM_API UINT RealizePalette(HDC dc);
PLATFORM_API BOOL UnrealizeObject(HGDIOBJ object);
// Copies up to count system palette entries from start; with no entries given,
// returns the size of the system palette.
PLATFORM_API UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
// What the display offers every device context: the desktop's size and
// depth, one plane; 0 for other indices and stale handles.
PLATFORM_API int GetDeviceCaps(HDC dc, int index);

// Only painting the screen's device context black is known: the screen of
// the display mode shows black there. FALSE for anything else.
constexpr DWORD BLACKNESS = 0x42;
PLATFORM_API BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                         DWORD operation);

namespace plat {

constexpr int kFixedColoursPerEnd = 10;
// Entry i of the system palette for i in 0-9 or 246-255.
PALETTEENTRY FixedColour(int index);

// The window a device context draws into (null for the screen); false for a
// stale handle.
bool WindowOfDc(HDC dc, HWND* window);
// The window is gone: so is its device context.
void ForgetWindowDc(HWND window);

}  // namespace plat

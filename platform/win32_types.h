// Win32-shaped types of our platform layer.
//
// The game's code was written against the Win32 vocabulary (window handles,
// device contexts, palettes, message records, file handles). This header gives
// those names to our own small types so that the code above reads as it was
// designed; the modules of this folder implement the calls over SDL2 and POSIX.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT_PTR = uintptr_t;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// Handles are opaque pointers; 0 is "no handle".
struct HWND__;
struct HDC__;
struct HPALETTE__;
struct HINSTANCE__;
struct HMENU__;
struct HICON__;
struct HCURSOR__;
struct HBRUSH__;
using HWND = HWND__*;
using HDC = HDC__*;
using HPALETTE = HPALETTE__*;
using HGDIOBJ = void*;
using HMODULE = HINSTANCE__*;
using HINSTANCE = HINSTANCE__*;
using HMENU = HMENU__*;
using HICON = HICON__*;
using HCURSOR = HCURSOR__*;
using HBRUSH = HBRUSH__*;
using FARPROC = void (*)(void);

// Interface ids for QueryInterface: one number per interface of the layer.
struct IID {
  uint32_t id;
};
// A driver's identifier: an opaque pointer-sized id (callers copy and compare
// it, never read it). The primary display driver has none (a null GUID*).
struct GUID {
  uintptr_t id;
};

// Kernel object handles (file searches); INVALID_HANDLE_VALUE is the failure.
using HANDLE = void*;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t{-1});
constexpr DWORD MAX_PATH = 260;

// Resources: a found resource, its loaded data, a language id.
struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = void*;
using LANGID = WORD;
using LONG_PTR = intptr_t;

// File handles of the simple file calls; HFILE_ERROR is the failure value.
using HFILE = int32_t;
constexpr HFILE HFILE_ERROR = -1;

constexpr int OF_READ = 0;
constexpr int OF_WRITE = 1;
constexpr int OF_READWRITE = 2;

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
};

// Handed to the window procedure with WM_CREATE (lParam points to it).
struct CREATESTRUCTA {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  const char* lpszName;
  const char* lpszClass;
  DWORD dwExStyle;
};

#define PLATFORM_API extern "C" __attribute__((visibility("default")))

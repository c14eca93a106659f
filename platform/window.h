// Windows: classes with a window procedure, top-level windows shown through
// SDL, and the client pixels that device-context output draws into.
//
// Every window belongs to the thread that created it; its messages go to that
// thread's queue (messages.h). A window's client area is kept as 0x00RRGGBB
// pixels of our own and presented on the SDL window after every output, so
// that output works the same with and without a display. Pictures reach the
// SDL window through a streaming texture scaled onto it.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "platform/win32_types.h"

constexpr UINT CS_DBLCLKS = 0x0008;

constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// Returns a nonzero atom, or 0 when the class has no name or procedure.
PLATFORM_API WORD RegisterClassA(const WNDCLASSA* windowClass);
// Sizes are those of the client area. Null when the class is unknown, no
// display is available (plat::VideoError says why) or WM_CREATE returns -1.
PLATFORM_API HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style,
                                  int x, int y, int width, int height, HWND parent, HMENU menu,
                                  HINSTANCE instance, void* param);
// Sends WM_DESTROY, then removes the window.
PLATFORM_API BOOL DestroyWindow(HWND window);
// WM_CLOSE destroys the window; everything else gives 0.
PLATFORM_API LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Hides (SW_HIDE), shows (SW_SHOW), minimises (SW_MINIMIZE) or restores and
// shows (SW_RESTORE) the window; returns whether it was visible before.
PLATFORM_API BOOL ShowWindow(HWND window, int command);
PLATFORM_API BOOL IsWindow(HWND window);
PLATFORM_API BOOL GetClientRect(HWND window, RECT* rect);

// Window words: the procedure (GWLP_WNDPROC) and a word of user data
// (GWLP_USERDATA). The setter returns the previous value, 0 for a stale
// handle or an index we do not keep.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_USERDATA = -21;
constexpr int GWL_USERDATA = GWLP_USERDATA;
PLATFORM_API LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
PLATFORM_API LONG_PTR GetWindowLongPtrA(HWND window, int index);
// Gives the window the keyboard focus (raises it); returns the window that had
// it, which we do not track: null.
PLATFORM_API HWND SetFocus(HWND window);
// Turns a client position into a screen position; FALSE for a stale handle.
// A popup window sits at the screen's origin.
PLATFORM_API BOOL ClientToScreen(HWND window, POINT* point);
// Sends WM_PAINT to the window's procedure at once.
PLATFORM_API BOOL UpdateWindow(HWND window);
// Asks for a repaint: WM_PAINT is posted to the window. With no window (the
// desktop) there is nothing of ours to repaint.
PLATFORM_API BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);

// System metrics: the screen's size and the cursor's.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
// The screen's size in pixels: the display mode's while one is set, else the
// desktop's (640 x 480 in the windowed development setting, below); 32 for
// the cursor sizes, 0 for anything else.
PLATFORM_API int GetSystemMetrics(int index);

// Painting: the update region is the client area once the display shows the
// window again (WM_PAINT is sent then), and empty after BeginPaint.
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
// TRUE when the window has an update region; rect (may be null) receives it.
PLATFORM_API BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
PLATFORM_API HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
PLATFORM_API BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

namespace plat {

// Development setting QOR_WINDOWED=1 in the environment: a full-screen popup
// window stays a 640 x 480 window on the desktop, and the screen metrics
// answer that size until a display mode is set.
bool WindowedForDevelopment();

struct WindowInfo {
  WNDPROC proc;
  UINT classStyle;
  std::thread::id owner;
};
// False for a handle that names no window (any more).
bool LookUpWindow(HWND window, WindowInfo* info);
// The window shown in the SDL window with this id, or null.
HWND WindowFromSdlId(uint32_t sdlId);
// The id of the SDL window that shows the window, or 0 for a stale handle.
uint32_t SdlWindowId(HWND window);

struct ClientPixels {
  uint32_t* pixels;  // 0x00RRGGBB, row after row, top row first
  int width;
  int height;
};
// Lets draw change the window's client pixels, then shows them. False when
// the handle is stale.
bool DrawToWindow(HWND window, const std::function<void(ClientPixels&)>& draw);
// The client pixel at (x, y) as 0x00RRGGBB, or -1 outside the client area or
// for a stale handle.
int64_t ReadWindowPixel(HWND window, int x, int y);
// All the client pixels at once, as ReadWindowPixel gives each, with the
// client size; false (nothing given) for a stale handle.
bool ReadWindowPixels(HWND window, std::vector<uint32_t>* pixels, int* width, int* height);
// The SDL window was resized: the client pixels follow (cleared).
void ResizeClient(HWND window, int width, int height);
// The display shows the window again: its whole client area needs painting.
void InvalidateClient(HWND window);

// Shows a picture of 0x00RRGGBB pixels (rows of `width`) in the window,
// scaled to the largest part of 4:3 shape, black around it; the client pixels
// are left as they are. False when the handle is stale.
bool PresentFrame(HWND window, const uint32_t* pixels, uint32_t width, uint32_t height);
// Like PresentFrame, but `fill` writes the picture straight into the
// display's texture: `height` rows of 0x00RRGGBB pixels, `pitch` pixels
// apart. False, with `fill` not called, when nothing can be shown (no
// display, not the video thread, a stale handle).
bool PresentFrameRows(HWND window, uint32_t width, uint32_t height,
                      const std::function<void(uint32_t* rows, size_t pitch)>& fill);
// Makes the window cover the whole display, or puts it back. False when the
// handle is stale or the display refuses. A popup window in the windowed
// development setting stays as it is (true): its pictures are scaled into it.
bool SetFullScreen(HWND window, bool on);

// Pointer positions. SDL reports them in the SDL window's own coordinates;
// the programs read client coordinates. While the window shows a picture
// (PresentFrame, PresentFrameRows) its client coordinates are the picture's
// pixels, so a position goes through the inverse of the picture's scale and
// offset, and a point on the black border counts as the picture's nearest
// edge. While it shows its own client pixels the two are the same.
POINT WindowPointToClient(HWND window, int x, int y);
// The other way, for putting the pointer somewhere: the first SDL window
// point that shows the client point. The point is remembered, so that a move
// reported at it gives back exactly the client point. False for a stale
// handle.
bool ClientPointToWindow(HWND window, POINT client, int* x, int* y);
// The SDL window point as a point of the whole desktop.
bool GlobalPointOfWindow(HWND window, int x, int y, int* globalX, int* globalY);
// The display mode the DirectDraw-like display has set (0, 0 when none):
// while one is set, the screen metrics answer its size, as on a screen
// switched to that mode.
void SetScreenModeSize(int width, int height);
// The popup window that stands for the whole screen, or null: screen
// positions (the pointer's, SetCursorPos) are its client positions.
HWND ScreenWindow();

}  // namespace plat

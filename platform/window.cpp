#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi.h"
#include "platform/handles.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "platform/video.h"

namespace {

struct WindowClass {
  WNDPROC proc;
  UINT style;
  HCURSOR cursor;
};

struct Window {
  WNDPROC proc;
  UINT classStyle;
  std::thread::id owner;
  LONG_PTR userData = 0;
  SDL_Window* sdl;
  int width;
  int height;
  std::vector<uint32_t> pixels;
  // What shows pictures in the SDL window: a streaming texture scaled onto it.
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  bool needsPaint = false;
  // A popup window stands for the whole screen: it sits at the screen's
  // origin, and in the windowed development setting it stays a window.
  bool popup = false;
  bool windowedStandIn = false;
  // The size of the picture last shown scaled onto the window, 0 while the
  // window shows its own client pixels: pointer positions are given in the
  // picture's pixels then.
  int pictureWidth = 0;
  int pictureHeight = 0;
  // Where the pointer was last put, as an SDL window point and as the client
  // point asked for, so that a move to that very point reports the point
  // asked for even where scaling rounds.
  bool warped = false;
  int warpX = 0, warpY = 0;
  POINT warpClient{0, 0};
};

std::mutex g_mutex;
std::map<std::string, WindowClass> g_classes;  // by lower-case name
std::unordered_map<uintptr_t, Window> g_windows;
HWND g_screenWindow = nullptr;  // the popup window that stands for the screen
int g_modeWidth = 0, g_modeHeight = 0;  // the display mode set, 0 for none

std::string ClassKey(const char* name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

Window* Find(HWND window) {
  auto it = g_windows.find(plat::HandleValue(window));
  return it == g_windows.end() ? nullptr : &it->second;
}

void SetClientSize(Window& w, int width, int height) {
  w.width = std::max(width, 0);
  w.height = std::max(height, 0);
  w.pixels.assign(static_cast<size_t>(w.width) * static_cast<size_t>(w.height), 0);
}

// The largest rectangle of 4:3 shape centred in an area of the given size.
SDL_Rect FourByThree(int width, int height) {
  int w = std::min(width, height * 4 / 3);
  int h = std::min(height, width * 3 / 4);
  return SDL_Rect{(width - w) / 2, (height - h) / 2, w, h};
}

// Where the window's picture lies in the SDL window's own coordinates: the
// largest 4:3 part of it, as ShowTexture puts it.
SDL_Rect PictureArea(const Window& w) {
  int width = 0, height = 0;
  SDL_GetWindowSize(w.sdl, &width, &height);
  return FourByThree(width, height);
}

// Makes sure the window has a renderer and a streaming texture of the given
// size. False when nothing can be shown: no display, another thread than the
// video thread, or SDL refusing.
bool ReadyTexture(Window& w, int width, int height) {
  if (plat::IsHeadless() || !plat::IsVideoThread() || width <= 0 || height <= 0) return false;
  if (!w.renderer) {
    SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "nearest", SDL_HINT_DEFAULT);
    w.renderer = SDL_CreateRenderer(w.sdl, -1, 0);
    if (!w.renderer) return false;
  }
  if (!w.texture || w.textureWidth != width || w.textureHeight != height) {
    if (w.texture) SDL_DestroyTexture(w.texture);
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    w.textureWidth = width;
    w.textureHeight = height;
    if (!w.texture) return false;
  }
  return true;
}

// Shows the window's texture scaled to the whole window or to the largest
// 4:3 part of it (nearest pixel unless the environment's
// SDL_RENDER_SCALE_QUALITY asks otherwise), black around it.
void ShowTexture(Window& w, bool fourByThree) {
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(w.renderer, &outputWidth, &outputHeight);
  SDL_Rect target = fourByThree ? FourByThree(outputWidth, outputHeight) : SDL_Rect{0, 0, outputWidth, outputHeight};
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  SDL_RenderCopy(w.renderer, w.texture, nullptr, &target);
  SDL_RenderPresent(w.renderer);
}

// Shows a picture of 0x00RRGGBB pixels on the SDL window. Only the video
// thread may present, and nothing is presented without a display.
void PresentPixels(Window& w, const uint32_t* pixels, int width, int height, bool fourByThree) {
  w.pictureWidth = fourByThree ? width : 0;
  w.pictureHeight = fourByThree ? height : 0;
  if (!ReadyTexture(w, width, height)) return;
  SDL_UpdateTexture(w.texture, nullptr, pixels, width * 4);
  ShowTexture(w, fourByThree);
}

void Present(Window& w) { PresentPixels(w, w.pixels.data(), w.width, w.height, false); }

}  // namespace

WORD RegisterClassA(const WNDCLASSA* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto [it, added] = g_classes.try_emplace(ClassKey(windowClass->lpszClassName),
                                           WindowClass{windowClass->lpfnWndProc, windowClass->style, windowClass->hCursor});
  if (!added) return 0;  // registered before
  return static_cast<WORD>(0xC000 + g_classes.size());
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  if (!className) return nullptr;
  WindowClass wc;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_classes.find(ClassKey(className));
    if (it == g_classes.end()) return nullptr;
    wc = it->second;
  }
  if (!plat::StartVideo()) return nullptr;

  if (width == CW_USEDEFAULT || width <= 0) width = 640;
  if (height == CW_USEDEFAULT || height <= 0) height = 480;
  int sx = x == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : x;
  int sy = y == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : y;
  Uint32 flags = (style & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  if ((style & WS_POPUP) && !plat::WindowedForDevelopment()) flags |= SDL_WINDOW_BORDERLESS;
  SDL_Window* sdl = SDL_CreateWindow(title ? title : "", sx, sy, width, height, flags);
  if (!sdl) return nullptr;
  SDL_GetWindowSize(sdl, &width, &height);

  if (wc.cursor) plat::UseCursor(wc.cursor);

  HWND handle = plat::ToHandle<HWND>(plat::NewHandleValue());
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    Window& w = g_windows[plat::HandleValue(handle)];
    w.proc = wc.proc;
    w.classStyle = wc.style;
    w.owner = std::this_thread::get_id();
    w.sdl = sdl;
    w.popup = (style & WS_POPUP) != 0;
    w.windowedStandIn = w.popup && plat::WindowedForDevelopment();
    SetClientSize(w, width, height);
    if (w.popup) g_screenWindow = handle;
  }

  CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), title,
                   className, exStyle};
  if (wc.proc(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  return handle;
}

BOOL DestroyWindow(HWND window) {
  WNDPROC proc;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    Window* w = Find(window);
    if (!w) return FALSE;
    proc = w->proc;
  }
  proc(window, WM_DESTROY, 0, 0);
  SDL_Window* sdl = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_windows.find(plat::HandleValue(window));
    if (it == g_windows.end()) return TRUE;  // the procedure destroyed it itself
    sdl = it->second.sdl;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    if (it->second.renderer) SDL_DestroyRenderer(it->second.renderer);
    g_windows.erase(it);
    if (g_screenWindow == window) g_screenWindow = nullptr;
  }
  plat::ForgetWindowDc(window);
  plat::DropSentMessages(window);
  SDL_DestroyWindow(sdl);
  return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

BOOL ShowWindow(HWND window, int command) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  if (!w) return FALSE;
  BOOL wasVisible = (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
  if (command == SW_HIDE) {
    SDL_HideWindow(w->sdl);
  } else if (command == SW_MINIMIZE) {
    SDL_MinimizeWindow(w->sdl);
  } else if (command == SW_RESTORE) {
    SDL_ShowWindow(w->sdl);
    SDL_RestoreWindow(w->sdl);
  } else {
    SDL_ShowWindow(w->sdl);
  }
  return wasVisible;
}

BOOL IsWindow(HWND window) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return Find(window) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->width, w->height};
  return TRUE;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  if (!w) return 0;
  LONG_PTR previous = 0;
  if (index == GWLP_WNDPROC) {
    if (!value) return 0;  // a window always has a procedure
    previous = reinterpret_cast<LONG_PTR>(w->proc);
    w->proc = reinterpret_cast<WNDPROC>(value);
  } else if (index == GWL_USERDATA) {
    previous = w->userData;
    w->userData = value;
  }
  return previous;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  if (!w) return 0;
  if (index == GWLP_WNDPROC) return reinterpret_cast<LONG_PTR>(w->proc);
  if (index == GWL_USERDATA) return w->userData;
  return 0;
}

HWND SetFocus(HWND window) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (Window* w = Find(window); w && !plat::IsHeadless()) SDL_RaiseWindow(w->sdl);
  return nullptr;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  if (!w) return FALSE;
  int x = 0, y = 0;
  // Without a display the windows sit at the screen's corner, and a popup
  // window always does: it stands for the screen, also where the windowed
  // development setting leaves it a window somewhere on the desktop.
  if (!plat::IsHeadless() && w->sdl && !w->popup) SDL_GetWindowPosition(w->sdl, &x, &y);
  point->x += x;
  point->y += y;
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  plat::WindowInfo info;
  if (!plat::LookUpWindow(window, &info)) return FALSE;
  info.proc(window, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  if (!window) return TRUE;
  plat::InvalidateClient(window);
  return PostMessageA(window, WM_PAINT, 0, 0);
}

int GetSystemMetrics(int index) {
  if (index == SM_CXCURSOR || index == SM_CYCURSOR) return 32;
  if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
  {
    // While a display mode is set the screen is of the mode's size, as a
    // full-screen mode makes it.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_modeWidth > 0 && g_modeHeight > 0) return index == SM_CXSCREEN ? g_modeWidth : g_modeHeight;
  }
  if (plat::WindowedForDevelopment() || !plat::StartVideo()) return index == SM_CXSCREEN ? 640 : 480;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return index == SM_CXSCREEN ? 640 : 480;
  return index == SM_CXSCREEN ? mode.w : mode.h;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  const bool dirty = w && w->needsPaint && w->width > 0 && w->height > 0;
  if (rect) *rect = dirty ? RECT{0, 0, w->width, w->height} : RECT{0, 0, 0, 0};
  return dirty ? TRUE : FALSE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  RECT area{0, 0, 0, 0};
  GetUpdateRect(window, &area, FALSE);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    Window* w = Find(window);
    if (!w) return nullptr;
    w->needsPaint = false;
  }
  HDC dc = GetDC(window);
  if (paint) *paint = PAINTSTRUCT{dc, FALSE, area, FALSE, FALSE, {}};
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) { return IsWindow(window); }

namespace plat {

void InvalidateClient(HWND window) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (Window* w = Find(window)) w->needsPaint = true;
}

bool WindowedForDevelopment() {
  const char* v = std::getenv("QOR_WINDOWED");
  return v && *v && *v != '0';
}

bool LookUpWindow(HWND window, WindowInfo* info) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  if (!w) return false;
  if (info) *info = WindowInfo{w->proc, w->classStyle, w->owner};
  return true;
}

HWND WindowFromSdlId(uint32_t sdlId) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto& [handle, w] : g_windows)
    if (SDL_GetWindowID(w.sdl) == sdlId) return ToHandle<HWND>(handle);
  return nullptr;
}

uint32_t SdlWindowId(HWND window) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  return w ? SDL_GetWindowID(w->sdl) : 0;
}

bool DrawToWindow(HWND window, const std::function<void(ClientPixels&)>& draw) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  if (!w) return false;
  ClientPixels client{w->pixels.data(), w->width, w->height};
  draw(client);
  Present(*w);
  return true;
}

int64_t ReadWindowPixel(HWND window, int x, int y) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  if (!w || x < 0 || y < 0 || x >= w->width || y >= w->height) return -1;
  return w->pixels[static_cast<size_t>(y) * static_cast<size_t>(w->width) + static_cast<size_t>(x)];
}

bool ReadWindowPixels(HWND window, std::vector<uint32_t>* pixels, int* width, int* height) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const Window* w = Find(window);
  if (!w || !pixels || !width || !height) return false;
  *pixels = w->pixels;
  *width = w->width;
  *height = w->height;
  return true;
}

void ResizeClient(HWND window, int width, int height) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (Window* w = Find(window)) SetClientSize(*w, width, height);
}

bool PresentFrame(HWND window, const uint32_t* pixels, uint32_t width, uint32_t height) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  if (!w) return false;
  PresentPixels(*w, pixels, static_cast<int>(width), static_cast<int>(height), true);
  return true;
}

bool PresentFrameRows(HWND window, uint32_t width, uint32_t height,
                      const std::function<void(uint32_t* rows, size_t pitch)>& fill) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  if (!w) return false;
  w->pictureWidth = static_cast<int>(width);
  w->pictureHeight = static_cast<int>(height);
  if (!ReadyTexture(*w, static_cast<int>(width), static_cast<int>(height))) return false;
  void* rows = nullptr;
  int pitchBytes = 0;
  if (SDL_LockTexture(w->texture, nullptr, &rows, &pitchBytes) != 0) return false;
  fill(static_cast<uint32_t*>(rows), static_cast<size_t>(pitchBytes) / 4);
  SDL_UnlockTexture(w->texture);
  ShowTexture(*w, true);
  return true;
}

bool SetFullScreen(HWND window, bool on) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  if (!w) return false;
  // The windowed development setting keeps the window as it is: its
  // pictures are scaled into it instead.
  if (w->windowedStandIn) return true;
  return SDL_SetWindowFullscreen(w->sdl, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

POINT WindowPointToClient(HWND window, int x, int y) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  if (!w || w->pictureWidth <= 0 || w->pictureHeight <= 0) return POINT{x, y};
  if (w->warped && x == w->warpX && y == w->warpY) return w->warpClient;
  const SDL_Rect area = PictureArea(*w);
  if (area.w <= 0 || area.h <= 0) return POINT{0, 0};
  // The picture's pixel under the point; the border around the picture
  // counts as the picture's nearest edge, as a screen has no pixels beyond.
  const int64_t px = (int64_t{x} - area.x) * w->pictureWidth / area.w;
  const int64_t py = (int64_t{y} - area.y) * w->pictureHeight / area.h;
  return POINT{static_cast<LONG>(std::clamp<int64_t>(px, 0, w->pictureWidth - 1)),
               static_cast<LONG>(std::clamp<int64_t>(py, 0, w->pictureHeight - 1))};
}

bool ClientPointToWindow(HWND window, POINT client, int* x, int* y) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  if (!w) return false;
  if (w->pictureWidth <= 0 || w->pictureHeight <= 0) {
    *x = client.x;
    *y = client.y;
  } else {
    // The first window pixel that shows the picture's pixel: going back
    // from it gives the same picture pixel wherever the picture is enlarged.
    const SDL_Rect area = PictureArea(*w);
    *x = area.x + static_cast<int>((int64_t{client.x} * area.w + w->pictureWidth - 1) / w->pictureWidth);
    *y = area.y + static_cast<int>((int64_t{client.y} * area.h + w->pictureHeight - 1) / w->pictureHeight);
  }
  w->warped = true;
  w->warpX = *x;
  w->warpY = *y;
  w->warpClient = client;
  return true;
}

void SetScreenModeSize(int width, int height) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_modeWidth = width;
  g_modeHeight = height;
}

HWND ScreenWindow() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_screenWindow;
}

bool GlobalPointOfWindow(HWND window, int x, int y, int* globalX, int* globalY) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Window* w = Find(window);
  if (!w) return false;
  int left = 0, top = 0;
  if (!plat::IsHeadless()) SDL_GetWindowPosition(w->sdl, &left, &top);
  *globalX = left + x;
  *globalY = top + y;
  return true;
}

}  // namespace plat

#include "platform/cursor.h"

#include <SDL.h>

#include <atomic>

#include "platform/input.h"
#include "platform/video.h"
#include "platform/window.h"

namespace {

std::atomic<int> g_displayCount{0};
std::atomic<HWND> g_capture{nullptr};
std::atomic<int32_t> g_setX{0}, g_setY{0};
std::atomic<bool> g_warpForTesting{false};

bool Showing() { return !plat::IsHeadless() && plat::IsVideoThread(); }

}  // namespace

int ShowCursor(BOOL show) {
  const int count = show ? ++g_displayCount : --g_displayCount;
  // The display follows only when the count crosses between shown and hidden.
  const bool crossed = show ? count == 0 : count == -1;
  if (crossed && Showing()) SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return count;
}

HWND SetCapture(HWND window) {
  HWND previous = g_capture.exchange(window);
  if (window && Showing()) SDL_CaptureMouse(SDL_TRUE);
  return previous;
}

BOOL ReleaseCapture(void) {
  HWND previous = g_capture.exchange(nullptr);
  if (previous && Showing()) {
    SDL_CaptureMouse(SDL_FALSE);
    if (SDL_GetRelativeMouseMode()) SDL_SetRelativeMouseMode(SDL_FALSE);
  }
  return TRUE;
}

HWND GetCapture(void) { return g_capture.load(); }

BOOL SetCursorPos(int x, int y) {
  g_setX = x;
  g_setY = y;
  // Screen positions are those of the window that stands for the screen,
  // whose picture may be shown scaled: the pointer goes where that picture
  // shows the point.
  int gx = x, gy = y;
  if (HWND screen = plat::ScreenWindow()) {
    int wx = 0, wy = 0;
    if (plat::ClientPointToWindow(screen, POINT{x, y}, &wx, &wy)) plat::GlobalPointOfWindow(screen, wx, wy, &gx, &gy);
  }
  if (!Showing()) {
    if (g_warpForTesting) plat::NoteCursorWarp(x, y);
    return TRUE;
  }
  if (SDL_WarpMouseGlobal(gx, gy) == 0) plat::NoteCursorWarp(x, y);
  else if (g_capture.load()) SDL_SetRelativeMouseMode(SDL_TRUE);
  return TRUE;
}

namespace plat {

POINT LastCursorPos() { return POINT{g_setX.load(), g_setY.load()}; }

void SetPointerWarpForTesting(bool on) { g_warpForTesting = on; }

}  // namespace plat

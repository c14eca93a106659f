// What the front end's tests and test drivers do and see as a player does:
// mouse and keyboard messages handed straight to the front end's window
// procedure, the picture last shown; and a UDP port of the loopback for their
// network games.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/loader/loader.h"
#include "frontend/program/go_startup.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/common/go_program.h"
#include "platform/ddraw.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "testing/free_port.h"
#include "testing/reference_image.h"

namespace gotest {

inline LPARAM At(int x, int y) { return static_cast<LPARAM>((y << 16) | x); }
inline void Send(HWND w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  goWindowProc(w, message, wParam, lParam);
}
inline void Click(HWND w, int x, int y) {
  Send(w, WM_MOUSEMOVE, 0, At(x, y));
  Send(w, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
  Send(w, WM_LBUTTONUP, 0, At(x, y));
}
inline void Key(HWND w, UINT key) {
  Send(w, WM_KEYDOWN, key, 0);
  Send(w, WM_KEYUP, key, 0);
}
inline void Type(HWND w, const char* text) {
  for (const char* p = text; *p; ++p) Send(w, WM_CHAR, static_cast<unsigned char>(*p), 0);
}
// The centre of a button of 88 x 22 at its top-left corner.
inline void Press(HWND w, int x, int y) { Click(w, x + 44, y + 11); }

// A new pilot on the pilots screen: the name and the game typed into their
// fields, then OK. The caller checks where it landed.
inline void TypeNewPilot(HWND w, const char* name, const char* game = "Tour") {
  Click(w, 300, 238);
  Type(w, name);
  Key(w, VK_RETURN);
  Click(w, 300, 263);
  Type(w, game);
  Key(w, VK_RETURN);
  Press(w, 476, 289);
}

// A player's script, run once from the program's main loop as soon as the
// front end has made its screens: `StartScriptAtMenus`, the front end's trace
// hook, lends the window to `ScriptedWindowProc` for one message of its own,
// which gives the window back and runs the script. The script ends the run
// as it needs to.
inline std::function<void(HWND)>& MenuScript() {
  static std::function<void(HWND)> script;
  return script;
}
inline WNDPROC& FrontEndWindowProc() {
  static WNDPROC procedure = nullptr;
  return procedure;
}
constexpr UINT kRunMenuScript = WM_USER + 58;
inline LRESULT ScriptedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kRunMenuScript) return FrontEndWindowProc()(window, message, wParam, lParam);
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FrontEndWindowProc()));
  if (MenuScript()) MenuScript()(window);
  return 0;
}
inline void StartScriptAtMenus(const char* text, intptr_t) {
  if (std::strcmp(text, "goSetupInterface 7") != 0) return;
  FrontEndWindowProc() = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(goWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ScriptedWindowProc)));
  PostMessageA(goWindow, kRunMenuScript, 0, 0);
}

// The picture the window showed last, as RGB; empty when none was shown.
inline qortest::Image Capture() {
  std::vector<uint32_t> pixels;
  uint32_t w = 0, h = 0;
  plat::LastShownFrame(&pixels, &w, &h);
  return qortest::ImageFromXrgb(pixels, static_cast<int>(w), static_cast<int>(h));
}

// The window's client pixels as painted into it (0x00RRGGBB, top row
// first): what a window in the background shows, the display being
// another's.
struct WindowPicture {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
};
inline WindowPicture ReadWindow(HWND window) {
  WindowPicture p;
  if (!plat::ReadWindowPixels(window, &p.pixels, &p.width, &p.height)) p = WindowPicture{};
  return p;
}
// The pixels of a window picture that differ from a picture stretched over
// it, or -1 when either is empty.
inline int PixelsUnlike(const WindowPicture& window, const std::vector<uint32_t>& picture, uint32_t width,
                        uint32_t height) {
  if (!width || !height || picture.size() != size_t{width} * height || window.width <= 0 || window.height <= 0)
    return -1;
  int n = 0;
  for (int y = 0; y < window.height; ++y)
    for (int x = 0; x < window.width; ++x) {
      const size_t at = size_t{y * height / window.height} * width + x * width / window.width;
      n += window.pixels[static_cast<size_t>(y) * window.width + x] != picture[at];
    }
  return n;
}

// The pilot's device: the software device at 640 x 480, as the display
// screen would store it; false when there is none. Flights in tests draw on
// it, as the flight tests' reference frames do: the hardware device that a new
// pilot is given draws through the machine's software GL, far slower.
inline bool ChooseSoftwareDevice() {
  goPilot.Driver[0] = '\0';
  _pelResetGetNextDevice();
  while (pelDeviceRecord* d = _pelGetNextDevice(nullptr)) {
    if (!goPilot.Driver[0] && d->fileName && std::strcmp(d->fileName, "devsoft.so") == 0 && d->header.name) {
      for (const pelDisplayMode* m = d->header.modes; m; m = m->next) {
        if (m->width != 640 || m->height != 480 || !m->name) continue;
        std::snprintf(goPilot.Driver, sizeof goPilot.Driver, "%s", d->header.name);
        std::snprintf(goPilot.Resolution, sizeof goPilot.Resolution, "%s", m->name);
        break;
      }
    }
    pelCloseDevice(d);
  }
  return goPilot.Driver[0] != '\0';
}

// A UDP port that no socket holds on any address, and that no socket bound
// to port 0 is handed: the games that use it bind it on 127.0.0.2, 127.0.0.3
// and 127.0.0.4, and one that another program held on one of them (the
// system hands out a port of one address that is held on another) could not
// be bound there.
using qortest::FreePort;

}  // namespace gotest

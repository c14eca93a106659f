#include "platform/input.h"

#include <SDL.h>

#include <atomic>
#include <mutex>

#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

std::atomic<int32_t> g_cursorX{0};
std::atomic<int32_t> g_cursorY{0};
WPARAM g_buttons = 0;  // MK_ bits of the buttons held, as the events tell
bool g_altAlone = false;  // Alt is down and no other key has gone down since

// The pointer the messages report. It follows the motion SDL's events show,
// event to event; a move by SetCursorPos puts it at the point moved to, and
// the event of that move arriving there is skipped, so neither the jump nor
// events made before it disturb what a program that pins the pointer reads.
struct Pointer {
  bool known = false;
  HWND window = nullptr;
  POINT reported{};  // client coordinates
  POINT seen{};      // the last event's own position
  bool movePending = false;
  POINT movedTo{};
  DWORD movedAt = 0;
};
constexpr DWORD kMoveEventWait = 500;  // ms: a move that shows no event by then made none
std::mutex g_pointerMutex;
Pointer g_pointer;

// The position to report for an event at (x, y) of the window; false for the
// event a pointer move caused.
bool TrackPointer(HWND window, int x, int y, bool motion, POINT* out) {
  std::lock_guard<std::mutex> lock(g_pointerMutex);
  Pointer& p = g_pointer;
  if (!p.known || p.window != window) {
    p = Pointer{true, window, {x, y}, {x, y}};
    *out = p.reported;
    return true;
  }
  if (p.movePending && GetTickCount() - p.movedAt > kMoveEventWait) p.movePending = false;
  if (motion && p.movePending && x == p.movedTo.x && y == p.movedTo.y) {
    p.movePending = false;
    p.seen = {x, y};
    return false;
  }
  p.reported.x += x - p.seen.x;
  p.reported.y += y - p.seen.y;
  p.seen = {x, y};
  *out = p.reported;
  return true;
}

struct KeyName {
  SDL_Scancode scancode;
  UINT vk;
  bool extended;
};

const KeyName kKeys[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK, false},  {SDL_SCANCODE_TAB, VK_TAB, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, false},   {SDL_SCANCODE_KP_ENTER, VK_RETURN, true},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, false},    {SDL_SCANCODE_RSHIFT, VK_SHIFT, false},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, false},   {SDL_SCANCODE_RCTRL, VK_CONTROL, true},
    {SDL_SCANCODE_LALT, VK_MENU, false},       {SDL_SCANCODE_RALT, VK_MENU, true},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, false},     {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, false},   {SDL_SCANCODE_SPACE, VK_SPACE, false},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, true},     {SDL_SCANCODE_PAGEDOWN, VK_NEXT, true},
    {SDL_SCANCODE_END, VK_END, true},          {SDL_SCANCODE_HOME, VK_HOME, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, true},        {SDL_SCANCODE_UP, VK_UP, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, true},      {SDL_SCANCODE_DOWN, VK_DOWN, true},
    {SDL_SCANCODE_INSERT, VK_INSERT, true},    {SDL_SCANCODE_DELETE, VK_DELETE, true},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, false}, {SDL_SCANCODE_KP_PLUS, VK_ADD, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, false},    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, true},  {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, false},
    {SDL_SCANCODE_SEMICOLON, 0xBA, false},     {SDL_SCANCODE_EQUALS, 0xBB, false},
    {SDL_SCANCODE_COMMA, 0xBC, false},         {SDL_SCANCODE_MINUS, 0xBD, false},
    {SDL_SCANCODE_PERIOD, 0xBE, false},        {SDL_SCANCODE_SLASH, 0xBF, false},
    {SDL_SCANCODE_GRAVE, 0xC0, false},         {SDL_SCANCODE_LEFTBRACKET, 0xDB, false},
    {SDL_SCANCODE_BACKSLASH, 0xDC, false},     {SDL_SCANCODE_RIGHTBRACKET, 0xDD, false},
    {SDL_SCANCODE_APOSTROPHE, 0xDE, false},
};

// Keypad keys 1-9, 0 and the point with NumLock off: the navigation keys they
// stand for, reported as not extended (which tells them from the separate
// block of navigation keys).
const UINT kKeypadNavigation[] = {VK_END,  VK_DOWN,  VK_NEXT, VK_LEFT,   VK_CLEAR, VK_RIGHT,
                                  VK_HOME, VK_UP,    VK_PRIOR, VK_INSERT, VK_DELETE};

// The virtual-key code of a key, or 0 for a key the game has no code for.
UINT VirtualKey(const SDL_Keysym& key, bool* extended) {
  *extended = false;
  SDL_Scancode s = key.scancode;
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return 'A' + (s - SDL_SCANCODE_A);
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return '1' + (s - SDL_SCANCODE_1);
  if (s == SDL_SCANCODE_0) return '0';
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return VK_F1 + (s - SDL_SCANCODE_F1);
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_PERIOD) {
    int i = s - SDL_SCANCODE_KP_1;  // 1-9, then 0, then the point
    if (!(key.mod & KMOD_NUM)) return kKeypadNavigation[i];
    if (i < 9) return VK_NUMPAD0 + 1 + static_cast<UINT>(i);
    return i == 9 ? VK_NUMPAD0 : VK_DECIMAL;
  }
  for (const KeyName& k : kKeys) {
    if (k.scancode != s) continue;
    *extended = k.extended;
    return k.vk;
  }
  return 0;
}

LPARAM Position(int x, int y) {
  g_cursorX = x;
  g_cursorY = y;
  return static_cast<LPARAM>((static_cast<uint32_t>(x) & 0xFFFF) | ((static_cast<uint32_t>(y) & 0xFFFF) << 16));
}

WPARAM MouseKeys() {
  SDL_Keymod mod = SDL_GetModState();
  return g_buttons | ((mod & KMOD_SHIFT) ? MK_SHIFT : 0) | ((mod & KMOD_CTRL) ? MK_CONTROL : 0);
}

void Key(const SDL_KeyboardEvent& e) {
  HWND window = plat::WindowFromSdlId(e.windowID);
  bool extended;
  UINT vk = VirtualKey(e.keysym, &extended);
  if (!window || !vk) return;
  bool down = e.type == SDL_KEYDOWN;
  bool alt = (e.keysym.mod & KMOD_ALT) != 0;
  uint32_t bits = 1u | (extended ? 1u << 24 : 0) | (alt ? 1u << 29 : 0);
  if (!down) bits |= 3u << 30;
  else if (e.repeat) bits |= 1u << 30;
  LPARAM lParam = static_cast<LPARAM>(bits);
  bool sys = alt || vk == VK_MENU;
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  PostMessageA(window, message, vk, lParam);
  // Alt pressed and released on its own opens the window menu: the system
  // command follows the release.
  if (down && !e.repeat) g_altAlone = vk == VK_MENU;
  if (!down && vk == VK_MENU && g_altAlone) {
    g_altAlone = false;
    PostMessageA(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
  }
  // The control characters that typing these keys gives; SDL reports only
  // printable text.
  if (down && !sys && (vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE))
    PostMessageA(window, WM_CHAR, vk, lParam);
}

// Characters of the game's 8-bit fonts: code points up to 255.
void Text(const SDL_TextInputEvent& e) {
  HWND window = plat::WindowFromSdlId(e.windowID);
  if (!window) return;
  const auto* p = reinterpret_cast<const unsigned char*>(e.text);
  while (*p) {
    uint32_t c = *p++;
    int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
    if (more) c &= 0x3F >> more;
    for (; more && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    if (c >= 0x20 && c <= 0xFF && c != 0x7F) PostMessageA(window, WM_CHAR, c, 1);
  }
}

void Button(const SDL_MouseButtonEvent& e) {
  HWND window = plat::WindowFromSdlId(e.windowID);
  if (!window) return;
  WPARAM bit;
  UINT downMessage;
  switch (e.button) {
    case SDL_BUTTON_LEFT: bit = MK_LBUTTON; downMessage = WM_LBUTTONDOWN; break;
    case SDL_BUTTON_RIGHT: bit = MK_RBUTTON; downMessage = WM_RBUTTONDOWN; break;
    case SDL_BUTTON_MIDDLE: bit = MK_MBUTTON; downMessage = WM_MBUTTONDOWN; break;
    default: return;
  }
  UINT message;
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    g_buttons |= bit;
    plat::WindowInfo info;
    bool doubleClicks = plat::LookUpWindow(window, &info) && (info.classStyle & CS_DBLCLKS);
    message = (doubleClicks && e.clicks >= 2) ? downMessage + 2 : downMessage;
  } else {
    g_buttons &= ~bit;
    message = downMessage + 1;
  }
  POINT p = plat::WindowPointToClient(window, e.x, e.y);
  TrackPointer(window, p.x, p.y, false, &p);
  PostMessageA(window, message, MouseKeys(), Position(p.x, p.y));
}

// Where the display cannot move the pointer, the captured mouse reports
// relative motion: each move is given as the point that far from where the
// pointer was last put, measured on the SDL window and turned into client
// coordinates.
POINT RelativePoint(HWND window, const SDL_MouseMotionEvent& e) {
  POINT put = plat::LastCursorPos();
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const POINT client{put.x - origin.x, put.y - origin.y};
  int x = 0, y = 0;
  if (!plat::ClientPointToWindow(window, client, &x, &y)) return client;
  return plat::WindowPointToClient(window, x + e.xrel, y + e.yrel);
}

void WindowEvent(const SDL_WindowEvent& e) {
  HWND window = plat::WindowFromSdlId(e.windowID);
  if (!window) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: SendMessageA(window, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      plat::ResizeClient(window, e.data1, e.data2);
      SendMessageA(window, WM_SIZE, SIZE_RESTORED,
                   static_cast<LPARAM>((static_cast<uint32_t>(e.data1) & 0xFFFF) |
                                       ((static_cast<uint32_t>(e.data2) & 0xFFFF) << 16)));
      break;
    // Uncovered: the window's picture is drawn anew.
    case SDL_WINDOWEVENT_EXPOSED:
      plat::InvalidateClient(window);
      SendMessageA(window, WM_PAINT, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0); break;
    // Shown again after a minimise: the window's picture is drawn anew.
    case SDL_WINDOWEVENT_RESTORED:
      plat::InvalidateClient(window);
      PostMessageA(window, WM_PAINT, 0, 0);
      break;
    default: break;
  }
}

}  // namespace

namespace plat {

void TranslateInputEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: Key(e.key); break;
      case SDL_TEXTINPUT: Text(e.text); break;
      case SDL_MOUSEMOTION:
        if (HWND window = WindowFromSdlId(e.motion.windowID)) {
          POINT p{};
          if (SDL_GetRelativeMouseMode()) {
            p = RelativePoint(window, e.motion);
          } else {
            const POINT client = plat::WindowPointToClient(window, e.motion.x, e.motion.y);
            if (!TrackPointer(window, client.x, client.y, true, &p)) break;
          }
          PostMouseMove(window, MouseKeys(), Position(p.x, p.y));
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: Button(e.button); break;
      case SDL_WINDOWEVENT: WindowEvent(e.window); break;
      default: break;
    }
  }
}

POINT CursorPoint() { return POINT{g_cursorX.load(), g_cursorY.load()}; }

void NoteCursorWarp(int screenX, int screenY) {
  std::lock_guard<std::mutex> lock(g_pointerMutex);
  Pointer& p = g_pointer;
  if (!p.known || !p.window) return;
  POINT origin{0, 0};
  if (!ClientToScreen(p.window, &origin)) return;
  p.reported = {screenX - origin.x, screenY - origin.y};
  p.movedTo = p.reported;
  p.movePending = true;
  p.movedAt = GetTickCount();
}

}  // namespace plat

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  {
    std::lock_guard<std::mutex> lock(g_pointerMutex);
    const Pointer& p = g_pointer;
    POINT at = p.reported;
    if (p.known && p.window && ClientToScreen(p.window, &at)) {
      *point = at;
      return TRUE;
    }
  }
  *point = plat::LastCursorPos();
  return TRUE;
}


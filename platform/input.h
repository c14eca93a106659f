// The one place where SDL's input and window events become window messages.
//
// Keys become WM_KEYDOWN / WM_KEYUP (WM_SYSKEYDOWN / WM_SYSKEYUP while Alt is
// held) with virtual-key codes of a US keyboard, then WM_CHAR for the typed
// characters (Enter, Backspace, Tab and Esc included); the mouse becomes
// WM_MOUSEMOVE and the button messages with the client position in lParam
// (the pixel of the picture the window shows, window.h);
// closing, resizing and focus become WM_CLOSE, WM_SIZE and WM_ACTIVATEAPP.
// Key lParam bits as the game reads them: 24 extended key, 29 Alt held,
// 30 key was down before (a repeat, and every release), 31 release.
#pragma once

#include "platform/win32_types.h"

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

constexpr WPARAM SIZE_RESTORED = 0;

constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;

namespace plat {

// Reads every pending SDL event and posts (or, for window events, sends) the
// messages it stands for to the window concerned.
void TranslateInputEvents();
// The mouse position last seen, in client coordinates.
POINT CursorPoint();
// The pointer was put at a screen position. The messages report the pointer
// from there on as that point plus the motion that follows, whether SDL's
// events of the motion were made before or after the move; the event the
// move itself causes (arriving at that point) is no motion at all. So a
// program that pins the pointer and reads each move from the pinned point
// sees exactly the hand's motion.
void NoteCursorWarp(int screenX, int screenY);

}  // namespace plat

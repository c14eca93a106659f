// Closing the running front end in a test as a person does: the window's
// close request, then Yes to the exit question it asks.
#pragma once

#include "platform/input.h"
#include "platform/messages.h"

namespace qortest {

inline void PostCloseAndAnswerYes(HWND window) {
  PostMessageA(window, WM_CLOSE, 0, 0);
  // The Yes button of the question, in the display's 640 x 480.
  const LPARAM yes = static_cast<LPARAM>((275 << 16) | 270);
  PostMessageA(window, WM_MOUSEMOVE, 0, yes);
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, yes);
  PostMessageA(window, WM_LBUTTONUP, 0, yes);
}

}  // namespace qortest

// The two modal message boxes: screen 0 with a caption, a line of text and an
// "Okay" button, screen 1 with "Yes" and "No". They are sized to their texts
// when shown, drawn over the darkened picture of the screen that asked, and
// go back to it when answered; the Yes/No answer reaches that screen's
// handler as message 0x9100 (p: 1 Yes, 0 No). Showing does not block.
#pragma once

#include <cstdint>

#include "frontend/widgets/go_widgets.h"

constexpr int32_t GO_SCREEN_OK_BOX = 0;
constexpr int32_t GO_SCREEN_YES_NO_BOX = 1;
// String ids of the button captions.
constexpr int32_t GO_STRING_OKAY = 224;
constexpr int32_t GO_STRING_YES = 357;
constexpr int32_t GO_STRING_NO = 358;
// The widest caption or text a box shows; longer ones are cut.
constexpr int32_t GO_BOX_TEXT_LIMIT = 600;

// The state of one box.
struct GoMessageBoxState {
  GoScreen* screen;
  HWND owner;  // the window of the create message
  GoLabel* caption;
  GoLabel* text;
  GoButton* buttons[2];  // Okay; or Yes and No
  GoPanel* frame;
  GoPanel* titleBar;
  int32_t returnScreen;
};
extern GoMessageBoxState goOKBoxState;
extern GoMessageBoxState goYesNoBoxState;

// 1 when shown; 0 when a box is already current (the visible box stays).
int32_t goMessageBox(HWND window, const char* caption, const char* text);
int32_t goYesNoBox(HWND window, const char* caption, const char* text);

int32_t goScreenOKBox(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenYesNoBox(HWND window, int32_t message, intptr_t p, intptr_t q);

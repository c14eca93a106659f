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
// The widest caption or text line a box shows. A longer text (a message
// naming a file, say) is wrapped onto further lines, up to
// GO_BOX_TEXT_LINES, the box growing downwards; what does not fit is cut.
constexpr int32_t GO_BOX_TEXT_LIMIT = 600;
constexpr int32_t GO_BOX_TEXT_LINES = 4;

// The state of one box.
struct GoMessageBoxState {
  GoScreen* screen;
  HWND owner;  // the window of the create message
  GoLabel* caption;
  GoLabel* text;
  GoLabel* moreText[GO_BOX_TEXT_LINES - 1];  // the wrapped lines after the first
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

// A box shown while a screen was being entered (goSetScreen) stands over
// that screen, which is not drawn yet; one shown while the front end holds
// no surfaces (switched away) cannot be drawn yet. It waits to be drawn until
// the screen it stands over has been shown, so that it never lies under the
// screen it belongs to nor over an empty display. The screen the current box
// waits for, or -1.
int32_t goScreenUnderWaitingBox();
// That screen is shown now: the box keeps the picture under it and takes the
// screen's background set; the caller draws it.
void goBoxStopsWaiting();

int32_t goScreenOKBox(HWND window, int32_t message, intptr_t p, intptr_t q);
int32_t goScreenYesNoBox(HWND window, int32_t message, intptr_t p, intptr_t q);

// Small helpers the widget types share: the pointer test, redrawing an area
// of the widget's screen and presenting, the 273 message to the screen's
// handler, the framed and darkened boxes of the text widgets, pictures drawn
// no larger than they are, and 256-byte text buffers.
#pragma once

#include <cstdint>

#include "frontend/widgets/go_screens.h"
#include "platform/win32_types.h"

// The front-end window's timers: the caret of edit fields and list boxes,
// and the repeat of sliders and the zoom view.
constexpr uintptr_t GO_CARET_TIMER = 0x1000000;
constexpr uint32_t GO_CARET_INTERVAL = 100;
constexpr uintptr_t GO_REPEAT_TIMER = 0x2000000;
constexpr uint32_t GO_REPEAT_INTERVAL = 20;

// Text colours of the text widgets.
constexpr uint32_t GO_TEXT_ORANGE = 0xFFFF8800;
constexpr uint32_t GO_BLACK = 0xFF000000;

// Every text the widgets keep for the screens (picks, selections, edited
// texts) lives in a buffer of this size: at most 255 bytes and the zero.
constexpr int32_t GO_TEXT_BUFFER = 256;

// Strictly inside: left < x < right and top < y < bottom.
bool goPointerInside(const RECT& r);
// Redraws the area of the widget's screen into the back surface.
void goRedrawArea(const GoWidget* widget, const RECT& area);
// Redraws the area and presents.
void goRedrawAreaAndPresent(const GoWidget* widget, const RECT& area);
// Message 273 (window, 273, widget, q) to the handler of the widget's screen.
void goSendCommand(HWND window, GoWidget* widget, intptr_t q);
// A one-pixel black frame on the edge of the area grown by 2, and the
// screen's background darkened to 95/256 over the area grown by 1: the box
// of edit lines, lists and panels.
void goDrawDarkBox(const GoWidget* widget, const RECT& area);
// The screen's background picture unchanged over the area (a highlighted
// row), clipped to the display.
void goDrawPlainBackground(const GoWidget* widget, const RECT& area);
// A style picture of pictureWidth x pictureHeight through itself as a mask
// (or with a mask) at (x, y), covering width x height of it: a picture is
// never read past its own size, whatever area it is drawn over.
void goDrawStylePicture(const uint32_t* picture, const uint32_t* mask, int32_t pictureWidth, int32_t pictureHeight,
                        int32_t x, int32_t y, int32_t width, int32_t height);
// Copies the text into a 256-byte buffer: cut to 255 bytes, terminated.
void goCopyToBuffer(char* buffer, const char* text);
// A new 256-byte buffer holding the empty text.
char* goNewTextBuffer();
// The font's cell height, or 0 without a font.
int32_t goCellHeight(GoFont* font);

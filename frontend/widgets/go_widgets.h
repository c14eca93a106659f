// The steps every widget constructor shares, labels and push buttons.
//
// A label draws a text in its rectangle and is never hit. A push button
// presses in while the pointer holds it, plays the select sounds, and when
// released over itself sends message 273 to its screen's handler and then
// calls its notify handler.
#pragma once

#include <cstdint>

#include "frontend/widgets/go_screens.h"

struct GoLabel : GoWidget {
  char* text;  // the label's own copy, or none
  GoFont* font;
  uint32_t colour;
  int32_t alignment;  // GoTextFlags
};

struct GoButton : GoWidget {
  char* text;  // the button's own copy, or none
  intptr_t notifyArgument;
  GoFont* font;
  const uint32_t* normalPicture;
  const uint32_t* pressedPicture;
  const uint32_t* maskPicture;
};

constexpr uint32_t GO_GREY_TEXT = 0xFFAFAFAF;
constexpr uint32_t GO_WHITE_TEXT = 0xFFFFFFFF;
inline constexpr const char* GO_SOUND_SELECT_DOWN = "MILITARYINTSELECTDOWN.WAV";
inline constexpr const char* GO_SOUND_SELECT_UP = "MILITARYINTSELECTUP.WAV";

// Allocates a widget record of the given size, zeroed, with its type, screen
// and rectangles set, its slots empty, shown, and linked at the head of the
// screen's widget list.
GoWidget* goNewWidget(GoScreen* screen, uint8_t type, const RECT& rectangle, const RECT& drawing, uint32_t size);

GoLabel* goCreateLabel(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height, const GoStyle* style,
                       const char* text, uint32_t colour, int32_t alignment);
int32_t goSetLabelColour(GoScreen* screen, GoLabel* label, uint32_t colour);
GoButton* goCreateButton(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                         const GoStyle* style, const char* text);

int32_t goLabelDraw(GoWidget* widget);
int32_t goLabelSetText(HWND window, GoWidget* widget, const char* text);
int32_t goButtonDraw(GoWidget* widget);
int32_t goButtonDown(HWND window, GoWidget* widget);
int32_t goButtonMove(HWND window, GoWidget* widget);
int32_t goButtonUp(HWND window, GoWidget* widget);
int32_t goButtonSetText(HWND window, GoWidget* widget, const char* text);

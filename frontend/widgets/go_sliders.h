// Sliders and list sliders: an arrow at each end, a track between them and a
// thumb on the track, horizontal or vertical by the rectangle's proportions
// (a square one has neither orientation: it draws and reports but never
// moves).
//
// The slider sets an integer between 0 and its maximum; its thumb is a square
// as thick as the slider. The list slider scrolls a list or a text: its value
// is the first row shown, its range the number of hidden rows, and its thumb
// is the track less that number, so one pixel of travel is one row while the
// thumb stays at least 3 pixels long.
//
// A press on the thumb drags it; a press held on an arrow or on the track
// repeats every 20 ms. Every step redraws the slider and the widget it
// scrolls, and sends message 273 to the screen.
#pragma once

#include <cstdint>

#include "frontend/widgets/go_screens.h"

// Slider kinds.
constexpr uint32_t GO_SLIDER_HORIZONTAL = 0x10000000;
constexpr uint32_t GO_SLIDER_VERTICAL = 0x20000000;
constexpr uint32_t GO_LIST_SLIDER_HORIZONTAL = 0x40000000;
constexpr uint32_t GO_LIST_SLIDER_VERTICAL = 0x80000000;

// Slider flags.
constexpr uint8_t GO_SLIDER_DRAGGING = 1;

struct GoSlider : GoWidget {
  uint32_t kind;  // 0: neither orientation
  RECT thumb;
  RECT firstArrow;   // the breadth x breadth square at the start
  RECT secondArrow;  // and at the end
  float ratio;       // value units per pixel of thumb travel
  uint8_t sliderFlags;
  int32_t grabX, grabY;  // thumb start less the pointer when the drag began
  int32_t maximum;       // the list slider's hidden count
  int32_t* value;        // the caller's integer, or an own one
  GoWidget* owner;       // the widget this slider scrolls, or none
  const uint32_t* firstArrowPicture;
  const uint32_t* secondArrowPicture;
};

GoSlider* goCreateSlider(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height, const GoStyle* style,
                         int32_t maximum, int32_t* value);
GoSlider* goCreateListSlider(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                             const GoStyle* style, int32_t hiddenCount, int32_t* value);
int32_t goSetSliderRange(HWND window, GoSlider* slider, int32_t maximum);
int32_t goScrollThumb(HWND window, GoSlider* slider, int32_t hiddenCount);
// Flag 2: B's value is raised to A's; flag 1: lowered to A's.
int32_t goLimitSlider(HWND window, GoSlider* a, GoSlider* b, int32_t flags);

int32_t goSliderDraw(GoWidget* widget);
int32_t goSliderDown(HWND window, GoWidget* widget);
int32_t goSliderUp(HWND window, GoWidget* widget);
int32_t goSliderMove(HWND window, GoWidget* widget);
int32_t goSliderTimer(HWND window, GoWidget* widget, uintptr_t timerId);
int32_t goListSliderDraw(GoWidget* widget);
int32_t goListSliderDown(HWND window, GoWidget* widget);
int32_t goListSliderUp(HWND window, GoWidget* widget);
int32_t goListSliderMove(HWND window, GoWidget* widget);
int32_t goListSliderTimer(HWND window, GoWidget* widget, uintptr_t timerId);

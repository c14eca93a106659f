// The small choice widgets: the toggle button (a check box bound to an
// integer it flips between 0 and 1), the radio button group (a column of
// options bound to the integer holding the chosen option's index), the
// picture (drawn through its mask, never hit by the mouse) and the tab (an
// invisible, clickable area in the keyboard focus cycle). Toggles and radio
// groups write straight into the caller's integer.
#pragma once

#include <cstdint>

#include "frontend/widgets/go_screens.h"

inline constexpr const char* GO_SOUND_TOGGLE = "MILITARYINTXBUTTON.WAV";
inline constexpr const char* GO_SOUND_RADIO = "MILITARYINTRADIO.WAV";
inline constexpr const char* GO_SOUND_TAB = "MILITARYINTTAB.WAV";

struct GoToggle : GoWidget {
  int32_t* value;  // the caller's integer, or an own one
  const uint32_t* offPicture;
  const uint32_t* onPicture;
  const uint32_t* maskPicture;
};

struct GoRadio : GoWidget {
  int32_t optionHeight;
  int32_t gap;
  int32_t optionCount;
  int32_t* value;  // the index of the chosen option
  const uint32_t* offPicture;
  const uint32_t* onPicture;
  const uint32_t* maskPicture;
};

struct GoPicture : GoWidget {
  const uint32_t* picture;
  const uint32_t* mask;
};

GoToggle* goCreateToggleButton(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                               const GoStyle* style, int32_t* value);
GoRadio* goCreateRadioButton(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t optionHeight,
                             const GoStyle* style, int32_t gap, int32_t optionCount, int32_t* value);
GoPicture* goCreatePicture(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                           const GoStyle* style);
int32_t goSetPicture(GoPicture* widget, const uint32_t* picture, const uint32_t* mask, int32_t width,
                     int32_t height);
GoWidget* goCreateTab(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height);

int32_t goToggleDraw(GoWidget* widget);
int32_t goToggleDown(HWND window, GoWidget* widget);
int32_t goRadioDraw(GoWidget* widget);
int32_t goRadioDown(HWND window, GoWidget* widget);
int32_t goPictureDraw(GoWidget* widget);
int32_t goTabDown(HWND window, GoWidget* widget);

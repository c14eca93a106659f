// The screen transition: plays the screen sound and reveals the new screen
// over the old picture in four steps, a quarter of the pixels at a time in an
// ordered 2 x 2 pattern. A negative id fades to black the same way. With the
// back buffer in system memory the screen is simply drawn and presented.
#pragma once

#include <cstdint>

inline constexpr const char* GO_SOUND_SCREEN = "MILITARYINTSCREEN.WAV";

// 1 after the transition or the plain redraw; 0 when the work or back surface
// is missing or no buffer could be had.
int32_t goScreenTransition(int32_t id);

// The mouse pointer: its display count (the pointer is shown while the count
// is 0 or more, as the game's mouse-look and the in-flight window expect),
// the mouse capture of a window and the pointer's position on the screen.
#pragma once

#include "platform/win32_types.h"

// Raises (TRUE) or lowers (FALSE) the count and returns the new count.
PLATFORM_API int ShowCursor(BOOL show);
// The window keeps the mouse's messages while a button is held outside it.
// Returns the window that had the capture, or null.
PLATFORM_API HWND SetCapture(HWND window);
PLATFORM_API BOOL ReleaseCapture(void);
PLATFORM_API HWND GetCapture(void);
// Moves the pointer to a screen position. Where the display does not let a
// program move the pointer, the movement is reported relative instead, so
// mouse-look still sees each move as a distance from the last position.
// The move itself never comes back as pointer motion: the position set is
// where the following moves are measured from (input.h).
PLATFORM_API BOOL SetCursorPos(int x, int y);
// The pointer's screen position as the mouse messages report it: where the
// next move will be measured from. Before any pointer is known, the position
// last given to SetCursorPos.
PLATFORM_API BOOL GetCursorPos(POINT* point);

namespace plat {

// The position last given to SetCursorPos (also without a display).
POINT LastCursorPos();
// Without a display SetCursorPos moves nothing; with this set it behaves as
// if the pointer had been moved, so tests can follow what comes back.
void SetPointerWarpForTesting(bool on);

}  // namespace plat

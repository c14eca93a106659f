// The mouse pointer's display count: the pointer is shown while the count is
// 0 or more, as the game's mouse-look and the in-flight window expect.
#pragma once

#include "platform/win32_types.h"

// Raises (TRUE) or lowers (FALSE) the count and returns the new count.
PLATFORM_API int ShowCursor(BOOL show);

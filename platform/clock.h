// Time sources of the platform layer. The simulation never reads these; the
// front end's frame timing, the network layer and the movie player do.
#pragma once

#include "platform/win32_types.h"

// Milliseconds since an arbitrary start, wrapping at 2^32 like its model.
PLATFORM_API DWORD GetTickCount(void);

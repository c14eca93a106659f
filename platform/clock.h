// Time sources of the platform layer. The simulation never reads these; the
// front end's frame timing, the network layer and the movie player do.
#pragma once

#include "platform/win32_types.h"

// Milliseconds since an arbitrary start, wrapping at 2^32 like its model.
PLATFORM_API DWORD GetTickCount(void);

namespace plat {

// The machine's monotonic clock in milliseconds, cut to 32 bits: what
// GetTickCount reads without a test source, whatever source is installed.
DWORD MachineTickCount();

// Makes GetTickCount read the given source instead of the clock (null: the
// clock again), so that tests drive timed behaviour without waiting.
void SetTickSourceForTesting(DWORD (*source)(void));

}  // namespace plat

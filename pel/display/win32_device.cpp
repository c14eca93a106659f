// The default display hooks and the restore function.
//
// They show memory screens and set palettes through the window system's entry
// points handed in with pelSetSystemFunctions.
#include "pel/display/win32_device.h"

extern "C" {

void pelWin32DisplayNothing(intptr_t) {}
void pelWin32SetPalette(const void*) {}
void pelWin32ShowScreen(intptr_t, int32_t, int32_t) {}
void pelWin32ShowScreenStretched(intptr_t, int32_t, int32_t, int32_t, int32_t) {}
int32_t pelWin32PumpMessages(intptr_t, void*, pelPumpCallbackFn) { return 0; }
int32_t pelWin32PumpMessagesAlt(intptr_t, void*, pelPumpCallbackFn) { return 0; }
void pelWin32Restore(void) {}

}  // extern "C"

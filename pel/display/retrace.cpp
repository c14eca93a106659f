// The wait for the display's vertical retrace. The windowed display shows a
// memory screen by copying it into a window, with no retrace to wait for, so
// the wait returns at once.
#include "pel/display/screen.h"

extern "C" void _pelWaitVbl(void) {}

// Memory screens and the display hooks.
#include "pel/display/screen.h"

extern "C" {

pelScreenState pelScreen;

void PELSETDISPLAYHOOKS(pelDisplayHook0Fn hook0, pelSetPaletteFn hook1, pelShowScreenFn hook2,
                        pelShowScreenStretchedFn hook3, pelPumpMessagesFn hook4) {
  pelHooks.display.spare = hook0;
  pelHooks.display.setPalette = hook1;
  pelHooks.display.showScreen = hook2;
  pelHooks.display.showScreenStretched = hook3;
  pelHooks.display.pumpMessages = hook4;
}
void _pelSetDisplayHooks(pelDisplayHook0Fn hook0, pelSetPaletteFn hook1, pelShowScreenFn hook2,
                         pelShowScreenStretchedFn hook3, pelPumpMessagesFn hook4) {
  PELSETDISPLAYHOOKS(hook0, hook1, hook2, hook3, hook4);
}

}  // extern "C"

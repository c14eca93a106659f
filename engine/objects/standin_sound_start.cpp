// Stand-in for the sound manager's start-up: answers the result a test chose
// (0, success, by default) and remembers the window it was given.
#include "engine/objects/start_services.h"

StartServiceCalls startServiceCalls;

extern "C" uint8_t smSoundInit_(void) {
  startServiceCalls.soundInit++;
  return startServiceCalls.soundInitResult;
}

extern "C" int32_t smSelectWindow_(HWND window) {
  startServiceCalls.selectWindow++;
  startServiceCalls.selectedWindow = window;
  return 0;
}

// What the rooms below the program call of it: the front end's window
// procedure (the flight and the intro hand their messages back to it), the
// idle tick, the joystick choice and the start-up picture shown while a
// mission loads. The program (program/) defines them.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

LRESULT goWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
uint8_t goSetIdleTick(uint8_t on);
int32_t goSelectJoystick();
int32_t goShowPictureZoom(const char* name);

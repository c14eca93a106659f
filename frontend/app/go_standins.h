// What the program calls of parts of the front end and the engine that are
// not here yet. Each declaration moves to its owner's header when the owner
// replaces its stand-in (standin_*.cpp).
#pragma once

#include <cstdint>

#include "frontend/app/go_home.h"
#include "frontend/app/go_launch.h"
#include "frontend/app/go_loadout.h"
#include "frontend/app/go_mission_info.h"
#include "frontend/app/go_pilot.h"
#include "platform/win32_types.h"

// A theatre library loaded by a mission, or none.

// The screens other than the two message boxes.
#define GO_STANDIN_SCREEN(name) int32_t name(HWND window, int32_t message, intptr_t p, intptr_t q);
GO_STANDIN_SCREEN(goScreenDisplaySetup)
GO_STANDIN_SCREEN(goScreenSoundSetup)
GO_STANDIN_SCREEN(goScreenProtocolSetup)
#undef GO_STANDIN_SCREEN


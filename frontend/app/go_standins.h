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



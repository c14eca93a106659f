// What the program calls of parts of the front end and the engine that are
// not here yet. Each declaration moves to its owner's header when the owner
// replaces its stand-in (standin_*.cpp).
#pragma once

#include <cstdint>

#include "frontend/app/go_home.h"
#include "frontend/app/go_launch.h"
#include "frontend/app/go_mission_info.h"
#include "frontend/app/go_pilot.h"
#include "platform/win32_types.h"

// The loadout's filter: empties the pylons whose stores the mission's
// allowed-stores text forbids; the number of pylons emptied.
int32_t goRemoveDisallowedStores(uint8_t* configuration, const char* weaponsAllowed);

// The loadout's prices.
int32_t goConfigurationValue(const uint8_t* configuration);
// The in-flight loadout screen edits this configuration in place.
extern uint8_t* goLoadoutConfiguration;
// A theatre library loaded by a mission, or none.

// The screens other than the two message boxes.
#define GO_STANDIN_SCREEN(name) int32_t name(HWND window, int32_t message, intptr_t p, intptr_t q);
GO_STANDIN_SCREEN(goScreenWeapons)
GO_STANDIN_SCREEN(goScreenDebriefing)
GO_STANDIN_SCREEN(goScreenInstantWeapons)
GO_STANDIN_SCREEN(goScreenInstantDebrief)
GO_STANDIN_SCREEN(goScreenDisplaySetup)
GO_STANDIN_SCREEN(goScreenSoundSetup)
GO_STANDIN_SCREEN(goScreenProtocolSetup)
GO_STANDIN_SCREEN(goScreenHostMission)
GO_STANDIN_SCREEN(goScreenHostMissionWeapons)
GO_STANDIN_SCREEN(goScreenHostInstant)
GO_STANDIN_SCREEN(goScreenHostInstantWeapons)
GO_STANDIN_SCREEN(goScreenHostLobbyMission)
GO_STANDIN_SCREEN(goScreenHostLobbyInstant)
GO_STANDIN_SCREEN(goScreenJoinGame)
GO_STANDIN_SCREEN(goScreenJoinWeapons)
GO_STANDIN_SCREEN(goScreenClientLobbyMission)
GO_STANDIN_SCREEN(goScreenClientLobbyInstant)
GO_STANDIN_SCREEN(goScreenNetMissionDebrief)
GO_STANDIN_SCREEN(goScreenNetInstantDebrief)
GO_STANDIN_SCREEN(goScreenLoadout)
#undef GO_STANDIN_SCREEN

// The engine's services the program calls.
extern "C" {
void PlayerArmament_InitialisePylonDatabase_(void);
}

// What the program calls of parts of the front end and the engine that are
// not here yet. Each declaration moves to its owner's header when the owner
// replaces its stand-in (standin_*.cpp).
#pragma once

#include <cstdint>

#include "frontend/app/go_home.h"
#include "frontend/app/go_loadout.h"
#include "frontend/app/go_mission_info.h"
#include "frontend/app/go_pilot.h"
#include "platform/win32_types.h"

// The training screen's chosen lesson.
void goClearTrainingSelection();
// The campaign's launcher: starts the current campaign mission's flight
// for that many players from that slot; 1 when the flight has begun.
int32_t goStartCampaignMission(HWND window, int32_t players, int32_t slot);
// The instant-action launcher: saves the pilot and flies the pilot's
// instant-action set-up; 1 when the flight has begun.
int32_t goFlyInstantAction(HWND window);

// The campaign's results.
int32_t goMarkMissionComplete(HWND window, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                              int32_t g);
// The instant-action set-up a flight's system object takes, or none.
extern void* goInstantSetup;
// A theatre library loaded by a mission, or none.

// The screens other than the two message boxes.
#define GO_STANDIN_SCREEN(name) int32_t name(HWND window, int32_t message, intptr_t p, intptr_t q);
GO_STANDIN_SCREEN(goScreenBriefing)
GO_STANDIN_SCREEN(goScreenPilotStatus)
GO_STANDIN_SCREEN(goScreenInstantSetup)
GO_STANDIN_SCREEN(goScreenTraining)
GO_STANDIN_SCREEN(goScreenDisplaySetup)
GO_STANDIN_SCREEN(goScreenSoundSetup)
GO_STANDIN_SCREEN(goScreenProtocolSetup)
GO_STANDIN_SCREEN(goScreenHostMission)
GO_STANDIN_SCREEN(goScreenHostInstant)
GO_STANDIN_SCREEN(goScreenHostLobbyMission)
GO_STANDIN_SCREEN(goScreenHostLobbyInstant)
GO_STANDIN_SCREEN(goScreenJoinGame)
GO_STANDIN_SCREEN(goScreenClientLobbyMission)
GO_STANDIN_SCREEN(goScreenClientLobbyInstant)
#undef GO_STANDIN_SCREEN


// What the single-player screens call of the lobby (lobby/go_net.h): the
// password and join of the join screen's game after the loadout, and the
// squadron a network debriefing shows.
#pragma once

#include <cstdint>

#include "frontend/flight/go_flight_neighbours.h"
#include "platform/win32_types.h"

extern int32_t goNetSquadron;
int32_t goNetGameNeedsPassword();
int32_t goNetJoinGame(HWND window);
// How many games the join list shows.
int32_t goJoinListGameCount();

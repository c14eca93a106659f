// What the set-up screens call of the lobby (lobby/go_net.h): the protocol
// screen's new search and the lists it empties.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

// Empties and forgets both lobby lists, and empties the join list and the
// sixteen squadron lists.
int32_t goNetClearLists(HWND window);
// Opens the network and searches for games; 1 when the search runs.
int32_t goNetStartSearch(HWND window);

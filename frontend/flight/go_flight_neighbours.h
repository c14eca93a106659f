// What the flight calls of the rooms above it: the lobby's network, closed or
// searched again when a network flight ends (lobby/go_net.h), and the
// loadout's value of a configuration and the in-flight loadout's flag
// (screens/go_loadout.h).
#pragma once

#include <cstdint>

#include "frontend/setup/go_setup_neighbours.h"
#include "platform/win32_types.h"

int32_t goNetClose(HWND window);

int32_t goConfigurationValue(const uint8_t* configuration);
// Set while a flight waits, suspended, for the in-flight loadout.
extern int32_t goFlightSuspended;

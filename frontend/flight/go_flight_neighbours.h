// What the flight calls of the rooms above it: the lobby's network, closed or
// searched again when a network flight ends or its window is closed
// (lobby/go_net.h), and the loadout's value of a configuration, the standard
// loadout and the in-flight loadout's flag (screens/go_loadout.h).
#pragma once

#include <cstdint>

#include "frontend/setup/go_setup_neighbours.h"
#include "platform/win32_types.h"

struct ArmamentConfiguration;

int32_t goNetClose(HWND window);

int32_t goConfigurationValue(const uint8_t* configuration);
// The standard loadout: the preset of the training flights (missiles, bombs
// and fuel), which they and the command-line launch fly with. Every other
// flight flies the stores its pilot chose on a weapons screen, none when the
// pilot chose none.
ArmamentConfiguration goStandardLoadout();
// Set while a flight waits, suspended, for the in-flight loadout.
extern int32_t goFlightSuspended;

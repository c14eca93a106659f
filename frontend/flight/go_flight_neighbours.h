// What the flight calls of the rooms above it: the lobby's network, closed or
// searched again when a network flight ends or its window is closed
// (lobby/go_net.h), and the loadout's value of a configuration, the loadout a
// flight starts with and the
// in-flight loadout's flag (screens/go_loadout.h).
#pragma once

#include <cstdint>

#include "frontend/setup/go_setup_neighbours.h"
#include "platform/win32_types.h"

struct ArmamentConfiguration;

int32_t goNetClose(HWND window);

int32_t goConfigurationValue(const uint8_t* configuration);
// The loadout a flight starts with: the given one, or, when it carries no
// stores at all (a new pilot who has not been to the loadout screen, or a
// flight started from the command line), the standard preset of the training
// flights within the stores the mission allows. The cannon is always loaded.
ArmamentConfiguration goStartingLoadout(const ArmamentConfiguration* given, const char* weaponsAllowed);
// Set while a flight waits, suspended, for the in-flight loadout.
extern int32_t goFlightSuspended;

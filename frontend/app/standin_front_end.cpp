// Stand-ins for the parts of the front end that are not here yet: the
// loadout's prices and filter (nothing costs anything, everything is
// allowed).
#include <cstring>

#include "frontend/app/go_flight.h"
#include "frontend/app/go_program.h"
#include "frontend/app/go_standins.h"

uint8_t* goLoadoutConfiguration = nullptr;

int32_t goConfigurationValue(const uint8_t*) { return 0; }

int32_t goRemoveDisallowedStores(uint8_t*, const char*) { return 0; }

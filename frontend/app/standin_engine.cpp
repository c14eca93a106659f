// Stand-ins for the engine services the program calls that the engine does
// not offer yet: the pylon database.
#include "frontend/app/go_standins.h"

extern "C" {
void PlayerArmament_InitialisePylonDatabase_(void) {}
}

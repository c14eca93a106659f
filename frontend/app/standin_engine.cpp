// Stand-ins for the engine services the program calls that the engine does
// not offer yet: the controls, the pylon database and the network's close.
#include "frontend/app/go_standins.h"

extern "C" {
int32_t bControls_Initialise_(void*) { return 1; }
uint32_t uiControls_NumJoysticks_(void*) { return 0; }
int32_t bControls_SelectJoystick_(void*, int32_t) { return 1; }
void PlayerArmament_InitialisePylonDatabase_(void) {}
void _CloseMultiPlayer(void) {}
}

// Stand-ins for the engine services the program calls that the engine does
// not offer yet: engine start-up, the message table's language, the module
// links, the controls, the pylon database and the network's close.
#include "frontend/app/go_standins.h"
#include "tools/library_setup.h"

extern "C" {
// The 3D library's system part once per process, at 32 bits, as the engine
// will; no sound.
void _mvSetupSightAndSound(HWND, HMODULE) {
  static bool done = false;
  if (!done) qortool::SetUpLibrary(32);
  done = true;
}
void stringTableInitLanguage_(void) {}
void rendererExternModuleInit_(void**) {}
void keshExternModuleInit_(void**) {}
int32_t bControls_Initialise_(void*) { return 1; }
uint32_t uiControls_NumJoysticks_(void*) { return 0; }
int32_t bControls_SelectJoystick_(void*, int32_t) { return 1; }
void PlayerArmament_InitialisePylonDatabase_(void) {}
void _CloseMultiPlayer(void) {}
}

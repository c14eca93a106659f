// Stand-in for the instant-action start: no instant-action flight can be
// started yet; like a failed start it makes the return screen current.
#include "frontend/app/go_net.h"
#include "frontend/app/go_program.h"

int32_t goStartInstantAction(HWND, int32_t, int32_t, int32_t, uint32_t, InstantActionBlock*) {
  goSetScreen(goReturnScreen);
  return 0;
}

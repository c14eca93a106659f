// Stand-in for the instant-action start: no instant-action flight can be
// started yet. It keeps what it was asked and, like a failed start, makes
// the return screen current.
#include "frontend/app/go_net.h"
#include "frontend/app/go_program.h"

GoInstantStartRequest goInstantStartRequest;

int32_t goStartInstantAction(HWND, int32_t players, int32_t index, int32_t networkGame, uint32_t gameId,
                             InstantActionBlock* block) {
  goInstantStartRequest = {1, players, index, networkGame, gameId, *block};
  goSetScreen(goReturnScreen);
  return 0;
}

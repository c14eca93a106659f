// Stand-in for the network's start-of-flight synchronisation until it lands:
// it records its argument and the abort flag it found, and succeeds.
#include "engine/view/game_view.h"

extern "C" {

int32_t SyncGames_Abort;

int32_t _SyncGames(int32_t argument) {
  viewNeighbourCalls.syncArgument = argument;
  viewNeighbourCalls.syncAbortSeen = SyncGames_Abort;
  return 0;
}

}  // extern "C"

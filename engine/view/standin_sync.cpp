// Stand-in for the network's start-of-flight synchronisation until it lands:
// it records its argument, the abort flag and the in-flight box it found, and
// succeeds.

#include "engine/view/game_view.h"

extern "C" {

int32_t SyncGames_Abort;

int32_t _SyncGames(int32_t argument) {
  viewNeighbourCalls.syncArgument = argument;
  viewNeighbourCalls.syncAbortSeen = SyncGames_Abort;
  viewNeighbourCalls.syncBoxState = usermenu::Current().state;
  return 0;
}

}  // extern "C"

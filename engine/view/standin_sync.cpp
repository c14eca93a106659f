// Stand-in for the network's start-of-flight synchronisation until it lands:
// it tells the watcher its argument and succeeds.
#include "engine/view/game_view.h"

extern "C" {

int32_t SyncGames_Abort;

int32_t _SyncGames(int32_t argument) {
  if (viewStandinWatcher.sync) viewStandinWatcher.sync(argument);
  return 0;
}

}  // extern "C"

ViewStandinWatcher viewStandinWatcher;

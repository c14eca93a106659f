// Stand-in for the network's start-of-flight synchronisation and its chat
// sender until the network lands: the synchronisation tells the watcher its
// argument and succeeds; the chat sender refuses what the network refuses and
// tells the watcher the rest.
#include "engine/view/game_view.h"

extern "C" {

int32_t SyncGames_Abort;

int32_t _SyncGames(int32_t argument) {
  if (viewStandinWatcher.sync) viewStandinWatcher.sync(argument);
  return 0;
}

int32_t _SendGameChatMsg(const char* text, uint32_t length, uint32_t gameId, int32_t flag) {
  if (!text || length == 0 || gameId == 0xFFFFFFFF || flag == 0) return 0;
  if (viewStandinWatcher.chat) viewStandinWatcher.chat(text, length, gameId);
  return 1;
}

}  // extern "C"

ViewStandinWatcher viewStandinWatcher;

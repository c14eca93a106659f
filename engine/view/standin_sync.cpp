// Stand-in for the network's start-of-flight synchronisation and its chat
// sender until the network lands: the synchronisation records its argument,
// the abort flag and the in-flight box it found, and succeeds; the chat
// sender refuses what the network refuses and records the rest.
#include <string>

#include "engine/view/game_view.h"

extern "C" {

int32_t SyncGames_Abort;

int32_t _SyncGames(int32_t argument) {
  viewNeighbourCalls.syncArgument = argument;
  viewNeighbourCalls.syncAbortSeen = SyncGames_Abort;
  viewNeighbourCalls.syncBoxState = usermenu::Current().state;
  return 0;
}

int32_t _SendGameChatMsg(const char* text, uint32_t length, uint32_t gameId, int32_t flag) {
  if (!text || length == 0 || gameId == 0xFFFFFFFF || flag == 0) return 0;
  NoteViewCall(viewNeighbourCalls.chatLines, std::string(text, length));
  viewNeighbourCalls.chatGameId = gameId;
  return 1;
}

}  // extern "C"

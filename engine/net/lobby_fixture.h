// For tests of the lobby's neighbours: players listed as a joined game's
// list holds them.
#pragma once

#include <cstring>
#include <mutex>

#include "engine/net/lobby.h"
#include "engine/net/transport.h"

namespace nettest {

inline void ListLobbyPlayer(uint32_t playerId, const char* name) {
  NetPlayerRecord player{};
  player.playerId = playerId;
  std::strncpy(player.name, name, sizeof player.name);
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  AddPlayerToList_(&player);
}

inline void ClearLobbyPlayers() { ClearPlayerList_(); }

}  // namespace nettest
